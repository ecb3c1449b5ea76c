// Arbitrary bytes as a host state block. The first input byte picks whether the
// rest is taken as it stands or wrapped in a valid "VC2!" header, so the XML
// parser and the restore get most of the effort.

#include "FuzzCommon.h"
#include "TestHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qlxfuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;

    juce::MemoryBlock block;

    if ((data[0] & 1) != 0)
        block = qlxtest::blockWithBytes (std::string (reinterpret_cast<const char*> (data + 1), size - 1));
    else
        block.append (data + 1, size - 1);

    QLXAudioProcessor p;
    p.beginUndoTransaction ("Edit Drive");
    p.setParamValueFromUI ("drive", 5.0f);
    p.commitUndoTransactionIfNeeded();

    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    qlxfuzz::checkSane (p);

    // Whatever was accepted saves and restores to the same block.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    QLXAudioProcessor q;
    q.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    qlxfuzz::checkSane (q);

    juce::MemoryBlock again;
    q.getStateInformation (again);

    if (again != saved)
    {
        std::fprintf (stderr, "saved: %s\nagain: %s\n", static_cast<const char*> (saved.getData()) + 8,
                      static_cast<const char*> (again.getData()) + 8);
        qlxfuzz::fail ("saved block does not round-trip");
    }

    // Undo and redo over the restored tree.
    q.beginUndoTransaction ("Edit Bits");
    q.setParamValueFromUI ("bits", 3.0f);
    q.commitUndoTransactionIfNeeded();
    q.performUndo();
    q.performRedo();
    qlxfuzz::checkSane (q);

    return 0;
}
