/*
 * Checks how IconButton paints in its four states: the alpha table it derives from the enabled,
 * over and down flags, pixels of the undo, redo and gear vector icons, the round hover background
 * behind a drawable icon, and the body colours of a captioned button. Each pixel test paints
 * through the local render helper into a transparent image, so every probe reads only what the
 * button itself drew. Hover sets the over flag, pressed sets over and down, and disabled clears
 * the enabled flag.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
// The states every table below walks through, ordered from disabled to pressed.
enum class State { disabled, idle, hover, pressed };

// Gives SCOPED_TRACE a readable label, so a failing table row names its state.
const char* nameOf (State s)
{
    switch (s)
    {
        case State::disabled: return "disabled";
        case State::idle: return "idle";
        case State::hover: return "hover";
        case State::pressed: return "pressed";
    }
    return "";
}

// Paints a button in one state onto a transparent image, as the framework would.
juce::Image render (IconButton& button, State state)
{
    // paintButton takes only the over and down flags, so enablement is set on the button itself.
    // Each call sets it again, so the order of the table rows never matters.
    button.setEnabled (state != State::disabled);
    // The last argument clears the image to transparent, so an alpha of 0 at a probe means the
    // button painted nothing there.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, state == State::hover || state == State::pressed, state == State::pressed);
    return image;
}
} // namespace

TEST (IconButton, AlphasOfEachState)
{
    const struct
    {
        State state;
        int content, frame, innerOutline, gloss, shadow, hoverFill, hoverRing;
        bool fillsFrame;
    } cases[] = {
        { State::disabled, 89, 14, 48, 6, 27, 40, 82, false },
        { State::idle, 255, 40, 138, 17, 76, 40, 82, false },
        { State::hover, 255, 40, 199, 17, 76, 40, 82, true },
        { State::pressed, 255, 60, 199, 17, 76, 60, 120, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const bool over = c.state == State::hover || c.state == State::pressed;
        // Arguments run enabled, over, down. For example, pressed passes (true, true, true) and
        // expects frame 60 and hover ring 120, while hover passes (true, true, false) and keeps
        // frame 40 and ring 82.
        const auto a = ButtonAccess::alphasFor (c.state != State::disabled, over, c.state == State::pressed);

        EXPECT_EQ (a.content, c.content);
        EXPECT_EQ (a.frame, c.frame);
        EXPECT_EQ (a.innerOutline, c.innerOutline);
        EXPECT_EQ (a.gloss, c.gloss);
        EXPECT_EQ (a.shadow, c.shadow);
        EXPECT_EQ (a.hoverFill, c.hoverFill);
        EXPECT_EQ (a.hoverRing, c.hoverRing);
        EXPECT_EQ (a.fillsFrame, c.fillsFrame);
    }
}

// Pixel probes on a 60 x 60 undo button: the frame's inside near a corner (away from the arrow
// and the outlines), and the middle of the arrow's stroke where the curve starts.
TEST (IconButton, UndoIconPaintsItsFrameAndArrowWithTheStateAlphas)
{
    IconButton undo ("Undo");
    undo.setIconKind (IconButton::IconKind::undo);
    undo.setSize (60, 60);

    const juce::Point<int> frameInside { 12, 48 };
    // 16.2 + 0.86 × 27.6 ≈ 39.9 rounds to column 40, and 16.2 + 0.76 × 27.6 ≈ 37.2 rounds to row
    // 37.
    const juce::Point<int> arrowStart { 40, 37 }; // the box of side 27.6 from (16.2, 16.2): (0.86, 0.76)

    const struct
    {
        State state;
        int frameAlpha;
        bool arrowOpaque;
    } cases[] = { { State::disabled, 0, false },
                  { State::idle, 0, true },
                  { State::hover, 40, true },
                  { State::pressed, 60, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const auto image = render (undo, c.state);

        // The frame's inside stays empty until the pointer is over the button; the hover and
        // pressed rows then expect the hoverFill alphas 40 and 60 from the table above, within 1
        // for rounding.
        EXPECT_NEAR (image.getPixelAt (frameInside.x, frameInside.y).getAlpha(), c.frameAlpha, 1);

        const auto arrow = image.getPixelAt (arrowStart.x, arrowStart.y);
        if (c.arrowOpaque)
        {
            EXPECT_EQ (arrow.getARGB(), 0xffdce6f0u);
        }
        else
        {
            // The disabled arrow is drawn partly transparent: this range brackets the disabled
            // content alpha of 89.
            EXPECT_GT (arrow.getAlpha(), 80);
            EXPECT_LT (arrow.getAlpha(), 128);
        }
    }
}

TEST (IconButton, RedoIsUndoMirroredAndTheGearIsDrawnWithoutADrawable)
{
    IconButton undo ("Undo"), redo ("Redo"), gear ("Settings"), blank ("Blank");
    undo.setIconKind (IconButton::IconKind::undo);
    redo.setIconKind (IconButton::IconKind::redo);
    gear.setIconKind (IconButton::IconKind::gear);

    for (auto* b : { &undo, &redo, &gear, &blank })
        b->setSize (60, 60);

    const auto u = render (undo, State::idle), r = render (redo, State::idle);
    const auto g = render (gear, State::idle), n = render (blank, State::hover);

    // Mirrored left to right about the button's centre.
    EXPECT_EQ (u.getPixelAt (40, 37).getARGB(), 0xffdce6f0u);
    // Mirroring about the centre of a 60-pixel-wide button maps column x to 59 − x, so the undo
    // probe at column 40 lands at 19, and column 40 no longer holds the arrow.
    EXPECT_EQ (r.getPixelAt (59 - 40, 37).getARGB(), 0xffdce6f0u);
    EXPECT_NE (r.getPixelAt (40, 37).getARGB(), 0xffdce6f0u);

    // The vector gear: a filled hub at the centre, nothing between hub and ring.
    EXPECT_EQ (g.getPixelAt (30, 30).getARGB(), 0xffdce6f0u);
    // Row 21 is 9 pixels above the centre, which is outside the hub's radius of 7 and short of
    // where the teeth start at 11.5.
    EXPECT_EQ (g.getPixelAt (30, 21).getAlpha(), 0); // hub radius 7, teeth from 11.5, ring at 15.2

    // No icon at all: only the hover background.
    EXPECT_EQ (n.getPixelAt (30, 30).getARGB(), juce::Colours::white.withAlpha ((juce::uint8) 40).getARGB());
}

TEST (IconButton, DrawableIconGetsTheRoundHoverBackgroundOnlyWhenEnabled)
{
    IconButton settings ("Settings");
    juce::DrawableRectangle square;
    square.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    square.setFill (juce::Colours::red);
    // createCopy hands the button a drawable of its own, so the local square may go out of scope
    // first.
    settings.setIcon (square.createCopy());
    settings.setSize (60, 60);
    settings.setIconSize (20.0f, 20.0f);

    // (30, 14) is 16 pixels above the centre, outside the icon's 20 × 20 box but inside the round
    // background.
    const juce::Point<int> insideBackground { 30, 14 }, iconCentre { 30, 30 };

    const struct
    {
        State state;
        int backgroundAlpha;
    } cases[] = { { State::disabled, 0 }, { State::idle, 0 }, { State::hover, 40 }, { State::pressed, 60 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const auto image = render (settings, c.state);
        EXPECT_NEAR (image.getPixelAt (insideBackground.x, insideBackground.y).getAlpha(), c.backgroundAlpha, 1);
        EXPECT_EQ (image.getPixelAt (iconCentre.x, iconCentre.y).getARGB(), 0xffff0000u); // full opacity
    }

    // Scaled into its 20 x 20 box around the centre.
    const auto idle = render (settings, State::idle);
    // The 20 × 20 box centred on column 30 spans columns 20 to 40, so column 21 is red and column
    // 18 is empty.
    EXPECT_EQ (idle.getPixelAt (21, 30).getARGB(), 0xffff0000u);
    EXPECT_EQ (idle.getPixelAt (18, 30).getAlpha(), 0);
}

TEST (IconButton, TextModeBodyColoursPerState)
{
    IconButton save ("Save");
    save.setCaption ("Save");
    save.setSize (133, 49);

    const struct
    {
        State state;
        juce::uint32 body;
    } cases[] = { { State::disabled, 0x59181e24u },
                  { State::idle, 0xff181e24u },
                  { State::hover, 0xff30363bu },
                  { State::pressed, 0xff3b4045u } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const auto image = render (save, c.state);
        const auto body = image.getPixelAt (8, 24); // inside the body, left of any caption
        // Alpha must match exactly (for disabled, 0x59 is 89, the disabled content alpha), while
        // each colour channel may be off by 2 for blending.
        EXPECT_EQ (body.getAlpha(), (c.body >> 24) & 0xff);
        EXPECT_NEAR (body.getRed(), (c.body >> 16) & 0xff, 2);
        EXPECT_NEAR (body.getGreen(), (c.body >> 8) & 0xff, 2);
        EXPECT_NEAR (body.getBlue(), c.body & 0xff, 2);
    }
}
