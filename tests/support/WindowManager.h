#pragma once

namespace guitest
{
// Waits until a window manager runs on the X display (it announces itself on the root window,
// as window managers do); says whether one did. A window shown before it runs is never placed,
// focused or given a frame.
bool waitForWindowManager (int timeoutMilliseconds = 10000);
} // namespace guitest
