// Arbitrary text as a user preset file, loaded, undone and redone.

#include "FuzzCommon.h"

#include "../processor/ProcessorTestAccess.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qlxfuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;

    QLXAudioProcessor p;
    auto& manager = QLXAudioProcessorTestAccess::presetManager (p);

    const auto folder = manager.getPresetsDirectory();
    folder.createDirectory();

    const auto file = folder.getChildFile ("Fuzz.xml");

    if (! file.replaceWithData (data, size))
        qlxfuzz::fail ("cannot write the preset file");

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

        // What was loaded saves again.
        if (! p.saveUserPreset ("Fuzz Again"))
            qlxfuzz::fail ("cannot save after a load");
    }

    return 0;
}
