// The preset menu, inspected item by item without showing it, and its result handler.

#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
struct PresetMenuOnFake : BarWithFake
{
    void SetUp() override
    {
        fake.factoryNames = { "Default", "Vintage Sampler", "8-Bit Drums" };
        BarWithFake::SetUp();
    }

    // The caption is compared with startsWith in the tests below because it carries more than the
    // preset name after it.
    juce::String presetCaption() { return ButtonAccess::caption (BarAccess::presetButton (bar)); }
};

// The texts of the items drawn in bold, submenus included.
juce::StringArray boldItems (const juce::PopupMenu& menu)
{
    juce::StringArray bold;

    // Passing true makes the iterator walk into submenus as well; a ticked item is what describe
    // prints with " (bold)".
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            bold.add (it.getItem().text);

    return bold;
}
} // namespace

TEST_F (PresetMenuOnFake, ListsTheFactoryPresetsThenOneSubmenuPerUserPreset)
{
    // Factory items take ids from 1000 in list order, so Default is 1000 and 8-Bit Drums is 1002;
    // this is the expected menu when nothing is bold.
    const Lines factoryWithoutBold { "header Factory Presets", "1000 Default", "1001 Vintage Sampler",
                                     "1002 8-Bit Drums" };

    // The second row shows that only an exact match of the name in use makes an item bold. The
    // third shows that a user preset in use makes no factory item bold, even one with the same
    // name. User preset n gets 2000+n for Load, 5000+n for Rename and 8000+n for Delete.
    const struct
    {
        const char* what;
        const char* current;
        bool currentIsUser;
        juce::StringArray users;
        Lines lines;
    } cases[] = {
        { "a factory preset in use, no user presets",
          "Vintage Sampler",
          false,
          {},
          { "header Factory Presets", "1000 Default", "1001 Vintage Sampler (bold)", "1002 8-Bit Drums" } },
        { "the name in use in other letter case", "vintage sampler", false, {}, factoryWithoutBold },
        { "a user preset in use that carries a factory name",
          "Default",
          true,
          { "Default", "b" },
          { "header Factory Presets", "1000 Default", "1001 Vintage Sampler", "1002 8-Bit Drums", "separator",
            "header User Presets", "submenu Default: 2000 Load, 5000 Rename, 8000 Delete",
            "submenu b: 2001 Load, 5001 Rename, 8001 Delete" } },
    };

    // Each row sets all three fake fields, so no row inherits the name, kind or user list of the
    // one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fake.displayName = c.current;
        fake.currentIsUser = c.currentIsUser;
        fake.userNames = c.users;

        // The result holds the menu and the names it showed; the handler later checks item ids
        // against those names.
        const auto built = BarAccess::buildPresetMenu (bar);
        EXPECT_EQ (describe (built.menu), c.lines);
        EXPECT_EQ (built.shown.factory, fake.factoryNames);
        EXPECT_EQ (built.shown.user, c.users);
    }
}

// With the processor itself: the current name never carries the modified mark, so an edited
// factory preset stays bold; a user preset in use makes nothing bold.
TEST (PresetMenu, ThePresetInUseIsBoldAfterAnEditAndNothingIsWhileAUserPresetIsInUse)
{
    QLXAudioProcessor processor;
    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&processor);

    processor.applyFactoryPreset ("Vintage Sampler");
    // Moving the bits knob from its preset value marks the preset as modified, which adds " *" to
    // the display name checked next.
    qlxtest::knobGesture (processor, "bits", 6.0f, "Edit Bits");
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Vintage Sampler *");

    const auto edited = BarAccess::buildPresetMenu (bar);
    EXPECT_EQ (boldItems (edited.menu), juce::StringArray ("Vintage Sampler"));
    EXPECT_EQ (describe (edited.menu).size(), 11u); // the header and ten factory presets
    EXPECT_EQ (describe (edited.menu)[2], "1001 Vintage Sampler (bold)");

    // Saving under the factory name makes a user preset current, so the menu then has no bold
    // item.
    ASSERT_TRUE (processor.saveUserPreset ("Vintage Sampler"));
    EXPECT_TRUE (boldItems (BarAccess::buildPresetMenu (bar).menu).isEmpty());
}

// The user presets as the user reads a list: in alphabetical order whatever their letter case,
// and each submenu acting on the preset it names.
TEST (PresetMenu, UserPresetsAreListedAlphabeticallyIgnoringLetterCase)
{
    QLXAudioProcessor processor;

    // The files are written in mixed case and in unsorted order, so the listing order below comes
    // from the menu's own sorting.
    for (const auto* stem : { "beta", "Alpha", "gamma", "Delta" })
        writePresetFile (processor, stem, stem);

    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&processor);

    const auto lines = describe (BarAccess::buildPresetMenu (bar).menu);
    ASSERT_GE (lines.size(), 4u);
    // Ids follow the sorted order: Alpha, the first, gets 2000; beta, the second, gets 2001.
    EXPECT_EQ (Lines (lines.end() - 4, lines.end()), (Lines { "submenu Alpha: 2000 Load, 5000 Rename, 8000 Delete",
                                                              "submenu beta: 2001 Load, 5001 Rename, 8001 Delete",
                                                              "submenu Delta: 2002 Load, 5002 Rename, 8002 Delete",
                                                              "submenu gamma: 2003 Load, 5003 Rename, 8003 Delete" }));

    // 2001 is Load for the second listed user preset, which is beta.
    BarAccess::presetMenuResult (bar, 2001, BarAccess::buildPresetMenu (bar).shown);
    EXPECT_EQ (processor.getCurrentPresetName(), "beta");
    EXPECT_TRUE (processor.isCurrentPresetUser());
}

TEST_F (PresetMenuOnFake, OpensAtThePresetButtonWithWidthAndItemHeightFromTheBarHeight)
{
    const struct
    {
        // Each row pairs a bar height with the minimum width and item height the options must
        // carry for it.
        int barHeight, minimumWidth, itemHeight;
    } cases[] = { { 33, 180, 11 }, { 74, 296, 24 }, { 50, 200, 17 } };

    for (const auto& c : cases)
    {
        bar.setSize (1136, c.barHeight);
        const auto options = BarAccess::presetMenuOptions (bar);
        EXPECT_EQ (options.getMinimumWidth(), c.minimumWidth) << c.barHeight;
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight) << c.barHeight;
        // The menu is anchored to the preset button, so it opens at that button.
        EXPECT_EQ (options.getTargetComponent(), &BarAccess::presetButton (bar));
    }
}

TEST_F (PresetMenuOnFake, EachItemActsOnTheNameItShowedAndRefreshesTheButtonOnSuccess)
{
    fake.userNames = { "A", "B" };
    // The names are taken once, before any row runs, as a menu the user has open would hold them.
    const auto shown = BarAccess::buildPresetMenu (bar).shown;

    const struct
    {
        int itemId;
        const char* failing;
        juce::StringArray calls;
        bool refreshed;
    } cases[] = {
        { 1001, "", { "apply Vintage Sampler" }, true },
        { 1000, "", { "apply Default" }, true },
        { 2001, "", { "load B" }, true },
        { 2000, "load A", { "load A" }, false }, // a failed load leaves the button alone
        { 0, "", {}, false },                    // dismissed
        { 999, "", {}, false },
        { 1003, "", {}, false }, // beyond the factory list
        { 2002, "", {}, false }, // beyond the user list
        { 4999, "", {}, false },
        { 910001, "", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemId);
        fake.calls.clear();
        // Only the call named here is made to fail; the others behave as usual.
        fake.failing = juce::StringArray (c.failing);
        // The tick shows "Before" on the button; the name then changes to "After". The caption can
        // only start with "After" if the handler refreshed the button itself after a successful
        // call.
        fake.displayName = "Before";
        BarAccess::tick (bar);
        fake.displayName = "After";

        // The ids that do nothing: 0 is a dismissed menu, 999 lies below the factory ids, 1003 and
        // 2002 lie past three factory and two user names, 4999 falls between the kinds and 910001
        // is far outside.
        BarAccess::presetMenuResult (bar, c.itemId, shown);

        EXPECT_EQ (fake.calls, c.calls);
        EXPECT_TRUE (presetCaption().startsWith (c.refreshed ? "After" : "Before")) << presetCaption();
    }
}

// The lists may change while the menu is open (another editor, another instance): an item acts
// only while the same name is still listed at its place.
TEST_F (PresetMenuOnFake, AnItemWhoseNameMovedOrWentWhileTheMenuWasOpenDoesNothing)
{
    fake.userNames = { "A", "B", "C" };
    // The snapshot holds A, B and C; each row then swaps the fake's list, as if another editor had
    // changed it while the menu was open.
    const auto shown = BarAccess::buildPresetMenu (bar).shown;

    const struct
    {
        const char* what;
        juce::StringArray fresh;
        int itemId;
        juce::StringArray calls;
    } cases[] = {
        { "unchanged", { "A", "B", "C" }, 2001, { "load B" } },
        { "one added after it", { "A", "B", "C", "D" }, 2001, { "load B" } },
        { "it was deleted", { "A", "C" }, 2001, {} },
        { "the last one was deleted", { "A", "C" }, 2002, {} },
        { "one before it was deleted", { "B", "C" }, 2001, {} },
        { "one was added before it", { "0", "A", "B", "C" }, 2001, {} },
        { "it now differs in letter case", { "A", "b", "C" }, 2001, {} },
        { "an earlier one is unchanged", { "A", "C" }, 2000, { "load A" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fake.calls.clear();
        fake.userNames = c.fresh;
        // An item acts only when the fresh list holds the same name, with the same letter case, at
        // the index it had in the snapshot.
        BarAccess::presetMenuResult (bar, c.itemId, shown);
        EXPECT_EQ (fake.calls, c.calls);
    }

    fake.calls.clear();
    // The same rule holds for factory items: once index 1 holds another name, item 1001 does
    // nothing.
    fake.factoryNames.set (1, "Something Else");
    BarAccess::presetMenuResult (bar, 1001, shown);
    EXPECT_TRUE (fake.calls.isEmpty());
}

// More user presets than item ids per kind: every item shown, in every submenu, acts on the very
// preset whose submenu it is in; the presets beyond the ids are not listed.
TEST_F (PresetMenuOnFake, With3001UserPresetsNoItemActsOnAnotherPresetThanTheOneItNames)
{
    for (int i = 0; i < 3001; ++i)
        fake.userNames.add ("P" + juce::String (i).paddedLeft ('0', 4));

    const auto built = BarAccess::buildPresetMenu (bar);
    std::set<int> ids;
    int submenus = 0;

    // This iterator is not recursive: it sees top-level items only, and each submenu is walked
    // separately below.
    for (juce::PopupMenu::MenuItemIterator it (built.menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu == nullptr)
            continue;

        ++submenus;
        EXPECT_NE (item.text, "P3000");

        for (juce::PopupMenu::MenuItemIterator action (*item.subMenu); action.next();)
        {
            const auto id = action.getItem().itemID;
            const auto choice = BarAccess::presetMenuChoiceFor (id);
            ASSERT_TRUE (choice.has_value()) << id;
            // Ids must be unique across every submenu, or two presets would share an action.
            ASSERT_TRUE (ids.insert (id).second) << "two items carry id " << id;

            using Action = BarAccess::PresetMenuAction;
            // Any text other than Load or Rename is expected to map to remove.
            const auto expectedAction = action.getItem().text == "Load"     ? Action::load
                                        : action.getItem().text == "Rename" ? Action::rename
                                                                            : Action::remove;
            ASSERT_EQ (choice->action, expectedAction) << id;
            // The decoded index must point back to the name of the submenu this item sits in.
            ASSERT_EQ (built.shown.user[choice->index], item.text) << id;
        }
    }

    // Load ids run from 2000 to 4999 before Rename starts at 5000, which leaves room for 3000
    // presets, so P3000 is not listed.
    EXPECT_EQ (submenus, 3000);

    // And the handler resolves the last item shown to its own preset.
    BarAccess::presetMenuResult (bar, 2000 + 2999, built.shown);
    EXPECT_EQ (fake.calls, juce::StringArray ("load P2999"));
}
