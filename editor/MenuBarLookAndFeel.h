#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark style of the menu bar's popup menus: bold text instead of a tick, section headers in
// upper case, and a checkbox before "Make Default". The menu bar sets the three sizes from its
// own height.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuBarLookAndFeel() = default;
    ~MenuBarLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    float itemFontSize = 14.0f;
    float headerFontSize = 13.0f;
    int itemHeight = 30;

private:
    // Draws the "Make Default" checkbox and returns the colour its label is drawn in.
    static juce::Colour drawCheckbox (juce::Graphics& g, int x, int y, int h, bool isTicked);
};
