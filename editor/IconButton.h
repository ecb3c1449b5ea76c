#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The menu bar's button. With a caption it paints a dark rounded body with the caption
// centred on it; without one it paints a bare icon (a drawable, or a vector icon drawn
// here) with an optional round hover background.
class IconButton : public juce::Button
{
public:
    enum class IconKind { none, gear, undo, redo };

    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setCaption (const juce::String& newCaption);
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    void setIconKind (IconKind newKind);
    void setIconSize (float width, float height);
    void setDrawsHoverBackground (bool shouldDraw);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    friend struct IconButtonTestAccess;

    // Alpha bytes of everything the button paints, for one state.
    struct StateAlphas
    {
        int content = 255;      // caption, body, outline, arrows, gear
        int frame = 40;         // undo and redo frame
        int innerOutline = 138; // undo and redo inner outline
        int gloss = 17;
        int shadow = 76;
        int hoverFill = 40; // round hover background
        int hoverRing = 82;
        bool fillsFrame = false;
    };

    static StateAlphas alphasFor (bool enabled, bool over, bool down) noexcept;

    void paintTextMode (juce::Graphics& g, const StateAlphas& alphas, bool over, bool down) const;
    void paintIconMode (juce::Graphics& g, const StateAlphas& alphas, bool over, bool down) const;
    void paintDrawable (juce::Graphics& g, juce::Rectangle<float> iconArea) const;
    void paintGear (juce::Graphics& g, const StateAlphas& alphas, juce::Rectangle<float> iconArea) const;
    void paintUndoRedo (juce::Graphics& g, const StateAlphas& alphas, juce::Rectangle<float> iconArea) const;

    juce::String caption;
    std::unique_ptr<juce::Drawable> icon;
    IconKind iconKind = IconKind::none;
    bool hasIconSize = false;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;
    bool drawsHoverBackground = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
