// Arbitrary text as a user preset file, loaded, undone and redone.

#include "FuzzCommon.h"

#include "ProcessorTestAccess.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qlxfuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped; returning 0 does not count as a finding.
    if (size > (1u << 20))
        return 0;

    // A fresh processor for each input keeps state from carrying between inputs.
    QLXAudioProcessor p;
    auto& manager = QLXAudioProcessorTestAccess::presetManager (p);

    const auto folder = manager.getPresetsDirectory();
    folder.createDirectory();

    const auto file = folder.getChildFile ("Fuzz.xml");

    if (! file.replaceWithData (data, size))
        qlxfuzz::fail ("cannot write the preset file");

    // A file the loader rejects must still leave the processor sane with no transaction open; only
    // an accepted one goes on to the later checks.
    const bool loaded = p.loadUserPreset ("Fuzz");
    qlxfuzz::checkSane (p);

    if (QLXAudioProcessorTestAccess::undoTransactionOpen (p))
        qlxfuzz::fail ("transaction left open");

    if (loaded)
    {
        if (p.getCurrentPresetName() != "Fuzz" || ! p.isCurrentPresetUser())
            qlxfuzz::fail ("loaded preset is not current");

        p.performUndo();
        qlxfuzz::checkSane (p);
        p.performRedo();
        qlxfuzz::checkSane (p);

        // What was loaded saves again, and that file loads to the same parameters.
        if (! p.saveUserPreset ("Fuzz Again"))
            qlxfuzz::fail ("cannot save after a load");

        const auto saved = p.valueTreeState.copyState();
        // Applying a factory preset in between means the values compared below come from reloading
        // Fuzz Again, not from the first load.
        p.applyFactoryPreset ("Total Data Loss");

        if (! p.loadUserPreset ("Fuzz Again"))
            qlxfuzz::fail ("a saved preset does not load");

        for (auto* parameter : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            // The store reads the last child that carries the ID.
            juce::ValueTree child;

            for (const auto& c : saved)
                if (c.getProperty ("id").toString() == ranged->paramID)
                    child = c;

            // The tree holds plain values, so the current normalised value is converted back
            // before the two are compared within 0.001.
            if (std::abs (static_cast<float> (child.getProperty ("value"))
                          - ranged->convertFrom0to1 (ranged->getValue()))
                > 1.0e-3f)
                qlxfuzz::fail ("a saved preset loads other values");
        }

        qlxfuzz::checkSane (p);
    }

    return 0;
}
