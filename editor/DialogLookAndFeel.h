#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The dark style of the preset dialogs: a gradient box with a light outline, the text near the
// top, and one or two dark buttons placed by fixed shares of the box.
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();
    ~DialogLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

private:
    friend struct DialogLookAndFeelTestAccess;

    // Where the first one or two buttons of a box of the given size go; further buttons keep
    // the framework's layout.
    static std::vector<juce::Rectangle<int>> placedButtonBounds (float boxWidth, float boxHeight, int numButtons);

    static float buttonFontHeight (int buttonHeight) noexcept;
};
