#include "GuiTestSupport.h"

#include <gtest/gtest.h>

// After our own headers: Xlib's macros (None, Bool ...) would clash with them.
#include <X11/Xlib.h>

// An X error, as a request that loses a race with the window manager gets one: the program
// reports it and carries on (Xlib's default ends the program then and there).
TEST (XErrors, AreReportedAndTheProgramCarriesOn)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    // A window that no longer exists: one made and destroyed again.
    const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, gone);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (display, gone, &root, &parent, &children, &count), 0) << "the window still exists";
    XSync (display, False);
    XCloseDisplay (display);
}
