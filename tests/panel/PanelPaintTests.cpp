/*
 * Checks what the panel paints. A fixture fixed at 1136 x 736 records one paint call and compares
 * it op by op with a list built by expectedOps for the powered or bypassed state, checking kind,
 * colour, bounds, glyphs and font. The shadow, display well and grid helpers are checked directly.
 * Further tests cover how the power state is read (the threshold, the lookup by ID, no parameter
 * at all), size clamping on small and large panels, text cut without an ellipsis, and
 * reducedKeepingCentre.
 */
#include "PanelPaintGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
// A field-by-field check that prints the actual rectangle on any failure.
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << actual.toString();
}

// A processor whose parameters hold no "power" at all.
struct ProcessorWithoutPower : juce::AudioProcessor
{
    // Holds only a mix parameter, so a lookup of power finds nothing.
    juce::AudioProcessorValueTreeState state { *this,
                                               nullptr,
                                               "PARAMETERS",
                                               { std::make_unique<juce::AudioParameterFloat> (
                                                   juce::ParameterID { "mix", 1 }, "Mix", 0.0f, 100.0f, 100.0f) } };

    const juce::String getName() const override { return "No Power"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// What one paint call is expected to draw, op by op. An empty box is not checked.
struct ExpectedOp
{
    DrawOp::Kind kind;
    juce::uint32 argb;
    juce::Rectangle<float> box;
    const char* text = nullptr;
    // Size in design units; the expected font height is panel.scaledSize of it.
    float designFont = 0.0f;
};

// The panel at 1136 x 736 (the editor's default panel), the canvas about 0.76895 of the design.
struct PanelAt1136 : ::testing::Test
{
    QLXAudioProcessor processor;
    QLXGUI panel { processor };

    // Every test starts from this size, so the fixed boxes in expectedOps apply.
    void SetUp() override { panel.setSize (1136, 736); }

    // Builds the full expected list in paint order. The image box, 710.511 high at y 12.745, gives
    // 710.511 / 924 = 0.76895, the scale named above. The frame's box is the well expanded by half
    // the frame thickness, since half a line stroked on the well's edge falls outside it. Power on
    // adds the grid, three display paths and the CLEAN text. Power off dims the frame and the
    // captions.
    std::vector<ExpectedOp> expectedOps (bool powered)
    {
        using K = DrawOp::Kind;
        const auto well = detail::displayWell (panel, Access::displayArea (panel)).area;
        const auto frameHalf = detail::displayFrameThickness (panel) / 2.0f;

        std::vector<ExpectedOp> ops {
            { K::rect, 0xff020305, { 0.0f, 0.0f, 1136.0f, 736.0f } },
            { K::path, 0xb8000000, { 92.019f, 14.283f, 951.961f, 715.125f } },
            { K::image, 0xff000000, { 94.326f, 12.745f, 947.348f, 710.511f } },
            { K::text, 0xff8e8e8e, { 250, 53, 196, 37 }, "CORVANE AUDIO", 28.0f },
            { K::text, 0xff8e8e8e, { 425, 23, 286, 63 }, "QLX", 65.0f },
            { K::text, 0xffffa718, { 399, 80, 338, 26 }, "C R U M B L I X", 21.5f },
            { K::path, 0xff05080c, { 410.365f, 301.870f, 315.270f, 99.195f } },
            { K::path, powered ? 0xb8c4d8eeu : 0x2ec4d8eeu, well.expanded (frameHalf) },
        };

        if (powered)
        {
            // Seven vertical and three horizontal one-unit lines across the well; the middle line
            // of each set, at x 568 and y 351, is brighter.
            for (int x : { 450, 489, 529, 568, 607, 647, 686 })
                ops.push_back ({ K::rect,
                                 x == 568 ? 0x18ffffffu : 0x0affffffu,
                                 { (float) x, well.getY(), 1.0f, well.getHeight() } });

            for (int y : { 327, 351, 376 })
                ops.push_back ({ K::rect,
                                 y == 351 ? 0x18ffffffu : 0x09ffffffu,
                                 { well.getX(), (float) y, well.getWidth(), 1.0f } });

            // No box: only the kind and colour of these three paths are checked.
            ops.push_back ({ K::path, 0x306bc9ec, {} });
            ops.push_back ({ K::path, 0x1fffa718, {} });
            ops.push_back ({ K::path, 0xfaffa718, {} });
            ops.push_back ({ K::text, 0xff747e8b, { 417, 308, 303, 13 }, "CLEAN", 10.5f });
        }

        const juce::uint32 caption = powered ? 0xffc4beb5 : 0x9e747e8b;
        const std::pair<const char*, float> captions[] = {
            { "CHARACTER", 20.0f }, { "BITS", 20.0f },  { "RATE", 20.0f },   { "JITTER", 17.5f },
            { "ALIAS", 17.5f },     { "DRIVE", 17.5f }, { "NOISE", 17.5f },  { "QUANTIZE", 17.5f },
            { "DITHER", 17.5f },    { "MIX", 17.5f },   { "OUTPUT", 17.5f },
        };

        for (const auto& [text, height] : captions)
        {
            juce::Rectangle<float> box;

            // Only the CHARACTER and MIX boxes are checked; the other captions pass an empty box.
            if (juce::String (text) == "CHARACTER")
                box = { 483, 143, 169, 22 };
            else if (juce::String (text) == "MIX")
                box = { 685, 562, 108, 22 };

            ops.push_back ({ K::text, caption, box, text, height });
        }

        return ops;
    }

    void expectPaint (const std::vector<DrawOp>& actual, const std::vector<ExpectedOp>& expected)
    {
        // ASSERT first, so indexing both lists stays in range and a missing or extra op stops the
        // comparison at once.
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& a = actual[i];
            const auto& e = expected[i];
            SCOPED_TRACE ("op " + juce::String ((int) i) + (e.text != nullptr ? juce::String (" ") + e.text : ""));

            // ASSERT on kind, since the colour, box and glyph checks only mean something for the
            // matching op.
            ASSERT_EQ (a.kind, e.kind);
            EXPECT_FALSE (a.isGradient());

            if (e.kind == DrawOp::Kind::image)
                EXPECT_EQ (a.colour().getAlpha(), 0xff); // the artwork is drawn opaque
            else
                EXPECT_EQ (a.colour().getARGB(), e.argb) << a.colour().toDisplayString (true);

            if (! e.box.isEmpty())
                expectNear (a.bounds, e.box, 0.002f);

            if (e.text != nullptr)
            {
                // Drawn whole: every glyph of the text and nothing else, in the panel's bold font.
                EXPECT_EQ (a.glyphs, glyphsOf (a.font, e.text));
                EXPECT_TRUE (a.font.isBold());
                // At this size CHARACTER's 20 design units become about 20 x 0.76895 = 15.38.
                EXPECT_FLOAT_EQ (a.font.getHeight(), panel.scaledSize (e.designFont));
            }
        }
    }
};
} // namespace

TEST_F (PanelAt1136, ShadowWellAndGridFollowTheFittedCanvas)
{
    const auto shadow = detail::canvasShadow (panel);
    // The corner 6.152 is 8 x 0.76895; SizesStopAtTheSizeRuleBounds expects 3.2 and 20, the same 8
    // at 0.4 and 2.5.
    expectNear (shadow.area, { 92.019f, 14.283f, 951.961f, 715.125f }, 0.002f);
    EXPECT_NEAR (shadow.corner, 6.152f, 0.001f);

    const auto well = detail::displayWell (panel, Access::displayArea (panel));
    expectNear (well.area, { 410.365f, 301.870f, 315.270f, 99.195f }, 0.002f);
    // 5.383 is 7 x 0.76895, and the frame thickness equals the scale itself.
    EXPECT_NEAR (well.corner, 5.383f, 0.001f);
    EXPECT_NEAR (detail::displayFrameThickness (panel), 0.76895f, 1.0e-5f);

    const auto grid = detail::displayGrid (well.area);
    const int expectedPositions[] = { 450, 489, 529, 568, 607, 647, 686, 327, 351, 376 };

    // The first seven entries are vertical lines spanning the well top to bottom; the last three
    // are horizontal and span it left to right.
    for (size_t i = 0; i < grid.size(); ++i)
    {
        SCOPED_TRACE ((int) i);
        const bool vertical = i < 7;
        EXPECT_EQ (grid[i].vertical, vertical);
        EXPECT_EQ (grid[i].position, expectedPositions[i]);
        EXPECT_EQ (grid[i].start, vertical ? well.area.getY() : well.area.getX());
        EXPECT_EQ (grid[i].end, vertical ? well.area.getBottom() : well.area.getRight());
    }
}

// The paint order, what each step draws and where, and what power off takes away.
TEST_F (PanelAt1136, PaintsEveryLayerInOrderAndDimsWhenBypassed)
{
    {
        SCOPED_TRACE ("powered");
        expectPaint (recordPaint (panel), expectedOps (true));
    }

    setPlain (processor, "power", 0.0f);
    {
        SCOPED_TRACE ("bypassed");
        expectPaint (recordPaint (panel), expectedOps (false));
    }
}

TEST_F (PanelAt1136, PowerReadsAsOnFromHalfUpAndOffWithoutAParameter)
{
    // Counts one-unit-wide rects. Only the seven vertical grid lines are that narrow, so the count
    // is 7 exactly when the grid, and so power, is drawn.
    auto gridDrawn = [this]
    {
        const auto ops = recordPaint (panel);
        return std::count_if (ops.begin(), ops.end(),
                              [] (const DrawOp& op)
                              { return op.kind == DrawOp::Kind::rect && op.bounds.getWidth() == 1.0f; })
               == 7;
    };

    auto* raw = processor.rawPower;

    // 0.5 is the lowest value that reads as on; a value just below it reads as off.
    raw->store (0.5f);
    EXPECT_TRUE (gridDrawn());

    raw->store (0.49999f);
    EXPECT_FALSE (gridDrawn());

    // With no raw pointer the parameter is looked up by its ID ...
    raw->store (1.0f);
    processor.rawPower = nullptr;
    // The stored 1 is still read, now through the state rather than the cleared pointer.
    EXPECT_TRUE (gridDrawn());
    EXPECT_TRUE (Access::isPowered (processor.valueTreeState, nullptr));
    // Restored so the fixture's processor is left as it was.
    processor.rawPower = raw;

    // ... and where there is none, power reads as off.
    ProcessorWithoutPower withoutPower;
    // Confirms the lookup has nothing to find before checking that power reads as off.
    ASSERT_EQ (withoutPower.state.getRawParameterValue ("power"), nullptr);
    EXPECT_FALSE (Access::isPowered (withoutPower.state, nullptr));
}

// Sizes go through the size rule: 0.4 of the design below a scale of 0.4, at most 2.5 times
// above 2.5, while the rectangles keep following the canvas.
TEST (PanelPaint, SizesStopAtTheSizeRuleBounds)
{
    struct Row
    {
        int width, height;
        // Each expected size is its design size times 0.4 for the small panel or 2.5 for the large
        // one; for example, the 65-unit QLX text gives 26 and 162.5.
        float prefixFont, largeCaptionFont, smallCaptionFont, shadowCorner, frameLine;
    };

    const Row rows[] = {
        { 300, 225, 26.0f, 8.0f, 7.0f, 3.2f, 0.4f },
        { 3200, 2400, 162.5f, 50.0f, 43.75f, 20.0f, 2.5f },
    };

    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        panel.setSize (row.width, row.height);

        EXPECT_FLOAT_EQ (detail::canvasShadow (panel).corner, row.shadowCorner);
        EXPECT_FLOAT_EQ (detail::displayFrameThickness (panel), row.frameLine);

        std::vector<float> heights;

        for (const auto& op : recordPaint (panel))
            if (op.kind == DrawOp::Kind::text)
                heights.push_back (op.font.getHeight());

        ASSERT_GE (heights.size(), 15u); // three header texts, the name, eleven captions
        // Heights are in paint order: the three header texts, then CLEAN (drawn because power is
        // on by default), then the captions. So index 1 is QLX and index 4 is CHARACTER.
        EXPECT_FLOAT_EQ (heights[1], row.prefixFont);
        EXPECT_FLOAT_EQ (heights[4], row.largeCaptionFont);     // "CHARACTER"
        EXPECT_FLOAT_EQ (heights.back(), row.smallCaptionFont); // "OUTPUT"
    }
}

// Too small a panel cuts a text at its box, but never ends it in an ellipsis.
TEST (PanelPaint, TextTooWideForItsBoxIsNeverShortenedWithAnEllipsis)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    panel.setSize (300, 225);

    const auto ops = recordPaint (panel);
    int cut = 0;

    for (const auto& op : ops)
    {
        if (op.kind != DrawOp::Kind::text)
            continue;

        // The dot glyph is looked up in the op's own font, so it uses the same glyph numbering as
        // the op.
        const auto dot = glyphsOf (op.font, ".").front();
        ASSERT_FALSE (op.glyphs.empty());
        EXPECT_NE (op.glyphs.back(), dot);

        const auto whole = glyphsOf (op.font, "CORVANE AUDIO");
        // Counts ops that draw a strict prefix of the maker's name; the size test comes first, so
        // std::equal never reads past the end of whole.
        cut +=
            (op.glyphs.size() < whole.size() && std::equal (op.glyphs.begin(), op.glyphs.end(), whole.begin())) ? 1 : 0;
    }

    EXPECT_EQ (cut, 1); // the maker's name does not fit: the case this test is about
}

// A rectangle reduced past nothing collapses onto its centre, not onto a moved corner.
TEST (PanelPaint, ReducedRectanglesKeepTheirCentreWhenTheyCollapse)
{
    struct Row
    {
        juce::Rectangle<float> r;
        float amount;
        juce::Rectangle<float> expected;
    };

    // Second row: a width of 4 cannot lose 6, so it collapses to 0 at its centre x 12, while the
    // height loses 6 to become 14 at y 13. Third row: both sides collapse onto the centre (12,
    // 12).
    const Row rows[] = {
        { { 0, 0, 100, 50 }, 10.0f, { 10, 10, 80, 30 } },
        { { 10, 10, 4, 20 }, 3.0f, { 12, 13, 0, 14 } },
        { { 10, 10, 4, 4 }, 5.0f, { 12, 12, 0, 0 } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (detail::reducedKeepingCentre (row.r, row.amount), row.expected) << row.r.toString();

    // For integers, the width 3 collapses onto x 6, the centre 5 + 3 / 2 rounded down, and the
    // height loses 4 to become 36 at y 7.
    EXPECT_EQ (detail::reducedKeepingCentre (juce::Rectangle<int> (5, 5, 3, 40), 2),
               juce::Rectangle<int> (6, 7, 0, 36));
}
