/*
 * Opens a connection of its own to the X server and sends fake pointer and key events through the
 * XTEST extension. Every input call checks isAvailable first and does nothing without a display or
 * the extension. Xlib only queues the events until flush syncs with the server.
 */
#include "RealInput.h"

// After our own headers: Xlib's macros (None, KeyPress, Bool ...) would clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace guitest
{
struct RealInput::Connection
{
    // Opened as the object is built; the nullptr name means the DISPLAY environment variable is
    // used, and the pointer is null when no server can be reached.
    Display* display = XOpenDisplay (nullptr);
    bool hasTestExtension = false;

    Connection()
    {
        // The extension's event base, error base and version numbers are not used; only the
        // query's result matters.
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        hasTestExtension =
            display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) == True;
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

RealInput::RealInput() : connection (std::make_unique<Connection>()) {}

RealInput::~RealInput() = default;

bool RealInput::isAvailable() const noexcept { return connection->hasTestExtension; }

void RealInput::moveTo (int x, int y)
{
    // Screen -1 means the screen the pointer is on, and CurrentTime lets the server stamp the
    // event.
    if (isAvailable())
        XTestFakeMotionEvent (connection->display, -1, x, y, CurrentTime);
}

void RealInput::pressButton()
{
    // Button 1 is the primary button; True presses it and False releases it.
    if (isAvailable())
        XTestFakeButtonEvent (connection->display, 1, True, CurrentTime);
}

void RealInput::releaseButton()
{
    if (isAvailable())
        XTestFakeButtonEvent (connection->display, 1, False, CurrentTime);
}

void RealInput::tapReturnKey()
{
    if (! isAvailable())
        return;

    // The keycode that gives Return in the server's current keymap; the press and the release are
    // queued together.
    const auto keyCode = XKeysymToKeycode (connection->display, XK_Return);
    XTestFakeKeyEvent (connection->display, keyCode, True, CurrentTime);
    XTestFakeKeyEvent (connection->display, keyCode, False, CurrentTime);
}

void RealInput::typeText (const char* text)
{
    if (! isAvailable())
        return;

    auto* display = connection->display;
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    for (const char* c = text; *c != 0; ++c)
    {
        const char name[] = { *c, 0 };
        // For letters and digits a one-character string is its own keysym name, so "b" gives XK_b;
        // a space has no such name and takes XK_space. A capital letter maps to the same key as
        // its lowercase one.
        const auto keyCode = XKeysymToKeycode (display, *c == ' ' ? XK_space : XStringToKeysym (name));
        const bool capital = *c >= 'A' && *c <= 'Z';

        // For "A", Shift goes down before the key and comes up after it, so the server sees Shift
        // held while the key is pressed.
        if (capital)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
        XTestFakeKeyEvent (display, keyCode, False, CurrentTime);

        if (capital)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);
    }
}

void RealInput::flush()
{
    // Checks the display rather than isAvailable, so it syncs even without the extension; False
    // keeps any events already queued for this client.
    if (connection->display != nullptr)
        XSync (connection->display, False);
}
} // namespace guitest
