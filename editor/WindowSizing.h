#pragma once

#include "AppData.h"

#include <juce_graphics/juce_graphics.h>

// The window-size arithmetic of the editor, kept apart from any display so that every case
// can be worked out and checked without one.
namespace detail
{
struct WindowSize
{
    int width = 0;
    int height = 0;

    bool operator== (const WindowSize& other) const noexcept { return width == other.width && height == other.height; }
    bool operator!= (const WindowSize& other) const noexcept { return ! operator== (other); }
};

struct WindowLimits
{
    int minWidth = 1;
    int minHeight = 1;
    int maxWidth = 1;
    int maxHeight = 1;
};

// What the editor opens at when the system reports no display at all.
constexpr WindowSize fallbackWindowSize { 1136, 800 };

// The editor's aspect ratio, never so small that a height would explode.
double windowAspect (const AppData& metrics) noexcept;

// Resize limits on a display whose user area is displayWidth pixels wide.
WindowLimits windowLimits (const AppData& metrics, int displayWidth) noexcept;

// Resize limits from the product metrics alone, for when there is no display to fit.
WindowLimits windowLimitsWithoutDisplay (const AppData& metrics) noexcept;

// The default window for a display user area and a window scale (1.0 for 100 %).
WindowSize defaultWindowSize (const AppData& metrics, juce::Rectangle<int> displayUserArea, double scale) noexcept;

// A saved size rounded (halves to even) and limited per axis; the aspect ratio is not imposed.
WindowSize limitSavedSize (const WindowLimits& limits, float savedWidth, float savedHeight) noexcept;

// Height of the menu bar strip in an editor of the given height.
int menuBarHeight (const AppData& metrics, int editorHeight) noexcept;

// Sizes below the minimum are laid out but never remembered.
bool isBelowMinimumSize (const AppData& metrics, int width, int height) noexcept;
} // namespace detail
