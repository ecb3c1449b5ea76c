/*
 * Helpers shared by the fuzz targets. fail prints the broken check and aborts, which libFuzzer
 * records as a finding for the current input. initialise runs its body once per process: it points
 * HOME at a temporary folder and then starts JUCE. checkSane inspects a processor after an input
 * has been applied.
 */
#include "FuzzCommon.h"
#include "ProcessorTestAccess.h"
#include "TemporaryHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qlxfuzz
{
void fail (const char* what)
{
    std::fprintf (stderr, "qlx fuzz check failed: %s\n", what);
    std::abort();
}

void initialise()
{
    // Never shut down: JUCE's own statics may be gone by the time a static
    // owner would run its destructor at exit.
    static juce::ScopedJuceInitialiser_GUI* juceInit = nullptr;

    if (juceInit != nullptr)
        return;

    // An empty File is the helper's failure result; fuzzing without the temporary home is refused.
    if (qlxtest::useTemporaryHome ("qlx-fuzz") == juce::File())
        fail ("no temporary home");
    juceInit = new juce::ScopedJuceInitialiser_GUI();
}

void checkSane (QLXAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        // getValue is the normalised value, so 0..1 is the whole legal range; a NaN fails the
        // isfinite test first.
        const auto v = parameter->getValue();

        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            fail ("parameter value out of range");
    }

    // Raw values are in plain units with ranges of their own, so only finiteness is checked.
    for (auto* raw : { p.rawPower, p.rawCharacter, p.rawBits, p.rawRate, p.rawJitter, p.rawAlias, p.rawDrive,
                       p.rawNoise, p.rawQuantize, p.rawDither, p.rawMix, p.rawOutput })
        if (! std::isfinite (raw->load()))
            fail ("raw parameter value not finite");

    if (! std::isfinite (p.uiSavedWindowWidth.load()) || ! std::isfinite (p.uiSavedWindowHeight.load()))
        fail ("saved window size not finite");

    if (p.isSuspended())
        fail ("processing left suspended");

    if (QLXAudioProcessorTestAccess::undoTransactionOpen (p))
        fail ("undo transaction left open");
}
} // namespace qlxfuzz
