#pragma once

#include <cmath>

namespace detail
{
// Nearest integer with halves away from zero (juce::roundToInt sends halves to the even neighbour;
// the editor's geometry uses each where it is meant).
inline int roundHalfAway (float value) noexcept { return (int) std::lround (value); }
inline int roundHalfAway (double value) noexcept { return (int) std::lround (value); }
} // namespace detail
