/*
 * Tests the editor's window sizing in two ways. The detail functions are checked on their own
 * against the hand-worked tables in WindowSizingCases.h: limits from a display width, the default
 * size per scale, the rounding and limiting of a saved size, the minimum size and the menu bar
 * height. Real editors opened for a QLXAudioProcessor are checked too, and the tests bound to a
 * display skip unless ctest sets QLX_EXPECTED_DISPLAY or QLX_EXPECT_NO_DISPLAY. A saved size
 * travels through the processor's uiSavedWindowWidth, uiSavedWindowHeight and uiSavedWindowSizeSet
 * fields, which restoreSavedSize sets as a host restore would.
 */
#include "EditorTestSupport.h"
#include "WindowSizingCases.h"

using namespace editortest;

namespace
{
// Entry i here pairs with entry i of DisplayCase::defaults, so this order, 50 % up to 150 %, must
// match the table's.
constexpr Scale allScales[] = { Scale::percent50, Scale::percent75, Scale::percent100, Scale::percent125,
                                Scale::percent150 };

void expectLimits (const detail::WindowLimits& actual, const detail::WindowLimits& expected)
{
    EXPECT_EQ (actual.minWidth, expected.minWidth);
    EXPECT_EQ (actual.minHeight, expected.minHeight);
    EXPECT_EQ (actual.maxWidth, expected.maxWidth);
    EXPECT_EQ (actual.maxHeight, expected.maxHeight);
}

// Brace order matches the tables' WindowLimits: minimum width, minimum height, maximum width,
// maximum height.
detail::WindowLimits limitsOf (const juce::ComponentBoundsConstrainer& constrainer)
{
    return { constrainer.getMinimumWidth(), constrainer.getMinimumHeight(), constrainer.getMaximumWidth(),
             constrainer.getMaximumHeight() };
}

// A window size the processor holds from an earlier session, as the host restored it.
void restoreSavedSize (QLXAudioProcessor& p, float width, float height)
{
    p.uiSavedWindowWidth = width;
    p.uiSavedWindowHeight = height;
    p.uiSavedWindowSizeSet = true;
}

// A processor holding this saved size opens its editor at the given size and keeps what it holds.
void expectSavedSizeOpensAt (float savedWidth, float savedHeight, WindowSize opensAt)
{
    QLXAudioProcessor processor;
    restoreSavedSize (processor, savedWidth, savedHeight);

    auto editor = openEditor (processor);
    // Opening limits only the window, never what the processor holds, so the stored floats are
    // compared exactly: on a 1440 x 900 display a saved 1800 x 1400 opens at 1440 x 1174 and stays
    // 1800 x 1400.
    EXPECT_EQ (sizeOf (*editor), opensAt);
    EXPECT_EQ (processor.uiSavedWindowWidth.load(), savedWidth);
    EXPECT_EQ (processor.uiSavedWindowHeight.load(), savedHeight);
}
} // namespace

TEST (WindowSizing, DefaultSizesAndLimitsForEachDisplay)
{
    const auto metrics = productAppData();

    for (const auto& display : displayCases())
    {
        SCOPED_TRACE (juce::String (display.width) + " x " + juce::String (display.height));
        const juce::Rectangle<int> area (0, 0, display.width, display.height);

        // A case with no limits skips only this check, and the 1440 x 900 case has no defaults, so
        // it checks its limits alone.
        if (display.limits)
            expectLimits (detail::windowLimits (metrics, display.width), *display.limits);

        for (size_t i = 0; i < 5; ++i)
        {
            // An empty entry means no expected size for that preset; the 2560 x 1415 case checks
            // only 100, 125 and 150 %.
            if (const auto& expected = display.defaults[i])
            {
                EXPECT_EQ (detail::defaultWindowSize (metrics, area, EditorAccess::scaleOf (allScales[i])), *expected)
                    << "preset " << MenuBar::guiScalePresetToString (allScales[i]);
            }
        }
    }
}

TEST (WindowSizing, SavedSizeIsRoundedHalvesToEvenThenLimitedPerAxis)
{
    const auto metrics = productAppData();

    for (const auto& c : savedSizeCases())
    {
        SCOPED_TRACE (juce::String (c.savedWidth) + " x " + juce::String (c.savedHeight));
        // Each saved size is limited with the limits for its own display width. For example,
        // 1000.5 x 815.5 rounds half to even to 1000 x 816, and both lie within 500..1600 and
        // 408..1304.
        EXPECT_EQ (detail::limitSavedSize (detail::windowLimits (metrics, c.displayWidth), c.savedWidth, c.savedHeight),
                   c.opensAt);
    }

    const detail::WindowLimits wide { 1, 1, 4000, 4000 };
    // Limits this wide leave only the rounding to see: 300.5 goes down to 300, 301.5 up to 302.
    EXPECT_EQ (detail::limitSavedSize (wide, 300.5f, 301.5f), (WindowSize { 300, 302 }));
}

TEST (WindowSizing, WithoutDisplayTheLimitsComeFromTheMetricsAlone)
{
    // These are the same limits as the 1920-wide display case.
    expectLimits (detail::windowLimitsWithoutDisplay (productAppData()), { 500, 408, 1600, 1304 });
}

TEST (WindowSizing, MinimumSizeAndMenuBarHeight)
{
    const auto metrics = productAppData();

    // Exactly 500 x 408 is not below the minimum; one pixel less on either axis is.
    const struct
    {
        int width, height;
        bool belowMinimum;
    } minimumCases[] = { { 500, 408, false }, { 500, 407, true }, { 499, 600, true }, { 1600, 1304, false } };

    for (const auto& c : minimumCases)
    {
        EXPECT_EQ (detail::isBelowMinimumSize (metrics, c.width, c.height), c.belowMinimum)
            << c.width << " x " << c.height;
    }

    // Each expected value is the exact height in the trailing comment rounded to the nearest
    // pixel, so 64.48 goes down and 64.96 up.
    EXPECT_EQ (detail::menuBarHeight (metrics, 815), 65); // 65.2
    EXPECT_EQ (detail::menuBarHeight (metrics, 800), 64);
    EXPECT_EQ (detail::menuBarHeight (metrics, 806), 64); // 64.48
    EXPECT_EQ (detail::menuBarHeight (metrics, 812), 65); // 64.96
    EXPECT_EQ (detail::menuBarHeight (metrics, 825), 66); // 66.0
}

//==============================================================================
// The editor itself, on whatever display the test runs with (or none).
struct EditorSizing : CleanPreferences
{
    QLXAudioProcessor processor;
};

TEST_F (EditorSizing, UserResizesAreRecordedOnlyFromTheMinimumUp)
{
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    editor->setSize (1000, 815);
    EXPECT_EQ (savedSize (processor), (WindowSize { 1000, 815 }));
    EXPECT_TRUE (processor.uiSavedWindowSizeSet);

    editor->setSize (500, 408);
    EXPECT_EQ (savedSize (processor), (WindowSize { 500, 408 }));

    // One pixel short on either axis, the editor still takes the size and lays out at it, with the
    // control panel reaching the bottom edge. The saved size keeps the last size at or above the
    // minimum, 500 x 408.
    for (auto tooSmall : { WindowSize { 500, 407 }, WindowSize { 499, 600 } })
    {
        editor->setSize (tooSmall.width, tooSmall.height);
        EXPECT_EQ (sizeOf (*editor), tooSmall); // laid out all the same
        EXPECT_EQ (EditorAccess::controlPanel (*editor).getBottom(), tooSmall.height);
        EXPECT_EQ (savedSize (processor), (WindowSize { 500, 408 }));
    }
}

TEST_F (EditorSizing, AnOversizedSavedSizeOpensWithinTheLimitsAndStaysStored)
{
    restoreSavedSize (processor, 1800.0f, 1400.0f);

    auto editor = openEditor (processor);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The window takes the constrainer's maximum on whatever display runs the test, and no case's
    // maximum width exceeds 1600.
    EXPECT_EQ (sizeOf (*editor), (WindowSize { constrainer->getMaximumWidth(), constrainer->getMaximumHeight() }));
    EXPECT_LE (editor->getWidth(), 1600);
    EXPECT_EQ (savedSize (processor), (WindowSize { 1800, 1400 }));
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1.226667, 1.0e-6);
}

TEST_F (EditorSizing, ChoosingAScaleAlwaysReplacesTheSavedSize)
{
    auto editor = openEditor (processor);
    const auto opened = sizeOf (*editor);
    // Opening records the opened size at once, before any user resize.
    EXPECT_EQ (savedSize (processor), opened);

    editor->setSize (1010, 823); // the user resizes
    EXPECT_EQ (savedSize (processor), (WindowSize { 1010, 823 }));

    // Even the scale in use: the window jumps back to that scale's default size.
    EditorAccess::chooseScale (*editor, Scale::percent100);
    EXPECT_EQ (sizeOf (*editor), opened);
    EXPECT_EQ (savedSize (processor), opened);
    EXPECT_TRUE (processor.uiSavedWindowSizeSet);
    EXPECT_EQ (BarAccess::guiScalePreset (EditorAccess::menuBar (*editor)), Scale::percent100);
}

TEST_F (EditorSizing, ASavedSizeWinsOverTheSavedDefaultScale)
{
    // The preferences name 150 % as the scale. The saved size still sets the window, while the
    // editor and its menu bar take the scale from the preferences.
    writePreferences ("150", false);
    restoreSavedSize (processor, 1000.0f, 815.0f);

    auto editor = openEditor (processor);
    EXPECT_EQ (sizeOf (*editor), (WindowSize { 1000, 815 }));
    EXPECT_EQ (EditorAccess::guiScalePreset (*editor), Scale::percent150);
    EXPECT_EQ (BarAccess::guiScalePreset (EditorAccess::menuBar (*editor)), Scale::percent150);
}

//==============================================================================
// Run by ctest on Xvfb screens of the sizes above (QLX_EXPECTED_DISPLAY=WxH).
TEST (EditorOnDisplay, OpensAtTheDefaultSizeOfEachScaleWithinTheDisplayLimits)
{
    const char* expected = std::getenv ("QLX_EXPECTED_DISPLAY");

    if (expected == nullptr)
        GTEST_SKIP() << "runs on an Xvfb screen of a given size (see tests/CMakeLists.txt)";

    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (primary, nullptr);
    const auto area = primary->userArea;
    // The test confirms the screen is the one ctest asked for, written as WxH, before it looks for
    // a matching case.
    ASSERT_EQ (juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()), juce::String (expected));

    const DisplayCase* display = nullptr;

    for (const auto& c : displayCases())
        if (c.width == area.getWidth() && c.height == area.getHeight())
            display = &c;

    // A screen size with no case in the table fails here, not later.
    ASSERT_NE (display, nullptr);
    // Without a preferences file, no scale left from an earlier run changes the opening size, so
    // the fresh processor opens at 100 %.
    preferencesFile().deleteFile();

    QLXAudioProcessor processor;
    auto editor = openEditor (processor);

    if (display->limits)
        expectLimits (limitsOf (*editor->getConstrainer()), *display->limits);

    // Index 2 is the 100 % entry.
    if (display->defaults[2])
    {
        EXPECT_EQ (sizeOf (*editor), *display->defaults[2]); // a fresh processor opens at 100 %
        EXPECT_EQ (savedSize (processor), *display->defaults[2]);
    }

    for (size_t i = 0; i < 5; ++i)
    {
        if (const auto& size = display->defaults[i])
        {
            EditorAccess::chooseScale (*editor, allScales[i]);
            EXPECT_EQ (sizeOf (*editor), *size) << MenuBar::guiScalePresetToString (allScales[i]);
            // On the 1200 x 300 display, every preset gives 368 x 300, which is below the minimum
            // height of 408, and it is still stored.
            EXPECT_EQ (savedSize (processor), *size); // stored as it is, even below the limits
        }
    }

    // Only the saved-size cases for this display run, each with a processor and an editor of its
    // own.
    for (const auto& c : savedSizeCases())
        if (c.displayWidth == area.getWidth() && c.displayHeight == area.getHeight())
        {
            SCOPED_TRACE (juce::String (c.savedWidth) + " x " + juce::String (c.savedHeight));
            expectSavedSizeOpensAt (c.savedWidth, c.savedHeight, c.opensAt);
        }
}

// Run by ctest with DISPLAY unset (QLX_EXPECT_NO_DISPLAY=1).
TEST (EditorWithoutDisplay, OpensAtTheSavedSizeOrTheFallbackAndStoresNothing)
{
    if (std::getenv ("QLX_EXPECT_NO_DISPLAY") == nullptr)
        GTEST_SKIP() << "runs without a display (see tests/CMakeLists.txt)";

    ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().displays.isEmpty());
    preferencesFile().deleteFile();

    {
        QLXAudioProcessor processor;
        auto editor = openEditor (processor);
        // Unlike on a display, opening here records nothing: the processor's saved size stays
        // unset.
        EXPECT_EQ (sizeOf (*editor), detail::fallbackWindowSize);
        EXPECT_FALSE (processor.uiSavedWindowSizeSet);

        // These are the limits that windowLimitsWithoutDisplay gives.
        expectLimits (limitsOf (*editor->getConstrainer()), { 500, 408, 1600, 1304 });

        editor->setSize (1000, 815); // later user resizes are recorded as usual
        EXPECT_TRUE (processor.uiSavedWindowSizeSet);
        EXPECT_EQ (savedSize (processor), (WindowSize { 1000, 815 }));
    }

    const struct
    {
        float width, height;
        WindowSize opensAt;
    } savedCases[] = { { 1800.0f, 1400.0f, { 1600, 1304 } }, { 1000.0f, 300.0f, { 1000, 408 } } };

    for (const auto& c : savedCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        expectSavedSizeOpensAt (c.width, c.height, c.opensAt);
    }
}
