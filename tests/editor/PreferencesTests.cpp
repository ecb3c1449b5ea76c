#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
struct MenuItem
{
    int id;
    juce::String text;
    bool ticked, header, separator;
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE (item.isEnabled) << item.text;
        items.push_back ({ item.itemID, item.text, item.isTicked, item.isSectionHeader, item.isSeparator });
    }

    return items;
}

// Whether the settings menu the bar would open now shows "Make Default" ticked.
bool makeDefaultTicked (MenuBar& bar)
{
    for (const auto& item : itemsOf (BarAccess::buildSettingsMenu (bar)))
        if (item.id == 920007)
            return item.ticked;

    ADD_FAILURE() << "no Make Default in the settings menu";
    return false;
}

// A menu bar configured as the editor configures it, with its scale choices recorded instead of
// resizing a window.
void configureLikeTheEditor (MenuBar& bar, std::vector<Scale>& chosen)
{
    bar.setSize (800, 50);
    bar.setAppData (productAppData());
    bar.setOnGuiScalePresetChanged ([&chosen] (Scale s) { chosen.push_back (s); });
}

struct SettingsMenu : CleanPreferences
{
    MenuBar bar;
    std::vector<Scale> chosen;

    void SetUp() override
    {
        CleanPreferences::SetUp();
        configureLikeTheEditor (bar, chosen);
    }

    juce::String storedDefault()
    {
        auto* settings = BarAccess::userPreferences (bar).getUserSettings();
        return settings->getValue (UserPreferences::defaultGuiScalePresetKey, "(none)");
    }

    bool storedMakeDefault() { return BarAccess::userPreferences (bar).isGuiScaleAutoSaveEnabled(); }
};
} // namespace

TEST (UserPreferences, SanitizeKeepsOnlyTheFiveScaleTexts)
{
    UserPreferences preferences;

    const struct
    {
        const char* text;
        const char* stored;
    } cases[] = { { "50", "50" },    { "75", "75" },     { "100", "100" },     { "125", "125" },
                  { "150", "150" },  { " 125 ", "125" }, { "\t150\n", "150" }, { "fullscreen", "100" },
                  { "125%", "100" }, { "", "100" },      { "200", "100" },     { "1 25", "100" } };

    for (const auto& c : cases)
        EXPECT_EQ (preferences.sanitizeGuiScalePreset (c.text), c.stored) << "'" << c.text << "'";
}

TEST_F (CleanPreferences, PreferencesFileLivesBesideThePresetsFolder)
{
    UserPreferences preferences;

    // Unconfigured: nothing is read or written.
    EXPECT_EQ (preferences.getUserSettings(), nullptr);
    preferences.saveDefaultGuiScalePreset ("75");
    preferences.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_FALSE (preferences.isGuiScaleAutoSaveEnabled());
    EXPECT_FALSE (preferencesFile().exists());

    preferences.setAppData (productAppData());
    preferences.saveDefaultGuiScalePreset (" 75 ");
    preferences.saveGuiScaleAutoSaveEnabled (true);

    QLXAudioProcessor processor;
    const auto presets = QLXAudioProcessorTestAccess::presetManager (processor).getPresetsDirectory();
    const auto file = presets.getSiblingFile ("QLX.settings");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // Written at once, as the framework's XML properties file.
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    juce::StringPairArray values;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    EXPECT_EQ (values["defaultGuiScalePreset"], "75");
    EXPECT_EQ (values["guiScaleAutoSaveEnabled"], "1");
    EXPECT_TRUE (preferences.isGuiScaleAutoSaveEnabled());
}

TEST_F (CleanPreferences, StoredDefaultScaleIsReadSanitizedAndByItsExactKey)
{
    const struct
    {
        const char* key;
        const char* stored;
        Scale opensAt;
    } cases[] = {
        { "defaultGuiScalePreset", " 125 ", Scale::percent125 },
        { "defaultGuiScalePreset", "50", Scale::percent50 },
        { "defaultGuiScalePreset", "fullscreen", Scale::percent100 },
        { "defaultGuiScalePreset", "125%", Scale::percent100 },
        { "defaultGuiScalePreset", "", Scale::percent100 },
        { "DefaultGuiScalePreset", "150", Scale::percent100 }, // keys are case-sensitive
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = '" + c.stored + "'");
        preferencesFile().deleteFile();
        {
            UserPreferences writer;
            writer.setAppData (productAppData());
            writer.getUserSettings()->setValue (c.key, c.stored);
            writer.getUserSettings()->saveIfNeeded();
        }

        QLXAudioProcessor processor;
        auto editor = openEditor (processor);
        EXPECT_EQ (EditorAccess::guiScalePreset (*editor), c.opensAt);
        EXPECT_EQ (BarAccess::guiScalePreset (EditorAccess::menuBar (*editor)), c.opensAt);
    }
}

TEST_F (SettingsMenu, ListsTheScalesAndMakeDefaultItemByItem)
{
    bar.setGuiScalePreset (Scale::percent125);

    const auto expect = [] (const std::vector<MenuItem>& actual, bool makeDefaultTicked)
    {
        const std::vector<MenuItem> expected {
            { 0, "Display Size", false, true, false },
            { 920001, "50%", false, false, false },
            { 920002, "75%", false, false, false },
            { 920003, "100%", false, false, false },
            { 920004, "125%", true, false, false },
            { 920005, "150%", false, false, false },
            { 0, "", false, false, true },
            { 920007, "Make Default", makeDefaultTicked, false, false },
        };

        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (expected[i].text);
            EXPECT_EQ (actual[i].id, expected[i].id);
            EXPECT_EQ (actual[i].text, expected[i].text);
            EXPECT_EQ (actual[i].ticked, expected[i].ticked);
            EXPECT_EQ (actual[i].header, expected[i].header);
            EXPECT_EQ (actual[i].separator, expected[i].separator);
        }
    };

    expect (itemsOf (BarAccess::buildSettingsMenu (bar)), false);

    BarAccess::userPreferences (bar).saveGuiScaleAutoSaveEnabled (true);
    expect (itemsOf (BarAccess::buildSettingsMenu (bar)), true);
}

TEST_F (SettingsMenu, ChoosingAScaleCallsTheEditorAndStoresItOnlyWithMakeDefault)
{
    BarAccess::settingsMenuResult (bar, 920005);
    EXPECT_EQ (chosen, (std::vector<Scale> { Scale::percent150 }));
    EXPECT_EQ (BarAccess::guiScalePreset (bar), Scale::percent150);
    EXPECT_FALSE (preferencesFile().exists()); // nothing written

    BarAccess::settingsMenuResult (bar, 920007); // on: the scale in use becomes the default
    EXPECT_TRUE (storedMakeDefault());
    EXPECT_EQ (storedDefault(), "150");

    BarAccess::settingsMenuResult (bar, 920002);
    EXPECT_EQ (chosen.back(), Scale::percent75);
    EXPECT_EQ (storedDefault(), "75");

    BarAccess::settingsMenuResult (bar, 920007); // off: the default stays
    EXPECT_FALSE (storedMakeDefault());
    EXPECT_EQ (storedDefault(), "75");

    BarAccess::settingsMenuResult (bar, 920001);
    EXPECT_EQ (chosen.back(), Scale::percent50);
    EXPECT_EQ (storedDefault(), "75");

    // Dismissed, or an id that is no item: nothing.
    const auto calls = chosen.size();

    for (int id : { 0, 920000, 920006, 920008, -1 })
        BarAccess::settingsMenuResult (bar, id);

    EXPECT_EQ (chosen.size(), calls);
    EXPECT_EQ (BarAccess::guiScalePreset (bar), Scale::percent50);
    EXPECT_FALSE (storedMakeDefault());
    EXPECT_EQ (storedDefault(), "75");
}

TEST_F (SettingsMenu, OpensAtTheGearWithWidthAndItemHeightFromTheBarHeight)
{
    const struct
    {
        int barHeight, minimumWidth, itemHeight;
    } cases[] = { { 50, 140, 17 }, { 40, 130, 13 }, { 100, 280, 33 }, { 74, 207, 24 } };

    for (const auto& c : cases)
    {
        bar.setSize (1136, c.barHeight);
        const auto options = BarAccess::settingsMenuOptions (bar);
        EXPECT_EQ (options.getMinimumWidth(), c.minimumWidth) << c.barHeight;
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight) << c.barHeight;
        EXPECT_EQ (options.getTargetComponent(), &BarAccess::settingsButton (bar));
    }
}

TEST (SettingsMenuWithoutHandler, ShowsNothing)
{
    MenuBar bar;
    bar.setSize (800, 50);
    bar.setShowSettings (true);

    const int modalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    BarAccess::settingsButton (bar).onClick();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), modalBefore);
}

TEST_F (CleanPreferences, MakeDefaultOnAndOffAcrossTwoEditorWindows)
{
    QLXAudioProcessor first, second;
    auto a = openEditor (first);
    auto b = openEditor (second); // open at the same time as the first

    auto& barA = EditorAccess::menuBar (*a);
    auto& barB = EditorAccess::menuBar (*b);

    // Without "Make Default" a chosen scale resizes its window and stores nothing.
    BarAccess::settingsMenuResult (barA, 920005);
    EXPECT_EQ (EditorAccess::guiScalePreset (*a), Scale::percent150);
    EXPECT_EQ (EditorAccess::guiScalePreset (*openEditor (first)), Scale::percent100);

    // On in the first window, then 75 %: later windows open at 75 %.
    BarAccess::settingsMenuResult (barA, 920007);
    BarAccess::settingsMenuResult (barA, 920002);
    {
        QLXAudioProcessor third;
        EXPECT_EQ (EditorAccess::guiScalePreset (*openEditor (third)), Scale::percent75);
    }

    // The second window, open all along, sees the switch on; it turns it off there, and the
    // default stays 75 %.
    EXPECT_TRUE (makeDefaultTicked (barB));
    BarAccess::settingsMenuResult (barB, 920007);
    EXPECT_FALSE (makeDefaultTicked (barB));
    EXPECT_FALSE (makeDefaultTicked (barA));

    BarAccess::settingsMenuResult (barB, 920005); // not stored any more
    {
        QLXAudioProcessor fourth;
        EXPECT_EQ (EditorAccess::guiScalePreset (*openEditor (fourth)), Scale::percent75);
    }
}

// A preferences file that cannot be written: the switch and the scale still act in this editor
// as the user set them, and the file is left as it was.
TEST_F (SettingsMenu, WithAFileThatCannotBeWrittenMakeDefaultStillTicksAndTheScaleStillCounts)
{
    writePreferences ("100", false);
    const auto fileBefore = preferencesFile().loadFileAsString();
    UserPreferencesTestAccess::refuseWrites (BarAccess::userPreferences (bar));

    BarAccess::settingsMenuResult (bar, 920004); // 125 %, while the switch is off
    BarAccess::settingsMenuResult (bar, 920007); // on: 125 % becomes the default
    EXPECT_TRUE (makeDefaultTicked (bar));
    EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), Scale::percent125);

    BarAccess::settingsMenuResult (bar, 920002); // 75 %, with the switch on
    EXPECT_TRUE (makeDefaultTicked (bar));
    EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), Scale::percent75);

    BarAccess::settingsMenuResult (bar, 920007); // off again
    EXPECT_FALSE (makeDefaultTicked (bar));
    EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), Scale::percent75);

    EXPECT_EQ (preferencesFile().loadFileAsString(), fileBefore);
}

// Two editors open at once agree on the file's values as soon as one of them has written it,
// also when the other could not write its own change.
TEST_F (CleanPreferences, AnEditorThatCouldNotWriteFollowsTheFileOnceAnotherEditorWritesIt)
{
    writePreferences ("100", false);

    MenuBar refused, writer;
    std::vector<Scale> chosenInRefused, chosenInWriter;
    configureLikeTheEditor (refused, chosenInRefused);
    configureLikeTheEditor (writer, chosenInWriter);
    UserPreferencesTestAccess::refuseWrites (BarAccess::userPreferences (refused));

    BarAccess::settingsMenuResult (refused, 920007); // on here only: the file still says off
    EXPECT_TRUE (makeDefaultTicked (refused));
    EXPECT_FALSE (makeDefaultTicked (writer));

    BarAccess::settingsMenuResult (writer, 920005); // 150 %, while the switch is off there
    BarAccess::settingsMenuResult (writer, 920007); // on: 150 % written as the default
    EXPECT_TRUE (makeDefaultTicked (refused));
    EXPECT_EQ (refused.getSavedDefaultGuiScalePreset(), Scale::percent150);

    BarAccess::settingsMenuResult (writer, 920007); // off, written
    EXPECT_FALSE (makeDefaultTicked (refused));
    EXPECT_FALSE (makeDefaultTicked (writer));
    EXPECT_EQ (refused.getSavedDefaultGuiScalePreset(), Scale::percent150);
}
