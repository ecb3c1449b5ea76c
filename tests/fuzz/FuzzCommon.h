#pragma once

#include "PluginProcessor.h"

namespace qlxfuzz
{
// Points HOME at a fresh temporary folder and starts JUCE once per process.
void initialise();

// Aborts (a finding for the fuzzer) unless every parameter is finite and in range,
// no transaction is left open and processing is not left suspended.
void checkSane (QLXAudioProcessor& p);

[[noreturn]] void fail (const char* what);
} // namespace qlxfuzz
