/*
 * Checks how the power button and the dither switch are drawn. The geometry and colour helpers in
 * qlx::detail are tested against worked sizes and state tables. The real buttons of a panel are
 * then painted into a recording context and compared colour by colour. The painted test depends on
 * order: it reads the defaults, then turns dither on, then turns power off, and each expectation
 * assumes the earlier changes still hold.
 */
#include "ControlLookGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
// Calls paintButton directly on a recorder sized to the button, so the ops are in the button's own
// coordinates and in the order they were drawn.
template <typename PanelButton>
std::vector<DrawOp> drawButton (PanelButton& button, bool highlighted = false, bool down = false)
{
    RecordingGraphics recorder (button.getWidth(), button.getHeight());
    juce::Graphics g (recorder);
    button.paintButton (g, highlighted, down);
    return recorder.ops;
}

// One entry per op in draw order, so two lists compare position by position and a missing layer
// shows up as a shorter list.
std::vector<juce::uint32> coloursOf (const std::vector<DrawOp>& ops)
{
    std::vector<juce::uint32> colours;

    for (const auto& op : ops)
        colours.push_back (solidColour (op));

    return colours;
}
} // namespace

TEST (ButtonLook, PowerButtonGeometryAndItsFloors)
{
    // At 88 x 88 the expected shadow is the 85-wide outer circle, which starts at 1.5 when centred
    // on 44, moved down by 2 to start at y 3.5.
    const auto p = detail::powerButtonGeometry (88.0f, 88.0f);

    EXPECT_FLOAT_EQ (p.outer.getWidth(), 85.0f);
    EXPECT_EQ (p.centre, juce::Point<float> (44.0f, 44.0f));
    EXPECT_EQ (p.shadow, juce::Rectangle<float> (1.5f, 3.5f, 85.0f, 85.0f));
    EXPECT_NEAR (p.face.getX() - p.outer.getX(), 8.925f, 1.0e-4f);
    EXPECT_NEAR (p.face.getWidth(), 67.15f, 1.0e-4f);
    EXPECT_NEAR (p.glossRadius, 31.5605f, 1.0e-4f);
    EXPECT_NEAR (p.glossWidth, 1.53f, 1.0e-5f);
    EXPECT_NEAR (p.glow.getX() - p.face.getX(), 12.087f, 1.0e-3f);
    EXPECT_NEAR (p.iconRadius, 19.1378f, 1.0e-3f);
    EXPECT_NEAR (p.iconCentre.y, 45.275f, 1.0e-4f);
    EXPECT_FLOAT_EQ (p.iconCentre.x, 44.0f);
    EXPECT_NEAR (p.iconWidth, 5.95f, 1.0e-5f);
    EXPECT_NEAR (p.bar.getStartY(), 21.417f, 1.0e-3f);
    EXPECT_NEAR (p.bar.getEndY(), 45.914f, 1.0e-3f);

    // At 20 x 20 the gloss and icon strokes stop at 0.8 and 2.0 instead of shrinking in step with
    // the button as they do at 88.
    const auto small = detail::powerButtonGeometry (20.0f, 20.0f);
    EXPECT_FLOAT_EQ (small.glossWidth, 0.8f);
    EXPECT_FLOAT_EQ (small.iconWidth, 2.0f);
}

TEST (ButtonLook, FaceAndTrackColoursFollowHoverAndPress)
{
    struct Row
    {
        bool highlighted, down;
        juce::uint32 face, track;
    };

    const Row rows[] = {
        { false, false, 0xff191c23, 0xff14171d },
        { true, false, 0xff1f232b, 0xff25282d },
        { false, true, 0xff16191f, 0xff12151a },
        { true, true, 0xff1c1f27, 0xff222529 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.highlighted ? "hovered" : "") + (row.down ? " pressed" : ""));
        EXPECT_EQ (detail::powerFaceTopColour (row.highlighted, row.down).getARGB(), row.face);
        EXPECT_EQ (detail::switchTrackColour (row.highlighted, row.down).getARGB(), row.track);
    }
}

TEST (ButtonLook, DitherSwitchThumbSitsAtTheEndOfItsState)
{
    for (bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        const auto s = detail::switchGeometry (96.0f, 43.0f, on);

        // The track sits one unit inside the 96 x 43 bounds, and its 20.5 corner is half its 41
        // height, so both ends are full semicircles.
        EXPECT_EQ (s.track, juce::Rectangle<float> (1.0f, 1.0f, 94.0f, 41.0f));
        EXPECT_FLOAT_EQ (s.corner, 20.5f);
        EXPECT_NEAR (s.thumb.getWidth(), 29.52f, 1.0e-4f);
        // The thumb centres on an end cap: off at 1 + 20.5 = 21.5, on at 95 - 20.5 = 74.5; its
        // width 29.52 is 0.72 of the 41 track height.
        EXPECT_NEAR (s.thumb.getCentreX(), on ? 74.5f : 21.5f, 1.0e-4f);
        EXPECT_NEAR (s.thumb.getCentreY(), 21.5f, 1.0e-4f);
        EXPECT_NEAR (s.glow.getWidth(), 45.756f, 1.0e-3f);
        EXPECT_EQ (s.glow.getCentre(), s.thumb.getCentre());
    }
}

// The power icon glows amber when the button is on; the dither thumb glows only when the
// switch is on and the plug-in powered, and stays grey at the right end while bypassed.
TEST (ButtonLook, IconAndThumbColoursFollowTheirStateAndPower)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    panel.setSize (1232, 924);

    auto& power = Access::powerButton (panel);
    auto& dither = Access::ditherSwitch (panel);
    // Marks the slots of gradient-filled layers in the expected lists; solidColour is expected to
    // report those slots as 0.
    const juce::uint32 gradient = 0;

    // shadow, ring, face, gloss arc, [glow], icon arc, icon bar
    const std::vector<juce::uint32> powerOn { 0x7a000000, gradient,   gradient,  0x1affffff,
                                              0x24ffae1f, 0xffffae1f, 0xffffae1f };
    const std::vector<juce::uint32> powerOff { 0x7a000000, gradient, gradient, 0x1affffff, 0xff5c626c, 0xff5c626c };

    // track, outline, [glow], thumb
    const std::vector<juce::uint32> ditherLit { 0xff14171d, 0xff4a5059, 0x3cffa718, 0xffffb120 };
    const std::vector<juce::uint32> ditherGrey { 0xff14171d, 0xff4a5059, 0xff565b64 };

    // Defaults are power on and dither off, so the power button draws all seven layers and the
    // switch its three grey ones.
    EXPECT_EQ (coloursOf (drawButton (power)), powerOn);
    EXPECT_EQ (coloursOf (drawButton (dither)), ditherGrey);

    setPlain (processor, "dither", 1.0f);
    const auto lit = drawButton (dither);
    EXPECT_EQ (coloursOf (lit), ditherLit);
    // The thumb is the last op, and with dither on it sits right of the switch's midpoint.
    EXPECT_GT (lit.back().bounds.getCentreX(), (float) dither.getWidth() / 2.0f);

    setPlain (processor, "power", 0.0f);
    EXPECT_EQ (coloursOf (drawButton (power)), powerOff);

    const auto bypassed = drawButton (dither);
    EXPECT_EQ (coloursOf (bypassed), ditherGrey);
    EXPECT_EQ (bypassed.back().bounds, lit.back().bounds); // still at the right end

    // Hover and press reach the face and the track.
    EXPECT_EQ (drawButton (dither, true, true).front().colour().getARGB(), 0xff222529u);
    // Op 2 is the face, and its first gradient colour is the hovered, unpressed entry of the face
    // table.
    EXPECT_EQ (drawButton (power, true, false)[2].fill.gradient->getColour (0).getARGB(), 0xff1f232bu);
}
