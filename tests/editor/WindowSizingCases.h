#pragma once

#include "WindowSizing.h"

#include <array>
#include <optional>
#include <vector>

// Window sizes worked out by hand for display user areas, with the product metrics; shared by
// the arithmetic tests and the tests on real Xvfb screens of those sizes.
namespace editortest
{
using OptionalSize = std::optional<detail::WindowSize>;

struct DisplayCase
{
    int width, height;
    std::optional<detail::WindowLimits> limits;
    std::array<OptionalSize, 5> defaults; // 50 %, 75 %, 100 %, 125 %, 150 %
};

struct SavedSizeCase
{
    int displayWidth, displayHeight;
    float savedWidth, savedHeight;
    detail::WindowSize opensAt;
};

inline const std::vector<DisplayCase>& displayCases()
{
    static const std::vector<DisplayCase> cases {
        { 1920,
          1055,
          detail::WindowLimits { 500, 408, 1600, 1304 },
          { { { { 500, 408 } }, { { 719, 586 } }, { { 958, 781 } }, { { 1198, 977 } }, { { 1294, 1055 } } } } },
        { 2560, 1415, std::nullopt, { { {}, {}, { { 1284, 1047 } }, { { 1600, 1304 } }, { { 1441, 1175 } } } } },
        { 3840,
          2135,
          std::nullopt,
          { { { { 800, 652 } }, { { 1200, 978 } }, { { 1600, 1304 } }, { { 1600, 1304 } }, { { 1600, 1304 } } } } },
        { 1024, 743, std::nullopt, { { {}, {}, { { 675, 550 } }, {}, { { 912, 743 } } } } },
        // Lower than the minimum height: the default stays below the limits.
        { 1200,
          300,
          std::nullopt,
          { { { { 368, 300 } }, { { 368, 300 } }, { { 368, 300 } }, { { 368, 300 } }, { { 368, 300 } } } } },
        // Narrower than the minimum width: one fixed size.
        { 450,
          700,
          detail::WindowLimits { 450, 367, 450, 367 },
          { { { { 450, 367 } }, { { 450, 367 } }, { { 450, 367 } }, { { 450, 367 } }, { { 450, 367 } } } } },
        { 1440, 900, detail::WindowLimits { 500, 408, 1440, 1174 }, {} },
    };
    return cases;
}

inline const std::vector<SavedSizeCase>& savedSizeCases()
{
    static const std::vector<SavedSizeCase> cases {
        { 1440, 900, 1800.0f, 1400.0f, { 1440, 1174 } }, // each axis limited, stored values untouched
        { 1920, 1055, 1000.0f, 300.0f, { 1000, 408 } },  // the aspect ratio is not restored
        { 1920, 1055, 1000.5f, 815.5f, { 1000, 816 } },  // halves to even
    };
    return cases;
}
} // namespace editortest
