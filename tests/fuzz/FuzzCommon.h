#pragma once

#include "PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, which each target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace qlxfuzz
{
// Points HOME at a fresh temporary folder and starts JUCE once per process.
void initialise();

// Aborts (a finding for the fuzzer) unless every parameter is finite and in range,
// no transaction is left open and processing is not left suspended.
void checkSane (QLXAudioProcessor& p);

[[noreturn]] void fail (const char* what);
} // namespace qlxfuzz
