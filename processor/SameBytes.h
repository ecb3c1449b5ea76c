#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Byte-for-byte equality of two blocks. The framework's own comparison hands memcmp two null
// pointers when both blocks are empty, which is undefined.
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
