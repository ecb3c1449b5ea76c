#include "WindowManager.h"

#include <chrono>
#include <cstdio>
#include <thread>

// After our own headers: Xlib's macros (None, Bool ...) would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace guitest
{
namespace
{
// The window a window manager names on a window's _NET_SUPPORTING_WM_CHECK, or 0.
Window supportingWindowNamedOn (Display* display, Window window)
{
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window named = 0;

    if (XGetWindowProperty (display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
            == Success
        && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*> (data);

    if (data != nullptr)
        XFree (data);

    return named;
}

// A window manager that runs names a window of its own on the root window, and that window
// names itself (a stale name left by one that quit does not).
bool windowManagerRuns (Display* display)
{
    int (*previous) (Display*, XErrorEvent*) = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    const auto named = supportingWindowNamedOn (display, DefaultRootWindow (display));
    const bool runs = named != 0 && supportingWindowNamedOn (display, named) == named;
    XSync (display, False);
    XSetErrorHandler (previous);
    return runs;
}

// Errors the X server reports for a request that lost a race, most often one about a window the
// window manager has just destroyed (a frame, say): the test programs carry on and say so, as
// plug-in hosts do. Xlib's default would end the program in the middle of a test.
int reportAndCarryOn (Display* display, XErrorEvent* error)
{
    char text[160] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error carried on: %s (request %d, resource 0x%lx)\n", text, (int) error->request_code,
                  error->resourceid);
    return 0;
}

// Set before the framework opens its display, for every program that shows windows.
[[maybe_unused]] const auto defaultErrorHandler = XSetErrorHandler (reportAndCarryOn);
} // namespace

bool waitForWindowManager (int timeoutMilliseconds)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    bool runs = windowManagerRuns (display);

    while (! runs && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        runs = windowManagerRuns (display);
    }

    XCloseDisplay (display);
    return runs;
}
} // namespace guitest
