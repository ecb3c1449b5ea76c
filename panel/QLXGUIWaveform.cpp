#include "PanelPaintGeometry.h"
#include "QLXGUI.h"

#include <cmath>

// The display draws no audio: one period of a sine as the current Bits, Rate and Jitter would
// render it, computed from the knob values at paint time.
namespace
{
constexpr float toneHz = 440.0f;
constexpr float waveSwing = 0.36f;   // of the wave area's height, above and below the centre line
constexpr float phaseOffset = 0.05f; // a twentieth of a period before the upward zero crossing
constexpr int referencePoints = 180;

// A cheap hash of the step and character: the same jitter pattern in every paint.
constexpr float hashStepFactor = 12.9898f;
constexpr float hashScale = 43758.5453f;
constexpr float characterSeedFactor = 37.719f;
constexpr float jitterStepSpread = 0.62f;
constexpr float shortestStep = 0.18f;

const char* const characterNames[] = { "CLEAN", "SAMPLER", "8-BIT", "16-BIT", "DAC", "BROKEN" };

float sineAtPhase (float t) { return std::sin ((t - phaseOffset) * juce::MathConstants<float>::twoPi); }

float levelToY (juce::Rectangle<float> area, float level)
{
    return area.getCentreY() - waveSwing * area.getHeight() * level;
}
} // namespace

//==============================================================================
namespace qlx::detail
{
int displayBitDepth (double bitsValue) { return juce::jlimit (1, 24, juce::roundToInt (bitsValue)); }

int displayStepCount (double rateValue)
{
    const float rate = juce::jlimit (250.0f, 96000.0f, (float) rateValue);
    return juce::jlimit (3, maxDisplaySteps, juce::roundToInt (rate / toneHz));
}

float displayJitter (double jitterValue) { return juce::jlimit (0.0f, 1.0f, (float) jitterValue * 0.01f); }

int displayCharacter (float characterValue)
{
    // Halves away from zero; a value that is not a number reads as the first character.
    const float rounded = std::isfinite (characterValue) ? std::round (characterValue) : 0.0f;
    return (int) juce::jlimit (0.0f, 5.0f, rounded);
}

const char* displayCharacterName (int character) { return characterNames[juce::jlimit (0, 5, character)]; }

SampleInstants sampleInstants (int steps, float jitter, int character)
{
    SampleInstants instants;
    instants.steps = juce::jlimit (1, maxDisplaySteps, steps);

    const float seed = (float) (character + 1) * characterSeedFactor;
    float sum = 0.0f;

    for (int i = 1; i <= instants.steps; ++i)
    {
        const float h = std::sin ((float) i * hashStepFactor + seed) * hashScale;
        const float r = 2.0f * (h - std::floor (h)) - 1.0f;
        sum += juce::jmax (shortestStep, 1.0f + r * jitter * jitterStepSpread);
        instants.t[(size_t) i] = sum;
    }

    const float norm = sum > 0.0f ? sum : 1.0f;

    for (int i = 1; i <= instants.steps; ++i)
        instants.t[(size_t) i] /= norm;

    return instants;
}

double quantisedLevel (float t, int bitDepth)
{
    const double levelSpan = std::pow (2.0, (double) bitDepth) - 1.0;
    const double unipolar = ((double) sineAtPhase (t) + 1.0) * 0.5;
    const double q = std::round (unipolar * levelSpan);
    return 2.0 * q / levelSpan - 1.0;
}

juce::Rectangle<float> waveArea (const QLXGUI& panel, juce::Rectangle<float> well)
{
    return reducedKeepingCentre (well, panel.scaledSize (14.0f));
}

void addReferenceWave (juce::Path& path, juce::Rectangle<float> area)
{
    path.preallocateSpace (3 * referencePoints);

    for (int i = 0; i < referencePoints; ++i)
    {
        const float u = (float) i / (float) (referencePoints - 1);
        const juce::Point<float> p { area.getX() + u * area.getWidth(), levelToY (area, sineAtPhase (u)) };

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}

// Each level is held up to the next instant, then steps; the last level is held to the edge.
void addStaircase (juce::Path& path, juce::Rectangle<float> area, const SampleInstants& instants, int bitDepth)
{
    const int n = instants.steps;
    auto y = [&] (int i) { return levelToY (area, (float) quantisedLevel (instants.t[(size_t) i], bitDepth)); };

    path.preallocateSpace (3 * 2 * n);
    path.startNewSubPath (area.getX(), y (0));
    float previousY = y (0);

    for (int i = 1; i < n; ++i)
    {
        const float x = area.getX() + area.getWidth() * instants.t[(size_t) i];
        const float nextY = y (i);
        path.lineTo (x, previousY);
        path.lineTo (x, nextY);
        previousY = nextY;
    }

    path.lineTo (area.getX() + area.getWidth() * instants.t[(size_t) n], previousY);
}

juce::Rectangle<float> characterNameArea (const QLXGUI& panel, juce::Rectangle<float> well)
{
    const float inset = panel.scaledSize (8.0f);
    return { (float) juce::roundToInt (well.getX() + inset), (float) juce::roundToInt (well.getY() + inset),
             (float) juce::roundToInt (juce::jmax (0.0f, well.getWidth() - panel.scaledSize (16.0f))),
             (float) juce::roundToInt (panel.scaledSize (17.0f)) };
}
} // namespace qlx::detail

//==============================================================================
// The slider values, not the parameters: a value being dragged shows at once.
void QLXGUI::paintWaveform (juce::Graphics& g, juce::Rectangle<float> well) const
{
    using namespace qlx::detail;

    const auto area = waveArea (*this, well);
    const int character = displayCharacter (readRawValue (audioProcessor.rawCharacter, "character"));
    const int bitDepth = displayBitDepth (bitsKnob.getValue());
    const auto instants =
        sampleInstants (displayStepCount (rateKnob.getValue()), displayJitter (jitterKnob.getValue()), character);

    juce::Path reference;
    addReferenceWave (reference, area);
    g.setColour (palette[13].withAlpha ((juce::uint8) 0x30));
    g.strokePath (reference, roundedStroke (scaledSize (1.15f)));

    juce::Path staircase;
    addStaircase (staircase, area, instants, bitDepth);
    g.setColour (palette[10].withAlpha ((juce::uint8) 0x1f));
    g.strokePath (staircase, roundedStroke (scaledSize (4.4f)));
    g.setColour (palette[10].withAlpha ((juce::uint8) 0xfa));
    g.strokePath (staircase, roundedStroke (scaledSize (1.85f)));

    g.setColour (palette[9]);
    drawPanelText (g, displayCharacterName (character), 10.5f, characterNameArea (*this, well),
                   juce::Justification::topRight);
}
