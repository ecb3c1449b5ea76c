/*
 * Paints the popup menus in a dark style: a gradient panel framed by two outlines, items whose
 * ticked state shows as bold text rather than a tick mark, submenu arrows, and upper-case section
 * headers. An item labelled "Make Default" in any letter case is passed to drawCheckbox, which
 * paints a box where the text would start and returns the colour its label is drawn in; the label
 * is then moved right past the box. The public fields itemFontSize, headerFontSize and itemHeight
 * are read at each paint and size query, so they take effect only for menus shown after they are
 * set.
 */
#include "MenuBarLookAndFeel.h"

#include <algorithm>

namespace
{
// Colours are ARGB; menuTopColour also fills the one-pixel margin around the panel, so the margin
// matches the top of the gradient.
const juce::Colour menuTopColour (0xff101112);
const juce::Colour menuBottomColour (0xff0f1011);
const juce::Colour outerOutlineColour (0xff384452);
const juce::Colour innerOutlineColour (0xb44e4f51);
const juce::Colour separatorColour (0xff2a333d);
const juce::Colour itemTextColour (0xf0e6eef2);
const juce::Colour checkedLabelColour (0xf0f5faff);
const juce::Colour uncheckedLabelColour (0x84b4c2d4);

// Row height of a separator; its line is drawn at h / 2, here row 3.
constexpr int separatorHeight = 6;
} // namespace

MenuBarLookAndFeel::~MenuBarLookAndFeel() = default;

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The panel is inset one pixel on every side, clamped at zero so a tiny window gives an empty
    // rectangle rather than a negative size; a 200 x 100 window gives r = (1, 1, 198, 98).
    const auto w = std::max (width - 2, 0), h = std::max (height - 2, 0);
    const juce::Rectangle<int> r (1, 1, w, h);

    // The framework fills an opaque menu window white first; the panel starts one pixel in.
    g.setColour (menuTopColour);
    g.fillRect (0, 0, width, height);

    // The gradient runs over the full window height, not r's, so the bottom colour is reached at
    // the window's bottom edge.
    g.setGradientFill (juce::ColourGradient::vertical (menuTopColour, 0.0f, menuBottomColour, (float) height));
    g.fillRect (r);
    g.setColour (outerOutlineColour);
    g.drawRect (r, 1);
    g.setColour (innerOutlineColour);
    // Second outline sits two pixels inside the first: with r = (1, 1, 198, 98) it is (3, 3, 194,
    // 94).
    g.drawRect (3, 3, std::max (w - 4, 0), std::max (h - 4, 0), 1);
}

juce::Colour MenuBarLookAndFeel::drawCheckbox (juce::Graphics& g, int x, int y, int h, bool isTicked)
{
    const int innerHeight = std::max (h - 2, 0);
    // Box side is 52 % of the row's inner height, capped at 18 px; h = 30 gives innerHeight 28 and
    // b = 14.56.
    const float b = std::min (0.52f * (float) innerHeight, 18.0f);
    // Same left inset as the label's text box, so the box takes the text's place before the label
    // is shifted.
    const float bx = (float) (x + 16);
    // Centres the box in the inner height: with y = 0 and h = 30, by = 15 - 7.28 = 7.72.
    const float by = (float) (y + 1 + innerHeight / 2) - b / 2.0f;

    // Fill and outline are brighter when ticked, fainter when not.
    g.setColour (juce::Colour (isTicked ? 0x34ffffffu : 0x14ffffffu));
    g.fillRoundedRectangle (bx, by, b, b, 4.0f);
    g.setColour (juce::Colour (isTicked ? 0xdcb4c2d4u : 0x84b4c2d4u));
    g.drawRoundedRectangle (bx, by, b, b, 4.0f, 1.1f);

    if (! isTicked)
        return uncheckedLabelColour;

    juce::Path tick;
    // Tick points are fractions of b, so the mark scales with the box.
    tick.startNewSubPath (bx + 0.22f * b, by + 0.50f * b);
    tick.lineTo (bx + 0.43f * b, by + 0.78f * b);
    tick.lineTo (bx + 0.82f * b, by + 0.24f * b);
    g.setColour (checkedLabelColour);
    g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return checkedLabelColour;
}

// isActive, the shortcut text, the icon and the text colour are ignored, so inactive items look
// like active ones and no shortcut or icon is drawn.
void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&, const juce::Drawable*,
                                            const juce::Colour*)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        // Same as w > 16: rows too narrow for the 8 px insets on both sides get no line.
        if (x + w - 8 > x + 8)
        {
            g.setColour (separatorColour);
            g.fillRect (x + 8, y + h / 2, w - 16, 1);
        }
        return;
    }

    const int innerHeight = std::max (h - 2, 0);
    auto textColour = itemTextColour;

    if (isHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x28));
        // Highlight is inset 4 px at the sides and 1 px at the top, and is innerHeight tall.
        g.fillRect (x + 4, y + 1, std::max (w - 8, 0), innerHeight);
        textColour = juce::Colours::white;
    }

    g.setColour (textColour);
    // Bold text is the only mark a ticked item gets.
    g.setFont (juce::Font (itemFontSize, isTicked ? juce::Font::bold : juce::Font::plain));

    // Text keeps 16 px from each side of the row.
    juce::Rectangle<int> textBox (x + 16, y + 1, std::max (w - 32, 0), innerHeight);

    if (text.equalsIgnoreCase ("Make Default"))
    {
        // The checkbox's label colour replaces the text colour, including the white of a
        // highlighted row.
        g.setColour (drawCheckbox (g, x, y, h, isTicked));
        // Moves the label right by 0.9 of the row height (h = 30 gives 27 px), but never by more
        // than the text box's width, so its width stays at zero or more.
        const int shift = std::min (textBox.getWidth(), juce::roundToInt (0.9f * (float) h));
        textBox = textBox.withTrimmedLeft (shift);
    }

    g.drawText (text, textBox, juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        // Arrow tip lands 14 px inside the highlight's right edge, i.e. near x + w - 18, and is
        // stroked in the colour last set for the label.
        const float ax = (float) (x + 4 + std::max (w - 8, 0) - 14);
        const float cy = (float) (y + 1 + innerHeight / 2);

        juce::Path arrow;
        arrow.startNewSubPath (ax - 3.0f, cy - 4.0f);
        arrow.lineTo (ax + 1.5f, cy);
        arrow.lineTo (ax - 3.0f, cy + 4.0f);
        g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (headerFontSize, juce::Font::bold));
    // Header text is inset 10 px at each side and uses the full row height.
    g.drawText (sectionName.toUpperCase(),
                juce::Rectangle<int> (area.getX() + 10, area.getY(), std::max (area.getWidth() - 20, 0),
                                      std::max (area.getHeight(), 0)),
                juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont() { return juce::Font (itemFontSize, juce::Font::plain); }

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base class still computes idealWidth from the text; only the height is replaced, so
    // every non-separator row is itemHeight tall whatever standardMenuItemHeight is.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    idealHeight = isSeparator ? separatorHeight : itemHeight;
}
