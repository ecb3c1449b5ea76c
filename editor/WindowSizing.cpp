/*
 * Works out the editor window's resize limits and default size from the product metrics in AppData
 * and a display's user area. limitsForWidthCap caps the metric widths by the display width and
 * derives both heights from those widths through windowAspect, so the limits keep the aspect
 * ratio. defaultWindowSize fits a share of the display height into those limits, applies the
 * window scale, then shrinks the result until its height fits the display. isBelowMinimumSize
 * checks against the metric minimum alone, with no display cap.
 */
#include "WindowSizing.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace detail
{
namespace
{
using detail::roundHalfAway;

WindowLimits limitsForWidthCap (const AppData& metrics, int widthCap) noexcept
{
    const auto aspect = windowAspect (metrics);

    WindowLimits limits;
    limits.maxWidth = std::max (1, std::min (roundHalfAway (metrics.maxWidth), widthCap));
    // minWidth is clamped to maxWidth, so a display narrower than the metric minimum still gives
    // minWidth <= maxWidth.
    limits.minWidth = std::max (1, std::min (roundHalfAway (metrics.minWidth), limits.maxWidth));
    limits.minHeight = std::max (1, roundHalfAway (limits.minWidth / aspect));
    limits.maxHeight = std::max (limits.minHeight, roundHalfAway (limits.maxWidth / aspect));
    return limits;
}
} // namespace

double windowAspect (const AppData& metrics) noexcept { return std::max ((double) metrics.aspectRatio, 0.1); }

WindowLimits windowLimits (const AppData& metrics, int displayWidth) noexcept
{
    return limitsForWidthCap (metrics, displayWidth);
}

WindowLimits windowLimitsWithoutDisplay (const AppData& metrics) noexcept
{
    // With an int-max cap, only the metric maxWidth bounds the width.
    return limitsForWidthCap (metrics, std::numeric_limits<int>::max());
}

WindowSize defaultWindowSize (const AppData& metrics, juce::Rectangle<int> displayUserArea, double scale) noexcept
{
    const int W = displayUserArea.getWidth();
    const int H = displayUserArea.getHeight();
    const auto aspect = windowAspect (metrics);
    const auto limits = windowLimits (metrics, W);
    const auto limitWidth = [&] (int w) { return juce::jlimit (limits.minWidth, limits.maxWidth, w); };

    // A share of the display's height, fitted into the width limits and onto the display.
    const float fraction = juce::jlimit (0.1f, 1.0f, metrics.screenFraction);
    const int h0 = std::max (1, roundHalfAway ((float) H * fraction));
    const int w0 = std::max (1, roundHalfAway (h0 * aspect));
    int w1 = limitWidth (w0);
    int h1 = std::max (1, roundHalfAway (w1 / aspect));

    // Reached when the width minimum forces a window taller than the display; the width is then
    // refitted to the full height.
    if (h1 > H)
    {
        w1 = std::max (1, std::min (W, roundHalfAway (H * aspect)));
        h1 = H;
    }

    // Scaled, then shrunk as a whole when the scaled height would not fit on the display.
    const int sw = std::max (1, roundHalfAway (w1 * scale));
    const int sh = std::max (1, roundHalfAway (h1 * scale));
    const int cw = limitWidth (sw);
    // Example with aspect 1.5, H = 1000, w1 = 750, h1 = 500 and scale 2.5: sh = 1250 gives k =
    // 0.8, so cw = 1875 (if the limits allow it) becomes 1500 and the height becomes 1000.
    const double k = std::min ((double) H / sh, 1.0);
    int w2 = limitWidth (std::max (1, roundHalfAway (cw * k)));
    int h2 = std::max (1, roundHalfAway (w2 / aspect));

    if (h2 > H)
    {
        w2 = std::max (1, std::min (limits.maxWidth, roundHalfAway (H * aspect)));
        h2 = H;
    }

    return { w2, h2 };
}

WindowSize limitSavedSize (const WindowLimits& limits, float savedWidth, float savedHeight) noexcept
{
    return { juce::jlimit (limits.minWidth, limits.maxWidth, juce::roundToInt (savedWidth)),
             juce::jlimit (limits.minHeight, limits.maxHeight, juce::roundToInt (savedHeight)) };
}

int menuBarHeight (const AppData& metrics, int editorHeight) noexcept
{
    return roundHalfAway ((float) editorHeight * metrics.menuBarFraction);
}

bool isBelowMinimumSize (const AppData& metrics, int width, int height) noexcept
{
    const int minWidth = juce::roundToInt (metrics.minWidth);

    if (width < minWidth)
        return true;

    // The minimum height follows the minimum width through the aspect ratio, as in the limits.
    const int minHeight = roundHalfAway (minWidth / windowAspect (metrics));
    return height < std::max (1, minHeight);
}
} // namespace detail
