#pragma once

// How often the control panel polls its parameters. It lives on its own so that the
// panel does not depend on the menu bar; the menu bar names it as MenuBar::ResolutionMode.
enum class ResolutionMode : int {
    standard = 0, // 24 Hz
    low = 1,      // 12 Hz
    medium = 2,   // 20 Hz
    high = 3      // 30 Hz
};
