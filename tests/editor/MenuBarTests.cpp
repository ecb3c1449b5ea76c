/*
 * Tests for the editor's menu bar: how its buttons and menu look are sized from the bar's size,
 * how the preset caption and Undo/Redo follow the processor, which buttons show or stay inert, and
 * the gear icon resource it draws. BarAccess and ButtonAccess reach into the bar's private parts.
 * BarAccess::tick is called by hand in place of the bar's timer, so every check of
 * processor-driven state comes right after a tick. The BarWithFake fixture supplies a `bar`
 * already wired to a `fake` processor whose flags and counters the tests set and read.
 */
#include "EditorTestSupport.h"

#include <BinaryData.h>

#include <cmath>
#include <optional>

using namespace editortest;

TEST (MenuBarLayout, ButtonsAndMenuSizesFollowTheBarSize)
{
    using R = juce::Rectangle<int>;

    const struct
    {
        int width, height;
        R undo, redo, preset, save, settings;
        int itemHeight;
        // An empty optional means that value is not checked for that size; headerFont is read only
        // when itemFont is set, and settingsIcon only when undoIcon is set. In both checked cases
        // the expected font sizes are 0.28 and 0.32 of the bar height (20.72 and 23.68 of 74; 14
        // and 16 of 50).
        std::optional<float> itemFont, headerFont, undoIcon, settingsIcon;
    } cases[] = {
        { 1136,
          74,
          { 20, 13, 49, 49 },
          { 78, 13, 49, 49 },
          { 350, 9, 273, 49 },
          { 634, 9, 133, 49 },
          { 1022, 7, 59, 59 },
          24,
          20.72f,
          23.68f,
          33.152f,
          29.6f },
        // The button side reaches its floor of 18.
        { 500,
          33,
          { 11, 8, 18, 18 },
          { 32, 8, 18, 18 },
          { 154, 6, 120, 18 },
          { 279, 6, 59, 18 },
          { 450, 3, 26, 26 },
          11,
          {},
          {},
          {},
          {} },
        { 800,
          50,
          { 14, 9, 33, 33 },
          { 53, 9, 33, 33 },
          { 246, 6, 192, 33 },
          { 446, 6, 90, 33 },
          { 720, 5, 40, 40 },
          17,
          14.0f,
          16.0f,
          {},
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // A fresh bar for each size, and setSize alone lays the buttons out, so their bounds can
        // be read without painting or a window.
        MenuBar bar;
        bar.setSize (c.width, c.height);

        EXPECT_EQ (BarAccess::undoButton (bar).getBounds(), c.undo);
        EXPECT_EQ (BarAccess::redoButton (bar).getBounds(), c.redo);
        EXPECT_EQ (BarAccess::presetButton (bar).getBounds(), c.preset);
        EXPECT_EQ (BarAccess::saveButton (bar).getBounds(), c.save);
        EXPECT_EQ (BarAccess::settingsButton (bar).getBounds(), c.settings);

        // The look the bar hands its popup menus carries the item height and font sizes derived
        // from the bar height.
        const auto& looks = BarAccess::menuLookAndFeel (bar);
        EXPECT_EQ (looks.itemHeight, c.itemHeight);

        if (c.itemFont)
        {
            EXPECT_FLOAT_EQ (looks.itemFontSize, *c.itemFont);
            EXPECT_FLOAT_EQ (looks.headerFontSize, *c.headerFont);
        }

        if (c.undoIcon)
        {
            // Undo's icon width and Redo's icon height are compared with the same expected side.
            EXPECT_FLOAT_EQ (ButtonAccess::iconSize (BarAccess::undoButton (bar)).x, *c.undoIcon);
            EXPECT_FLOAT_EQ (ButtonAccess::iconSize (BarAccess::redoButton (bar)).y, *c.undoIcon);
            EXPECT_FLOAT_EQ (ButtonAccess::iconSize (BarAccess::settingsButton (bar)).x, *c.settingsIcon);
        }
    }
}

// Empty, blank and exactly "Preset" names fall back to "Presets", while "preset" is kept, so that
// match is case-sensitive; surrounding spaces are trimmed, and every caption ends with
// presetCaptionArrow.
TEST_F (BarWithFake, PresetButtonShowsTheDisplayNameWithinOneTick)
{
    const struct
    {
        const char* displayName;
        juce::String shown;
    } cases[] = {
        { "Vintage Sampler", "Vintage Sampler" },
        { "Vintage Sampler *", "Vintage Sampler *" },
        { "", "Presets" },
        { "   ", "Presets" },
        { "Preset", "Presets" },
        { "preset", "preset" },
        { " Lead ", "Lead" },
    };

    auto& presetButton = BarAccess::presetButton (bar);
    // 125 ms is the timer interval, the "one tick" within which the caption must catch up.
    EXPECT_EQ (BarAccess::timerInterval (bar), 125);

    for (const auto& c : cases)
    {
        fake.displayName = juce::String::fromUTF8 (c.displayName);
        BarAccess::tick (bar);
        EXPECT_EQ (ButtonAccess::caption (presetButton), c.shown + presetCaptionArrow) << "'" << c.displayName << "'";
    }
}

// Before a processor is set, and after it is taken away again: the buttons call nothing and
// open nothing, Undo and Redo stay disabled and the preset button shows the fallback.
TEST (MenuBar, WithoutAProcessorTheButtonsAreInertAndUndoRedoDisabled)
{
    // Every flag is set, so if the bar kept reading this processor after it was removed, Undo/Redo
    // would turn enabled and the caption would read "Lead".
    FakePresettable former;
    former.displayName = "Lead";
    former.userNames = { "Lead" };
    former.currentIsUser = true;
    former.undoable = former.redoable = true;

    MenuBar bar;
    bar.setSize (800, 50);
    auto& undo = BarAccess::undoButton (bar);
    auto& redo = BarAccess::redoButton (bar);

    // onClick is called directly, then messages are pumped so that anything launched
    // asynchronously would show up before the modal and desktop counts are compared with those
    // taken beforehand.
    const auto clickEveryButton = [&]
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto& desktop = juce::Desktop::getInstance();
        const int modalBefore = modal.getNumModalComponents();
        const int windowsBefore = desktop.getNumComponents();

        for (auto* button : { &undo, &redo, &BarAccess::presetButton (bar), &BarAccess::saveButton (bar) })
            button->onClick();

        guitest::pumpMessages (50); // anything asynchronous would come now
        EXPECT_EQ (modal.getNumModalComponents(), modalBefore);
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
        EXPECT_TRUE (BarAccess::openDialogs (bar).empty());
    };

    // The tick comes first so the captions and enabled states reflect the processor currently set,
    // not a stale one.
    const auto expectInert = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        BarAccess::tick (bar);
        EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Presets" + presetCaptionArrow);
        EXPECT_EQ (ButtonAccess::caption (BarAccess::saveButton (bar)), "Save");
        EXPECT_TRUE (undo.isVisible() && redo.isVisible());
        EXPECT_FALSE (undo.isEnabled());
        EXPECT_FALSE (redo.isEnabled());

        clickEveryButton();
        EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Presets" + presetCaptionArrow);
    };

    expectInert ("before a processor was set");

    // No tick between setProcessor and these assertions: setting the processor refreshes the
    // buttons and caption by itself.
    bar.setProcessor (&former);
    ASSERT_TRUE (undo.isEnabled() && redo.isEnabled());
    ASSERT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Lead" + presetCaptionArrow);

    bar.setProcessor (nullptr);
    expectInert ("after the processor was taken away");
    // Nothing was clicked while the processor was set, so zero counts show that clicks with no
    // processor reached no processor at all.
    EXPECT_EQ (former.undos, 0);
    EXPECT_EQ (former.redos, 0);
    EXPECT_TRUE (former.calls.isEmpty());
}

TEST_F (BarWithFake, UndoAndRedoFollowTheProcessorWithinOneTickAndCallIt)
{
    auto& undo = BarAccess::undoButton (bar);
    auto& redo = BarAccess::redoButton (bar);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    fake.undoable = true;
    BarAccess::tick (bar);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    fake.redoable = true;
    fake.undoable = false;
    BarAccess::tick (bar);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());

    // Undo is disabled here yet its onClick still reaches the fake, since calling onClick bypasses
    // the button's enabled state.
    undo.onClick();
    redo.onClick();
    redo.onClick();
    EXPECT_EQ (fake.undos, 1);
    EXPECT_EQ (fake.redos, 2);
}

// A real processor: an undoable knob gesture sets "bits" to 6, and undo must bring back its
// previous value of 12.
TEST (MenuBar, UndoAndRedoUndoARealEditWithinOneTick)
{
    QLXAudioProcessor processor;
    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&processor);

    qlxtest::knobGesture (processor, "bits", 6.0f, "Edit Bits");
    BarAccess::tick (bar);
    EXPECT_TRUE (BarAccess::undoButton (bar).isEnabled());
    EXPECT_FALSE (BarAccess::redoButton (bar).isEnabled());
    // After an edit the caption gains " *", shown on the "Presets" fallback.
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Presets *" + presetCaptionArrow);

    BarAccess::undoButton (bar).onClick();
    // The value changes at once on click, but the buttons' enabled states only change on the
    // following tick.
    EXPECT_EQ (qlxtest::value (processor, "bits"), 12.0f);
    BarAccess::tick (bar);
    EXPECT_FALSE (BarAccess::undoButton (bar).isEnabled());
    EXPECT_TRUE (BarAccess::redoButton (bar).isEnabled());

    BarAccess::redoButton (bar).onClick();
    EXPECT_EQ (qlxtest::value (processor, "bits"), 6.0f);
}

// Visibility needs either an explicit request or a scale-change handler; app data alone does not
// show the button.
TEST (MenuBar, SettingsButtonAppearsWhenAskedForOrWhenScaleChangesHaveAHandler)
{
    MenuBar shown, handled, configuredOnly;
    for (auto* bar : { &shown, &handled, &configuredOnly })
        EXPECT_FALSE (BarAccess::settingsButton (*bar).isVisible());

    configuredOnly.setAppData (productAppData());
    shown.setShowSettings (true);
    handled.setOnGuiScalePresetChanged ([] (Scale) {});

    EXPECT_FALSE (BarAccess::settingsButton (configuredOnly).isVisible());
    EXPECT_TRUE (BarAccess::settingsButton (shown).isVisible());
    EXPECT_TRUE (BarAccess::settingsButton (handled).isVisible());
}

TEST (MenuBar, ButtonsCarryTheirNamesIconsAndHoverFlags)
{
    MenuBar bar;

    // Each case holds a reference to a button owned by `bar`, which outlives the table.
    const struct
    {
        IconButton& button;
        const char* name;
        IconButton::IconKind kind;
        bool drawable, hoverBackground;
    } cases[] = {
        { BarAccess::undoButton (bar), "Undo", IconButton::IconKind::undo, false, false },
        { BarAccess::redoButton (bar), "Redo", IconButton::IconKind::redo, false, false },
        { BarAccess::presetButton (bar), "Preset", IconButton::IconKind::none, false, true },
        { BarAccess::saveButton (bar), "Save", IconButton::IconKind::none, false, true },
        { BarAccess::settingsButton (bar), "Settings", IconButton::IconKind::none, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.button.getName(), c.name);
        EXPECT_EQ (ButtonAccess::iconKind (c.button), c.kind);
        // Only the settings button carries a drawable icon; Undo and Redo draw by icon kind, and
        // only the three text or gear buttons draw a hover background.
        EXPECT_EQ (ButtonAccess::icon (c.button) != nullptr, c.drawable);
        EXPECT_EQ (ButtonAccess::drawsHoverBackground (c.button), c.hoverBackground);
    }
}

TEST (GearIcon, IsOneSvgPathOfAGearWithAHoleInTheMiddle)
{
    // The gear icon is embedded as UTF-8 SVG text; it is expected to start and end with a newline.
    const auto text = juce::String::fromUTF8 (BinaryData::gear_svg, BinaryData::gear_svgSize);
    EXPECT_TRUE (text.startsWith ("\n"));
    EXPECT_TRUE (text.endsWith ("\n"));

    const auto svg = juce::XmlDocument::parse (text);
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (svg->getTagName(), "svg");
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 24 24");
    EXPECT_EQ (svg->getStringAttribute ("fill"), "#D1D1D1");
    EXPECT_EQ (svg->getStringAttribute ("focusable"), "false");
    EXPECT_EQ (svg->getStringAttribute ("aria-hidden"), "true");
    ASSERT_EQ (svg->getNumChildElements(), 1);
    EXPECT_EQ (svg->getFirstChildElement()->getTagName(), "path");

    const auto drawable = juce::Drawable::createFromSVG (*svg);
    ASSERT_NE (drawable, nullptr);
    // Bounds are in viewBox units, so the gear spans about 2.7 to 21.3 across and 2.4 to 21.6 down
    // inside the 24 x 24 box.
    const auto bounds = drawable->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 2.7f, 0.1f);
    EXPECT_NEAR (bounds.getRight(), 21.3f, 0.1f);
    EXPECT_NEAR (bounds.getY(), 2.4f, 0.1f);
    EXPECT_NEAR (bounds.getBottom(), 21.6f, 0.1f);

    // Rendered large: the centre is a hole, the ring around it is filled in the icon's grey.
    juce::Image image (juce::Image::ARGB, 240, 240, true);
    {
        juce::Graphics g (image);
        // Scaling by 10 maps the 24-unit viewBox onto the 240-pixel image, so (120, 120) is the
        // gear's centre at (12, 12).
        drawable->draw (g, 1.0f, juce::AffineTransform::scale (10.0f));
    }
    EXPECT_EQ (image.getPixelAt (120, 120).getAlpha(), 0);
    // Offsets are in image pixels: 55 lies in the solid ring, 93 straight up lands on a tooth, and
    // 93 to the right lands in a gap between teeth.
    EXPECT_EQ (image.getPixelAt (120, 120 - 55).getARGB(), 0xffd1d1d1u); // between hole (36) and root (74)
    EXPECT_EQ (image.getPixelAt (120, 120 - 93).getARGB(), 0xffd1d1d1u); // a tooth straight up
    EXPECT_EQ (image.getPixelAt (120 + 93, 120).getAlpha(), 0);          // between two teeth
}
