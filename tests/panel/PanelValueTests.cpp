/*
 * Tests how the panel turns knob values into label text, and how text typed into a label is
 * parsed, clamped, snapped and written to the processor's parameter. The tests also cover how the
 * label's inline editor is styled and selected when it opens. Host changes reach the panel through
 * setPlain followed by a timerCallback tick; the last tests check that such a tick never
 * overwrites an open editor, and that closing the editor without applying shows the knob's current
 * value.
 */
#include "PanelTestSupport.h"

#include <limits>

using namespace paneltest;

TEST_F (PanelFixture, FormatValueShowsEachKnobInItsUnit)
{
    struct Row
    {
        int knob;
        double value;
        const char* text;
    };

    // The Hz/kHz rows fix where the rate switches format: 999 stays in Hz, 1000 to 9999 get two
    // decimals (9999 rounds up to "10.00 kHz"), and from 10000 on there is one decimal. The noise
    // rows fix the OFF boundary: -95.96 reads OFF but -95.94 reads -95.9 dB. The jitter rows
    // expect 12.5 to show "12 %" and 13.5 to show "14 %".
    const Row rows[] = {
        { bits, 12, "12 bit" },      { bits, 1, "1 bit" },          { bits, 24, "24 bit" },
        { rate, 12000, "12.0 kHz" }, { rate, 8000, "8.00 kHz" },    { rate, 999, "999 Hz" },
        { rate, 1000, "1.00 kHz" },  { rate, 9999, "10.00 kHz" },   { rate, 10000, "10.0 kHz" },
        { rate, 96000, "96.0 kHz" }, { rate, 250, "250 Hz" },       { noise, -96, "OFF" },
        { noise, -95.96, "OFF" },    { noise, -95.94, "-95.9 dB" }, { noise, -60, "-60.0 dB" },
        { noise, -24, "-24.0 dB" },  { drive, 0, "+0.0 dB" },       { drive, 3.5, "+3.5 dB" },
        { drive, 24, "+24.0 dB" },   { output, -6.5, "-6.5 dB" },   { output, 12, "+12.0 dB" },
        { output, -24, "-24.0 dB" }, { alias, 55, "55 %" },         { jitter, 0, "0 %" },
        { jitter, 12.5, "12 %" },    { jitter, 13.5, "14 %" },      { mix, 100, "100 %" },
        { mix, 33.33, "33 %" },
    };

    for (const auto& row : rows)
    {
        auto& knob = Access::knob (panel, row.knob);
        // Setting without notification keeps label and attachment out of it, so only formatValue's
        // own reading of the slider is checked.
        knob.setValue (row.value, juce::dontSendNotification);
        EXPECT_EQ (panel.formatValue (knob), row.text) << knobNames[row.knob] << " " << row.value;
    }

    // A slider the panel does not own formats to an empty string rather than to any knob's unit.
    juce::Slider stranger;
    EXPECT_TRUE (panel.formatValue (stranger).isEmpty());
}

TEST_F (PanelFixture, LabelsShowTheirKnobsRightAfterConstruction)
{
    // Listed by knob index, the same order as knobNames, and checked without any timer tick or
    // host change having run.
    const char* const defaults[] = { "12 bit", "12.0 kHz", "0 %", "55 %", "+0.0 dB", "OFF", "100 %", "+0.0 dB" };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (Access::label (panel, i).getText(), defaults[i]) << knobNames[i];
}

TEST (PanelTypedEntry, ParsesUnitsCaseAndClampsIntoRange)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const double keep = std::numeric_limits<double>::quiet_NaN(); // marks "value unchanged"

    struct Row
    {
        int knob;
        double start;
        const char* typed;
        double value;
        const char* shown;
    };

    // Text with no number reads as 0 and then clamps, so "fast" and "12" both land on the rate's
    // 250 Hz floor, and "loud" lands on the noise's -24 dB ceiling. A unitless "12" on rate counts
    // as Hz, not kHz. "12.4" on bits snaps to the 1-bit step, back to 12.
    const Row rows[] = {
        { rate, 12000, "12 kHz", 12000, "12.0 kHz" },
        { rate, 12000, "12KHZ", 12000, "12.0 kHz" },
        { rate, 44100, "12khz", 12000, "12.0 kHz" },
        { rate, 44100, " 8000 Hz ", 8000, "8.00 kHz" },
        { rate, 44100, "12", 250, "250 Hz" },
        { rate, 44100, "fast", 250, "250 Hz" }, // no number reads as 0, then clamps
        { rate, 44100, "200 kHz", 96000, "96.0 kHz" },
        { noise, -60, "off", -96, "OFF" },
        { noise, -60, "OFF", -96, "OFF" },
        { noise, -60, "-95.96", -95.96, "OFF" },
        { noise, -60, "-95.94", -95.94, "-95.9 dB" },
        { noise, -60, "loud", -24, "-24.0 dB" },
        { output, 0, "-6dB", -6, "-6.0 dB" },
        { output, 0, "-6 DB", -6, "-6.0 dB" },
        { output, 0, "3", 3, "+3.0 dB" },
        { output, 0, "50", 12, "+12.0 dB" },
        { output, 0, "-100", -24, "-24.0 dB" },
        { bits, 12, "8 bit", 8, "8 bit" },
        { bits, 12, "8BIT", 8, "8 bit" },
        { bits, 12, "12.4", 12, "12 bit" }, // snaps back to where it was
        { mix, 100, "50%", 50, "50 %" },
        { mix, 100, "100", 100, "100 %" },
        { jitter, 10, "33.337 %", 33.34, "33 %" }, // snaps to the knob's 0.01 step
        // Not finite: nothing applied, the label shows the value again.
        { drive, 5, "nan", keep, "+5.0 dB" },
        { drive, 5, "inf", keep, "+5.0 dB" },
        { drive, 5, "-inf", keep, "+5.0 dB" },
        { drive, 5, "1e999", keep, "+5.0 dB" },
        { rate, 12000, "inf kHz", keep, "12.0 kHz" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (knobNames[row.knob]) + " typed \"" + row.typed + "\"");

        // A fresh processor and panel for each row, so no earlier row's typing leaves a value or
        // an open editor behind.
        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        const auto window = showPanel (panel);
        // The start value is set before the knob is read, so before holds what the knob actually
        // shows after any snapping.
        setPlain (processor, knobIDs[row.knob], (float) row.start);

        auto& knob = Access::knob (panel, row.knob);
        auto& label = Access::label (panel, row.knob);
        const double before = knob.getValue();

        typeIntoLabel (label, row.typed);

        const double expected = std::isnan (row.value) ? before : row.value;
        // The knob tolerance is tighter than the processor's because the processor's value goes
        // through a float.
        EXPECT_NEAR (knob.getValue(), expected, 1.0e-4);                      // the parameter holds a float
        EXPECT_NEAR (value (processor, knobIDs[row.knob]), expected, 1.0e-3); // the attachment wrote it
        EXPECT_EQ (label.getText(), row.shown);
        // Typing must end with the editor closed, also for refused, non-finite text.
        EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    }
}

TEST_F (ShownPanelFixture, LabelEditorIsStyledAndSelectedWhenItOpens)
{
    auto& label = Access::label (panel, alias);
    label.showEditor();

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "55 %");
    // The whole text is selected: "55 %" is four characters, so typing replaces it.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff080a0eu));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xff8e8e8eu));
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xffffa718u));
    EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffffa718u));
    EXPECT_EQ (editor->getJustificationType(), juce::Justification (juce::Justification::centred));

    // Escape throws the text away: nothing changes.
    editor->setText ("10", false);
    // Passing true discards the typed "10", so the knob stays at 55 and the label keeps its old
    // text.
    label.hideEditor (true);
    EXPECT_EQ (Access::knob (panel, alias).getValue(), 55.0);
    EXPECT_EQ (label.getText(), "55 %");
}

// The framework selects the text of a new editor itself and leaves it left-aligned: what
// the label adds shows on an editor that lost its style after opening, and on one that
// opens without the show callback.
TEST_F (ShownPanelFixture, ShowCallbackRestylesTheOpenEditorAndANewEditorIsCentred)
{
    auto& label = Access::label (panel, drive);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // Each editor colour is saved, then spoiled with hotpink, and the justification and selection
    // are spoiled too, so the callback's restyling can be seen.
    const int styledColours[] = { juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId,
                                  juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId };
    std::vector<juce::Colour> styled;

    for (auto id : styledColours)
    {
        styled.push_back (editor->findColour (id));
        editor->setColour (id, juce::Colours::hotpink);
    }

    editor->setJustification (juce::Justification::centredLeft);
    editor->setHighlightedRegion ({});

    ASSERT_TRUE (label.onEditorShow != nullptr);
    label.onEditorShow();

    for (size_t i = 0; i < styled.size(); ++i)
        EXPECT_EQ (editor->findColour (styledColours[i]), styled[i]) << i;

    EXPECT_EQ (editor->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (editor->getHighlightedText(), "+0.0 dB");
    label.hideEditor (true);

    // Without the show callback the editor is still centred from the moment it exists.
    label.onEditorShow = nullptr;
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label.getCurrentTextEditor()->getJustificationType(),
               juce::Justification (juce::Justification::centred));
    label.hideEditor (true);
}

TEST_F (ShownPanelFixture, OpenEditorIsNotOverwrittenByKnobChanges)
{
    auto& label = Access::label (panel, mix);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("4", false);

    setPlain (processor, "mix", 20.0f); // automation arrives while the user types
    panel.timerCallback();

    EXPECT_EQ (Access::lastKnobValue (panel, mix), 20.0);
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "4");

    // Passing false applies the typed "4", which replaces the host's 20.
    label.hideEditor (false);
    EXPECT_NEAR (value (processor, "mix"), 4.0f, 1.0e-4f);
    EXPECT_EQ (label.getText(), "4 %");
}

// The host moves the knob while its label is open; however the editor closes without
// applying, the label shows the value the knob has now, at once and without a tick.
TEST_F (ShownPanelFixture, EditorClosedWithoutApplyingShowsTheKnobsValueAtOnce)
{
    struct Row
    {
        const char* how;
        const char* typed; // null: leave the text the editor opened with
        int key;
    };

    // All three rows close without applying. Escape discards the text, Return on unchanged text
    // applies nothing new, and "nan" is refused as non-finite.
    const Row rows[] = {
        { "Escape", "4", juce::KeyPress::escapeKey },
        { "Return on unchanged text", nullptr, juce::KeyPress::returnKey },
        { "Return on refused text", "nan", juce::KeyPress::returnKey },
    };

    float hostValue = 20.0f;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);

        auto& label = Access::label (panel, mix);
        const auto textBefore = label.getText();
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);

        if (row.typed != nullptr)
            label.getCurrentTextEditor()->setText (row.typed, false);

        setPlain (processor, "mix", hostValue);
        panel.timerCallback(); // the tick sees the move while the editor is open
        EXPECT_EQ (label.getText(), textBefore);

        closeLabelEditor (label, row.key);

        EXPECT_EQ (label.getText(), juce::String (juce::roundToInt (hostValue)) + " %");
        EXPECT_EQ (value (processor, "mix"), hostValue); // nothing typed was applied
        // Neither the host move nor closing the editor may leave an undo step.
        EXPECT_FALSE (processor.canUndo());

        hostValue += 10.0f;
    }
}
