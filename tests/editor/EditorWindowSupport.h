#pragma once

// What the editor's real-window tests share: an editor shown as a host shows it, its popup
// menus found and clicked with the X server's own pointer.

#include "EditorTestSupport.h"

namespace editortest
{
using guitest::Pointer;
using guitest::pumpMessages;
using guitest::pumpUntil;
using guitest::RealInput;

// One plug-in instance with its editor shown in a desktop window, as a host shows it.
struct ShownEditor
{
    QLXAudioProcessor processor;
    std::unique_ptr<QLXAudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    bool settled = false;

    explicit ShownEditor (juce::Point<int> position)
    {
        editor = openEditor (processor);
        window = guitest::showInWindow (*editor, position);
        settled = guitest::waitForSettledWindow (*window, *editor);
    }

    ~ShownEditor() { close(); }

    void close()
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
    }

    // Menus close themselves when the application loses the focus: give it to this window.
    void bringToFront()
    {
        window->toFront (true);
        pumpUntil ([this] { return guitest::holdsKeyboardFocus (*window); });
    }

    MenuBar& bar() { return EditorAccess::menuBar (*editor); }
    QLXGUI& panel() { return EditorAccess::controlPanel (*editor); }
};

// The open popup menu windows that draw with a menu bar's look.
inline std::vector<juce::Component*> menuWindowsOf (MenuBar& bar)
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            if (c->isVisible() && &c->getLookAndFeel() == &BarAccess::menuLookAndFeel (bar))
                windows.push_back (c);

    return windows;
}

// Waits until one menu of the bar is open; says whether one opened.
inline bool waitForMenu (MenuBar& bar)
{
    return pumpUntil ([&] { return menuWindowsOf (bar).size() == 1; });
}

inline int visibleMenuWindows()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            count += c->getName() == "menu" && c->isVisible() ? 1 : 0;

    return count;
}

inline juce::Component* menuItemTitled (juce::Component& menuWindow, const juce::String& title)
{
    for (auto* item : menuWindow.getChildren())
        if (auto* handler = item->getAccessibilityHandler())
            if (handler->getTitle() == title)
                return item;

    return nullptr;
}

// Returns false when the menu closed on its own before the click (the framework closes menus
// whenever it thinks the application lost the focus, which a busy window manager can make it
// think).
inline bool clickMenuItem (Pointer& pointer, juce::Component::SafePointer<juce::Component> menuWindow,
                           const juce::String& title)
{
    if (menuWindow == nullptr || ! menuWindow->isVisible())
        return false;

    auto* item = menuItemTitled (*menuWindow, title);

    if (item == nullptr)
        return false;

    // A menu takes a click only on an item it has seen the pointer rest on for a moment.
    const auto centre = Pointer::centreOf (*item);
    pointer.hover (centre);
    pumpMessages (300);

    if (menuWindow == nullptr || ! menuWindow->isVisible())
        return false;

    pointer.click (centre);
    return true;
}

// Opens one of a bar's menus (by the given means) and clicks one of its items, opening it again
// when it closed on its own first.
template <typename OpenMenu>
void chooseFromMenu (Pointer& pointer, MenuBar& bar, const juce::String& title, OpenMenu&& openMenu)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        openMenu();
        ASSERT_TRUE (waitForMenu (bar));

        if (clickMenuItem (pointer, menuWindowsOf (bar).front(), title))
            return;
    }

    FAIL() << "the menu kept closing before " << title << " could be clicked";
}

// Clicks the button that opens one of a bar's menus (unless it is open already), then the item.
inline void chooseFromMenuOpenedBy (Pointer& pointer, MenuBar& bar, juce::Component& button, const juce::String& title)
{
    chooseFromMenu (pointer, bar, title,
                    [&]
                    {
                        if (menuWindowsOf (bar).empty())
                            pointer.click (button);
                    });
}

// Opens a bar's settings menu from code and waits until it stays open, opening it again when
// the framework closed it on its own (see clickMenuItem).
inline bool openSettingsMenu (ShownEditor& shown)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        shown.bringToFront();
        shown.bar().showSettingsMenu();

        if (waitForMenu (shown.bar()))
        {
            pumpMessages (200);

            if (menuWindowsOf (shown.bar()).size() == 1)
                return true;
        }
    }

    return false;
}

class EditorWindow : public CleanPreferences
{
protected:
    void SetUp() override
    {
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ASSERT_TRUE (input.isAvailable()) << "needs the X server's XTEST extension";
        ASSERT_TRUE (guitest::waitForWindowManager()) << "no window manager runs on the display";
        pointer.park();
        CleanPreferences::SetUp();
    }

    RealInput input;
    Pointer pointer { input };
};
} // namespace editortest
