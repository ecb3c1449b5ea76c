/*
 * Styles the preset dialogs drawn through juce::AlertWindow. The constructor sets the text and
 * button colours, and drawButtonBackground paints every text button as the same dark rounded body.
 * drawAlertBox paints the gradient box and its text, and on each paint it also moves the first one
 * or two TextButton children to the bounds from placedButtonBounds, so the buttons follow the
 * box's current size.
 */
#include "DialogLookAndFeel.h"

#include "Rounding.h"

#include <cmath>

namespace
{
const juce::Colour buttonColour (0xff181e24);
const juce::Colour buttonOverColour (0xff30363b);
const juce::Colour buttonDownColour (0xff3b4045);
const juce::Colour outlineColour (0xff384452);
const juce::Colour boxTopColour (0xff131415);
const juce::Colour boxBottomColour (0xff0e0f10);
const juce::Colour boxOutlineColour (0xffd2e1eb);

constexpr float corner = 5.0f;

using detail::roundHalfAway;
} // namespace

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff384452));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeff5ff));
}

DialogLookAndFeel::~DialogLookAndFeel() = default;

// The framework's background colour is ignored: down takes precedence over highlighted, which
// takes precedence over the plain colour.
void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Inset by half a pixel and one pixel smaller, so the one-pixel outline falls on whole pixels
    // inside the button; std::max keeps a zero-sized button's body at zero instead of negative.
    const juce::Rectangle<float> body (0.5f, 0.5f, (float) std::max (button.getWidth() - 1, 0),
                                       (float) std::max (button.getHeight() - 1, 0));

    // Opaque in every state: a disabled dialog button keeps its body.
    g.setColour (shouldDrawButtonAsDown ? buttonDownColour
                                        : (shouldDrawButtonAsHighlighted ? buttonOverColour : buttonColour));
    g.fillRoundedRectangle (body, corner);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (body, corner, 1.0f);
}

float DialogLookAndFeel::buttonFontHeight (int buttonHeight) noexcept
{
    // 90 % of the button height, capped at 16: a 14-pixel button gets 12.6, a 30-pixel one gets
    // 16.
    return std::min (0.9f * (float) buttonHeight, 16.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (buttonFontHeight (buttonHeight), juce::Font::bold);
}

std::vector<juce::Rectangle<int>> DialogLookAndFeel::placedButtonBounds (float W, float H, int numButtons)
{
    // For a 400 x 200 box, buttons start at y 144 and are 36 high; a pair is 120 wide each at x 74
    // and 206, 12 pixels apart around the centre, and a single button is 136 wide at x 132.
    const int y = roundHalfAway (0.72f * H);
    const int height = roundHalfAway (0.18f * H);

    if (numButtons >= 2)
    {
        const int width = roundHalfAway (0.3f * W);
        return { { roundHalfAway (0.5f * W - 0.3f * W - 0.015f * W), y, width, height },
                 { roundHalfAway (0.5f * W + 0.015f * W), y, width, height } };
    }

    if (numButtons == 1)
        return { { roundHalfAway ((W - 0.34f * W) / 2.0f), y, roundHalfAway (0.34f * W), height } };

    // With zero buttons the list is empty, so drawAlertBox moves nothing.
    return {};
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    const auto W = (float) alert.getWidth(), H = (float) alert.getHeight();

    std::vector<juce::Button*> buttons;

    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    // placed never holds more bounds than buttons has, so buttons[i] stays in range; a third or
    // later button keeps the framework's position.
    const auto placed = placedButtonBounds (W, H, (int) buttons.size());

    for (size_t i = 0; i < placed.size(); ++i)
        buttons[i]->setBounds (placed[i]);

    const juce::Rectangle<float> box (0.0f, 0.0f, W, H);
    g.setGradientFill (juce::ColourGradient::vertical (boxTopColour, 0.0f, boxBottomColour, H));
    g.fillRoundedRectangle (box, corner);
    g.setColour (boxOutlineColour);
    g.drawRoundedRectangle (box, corner, 1.0f);

    const auto layoutWidth = textLayout.getWidth(), layoutHeight = textLayout.getHeight();
    // The layout is centred across the text area by its own width and starts a tenth of the area's
    // height below the area's top.
    textLayout.draw (g, { (float) textArea.getX() + ((float) textArea.getWidth() - layoutWidth) / 2.0f,
                          (float) textArea.getY() + 0.1f * (float) textArea.getHeight(), layoutWidth, layoutHeight });
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont() { return juce::Font (20.0f, juce::Font::bold); }

juce::Font DialogLookAndFeel::getAlertWindowMessageFont() { return juce::Font (16.0f, juce::Font::plain); }
