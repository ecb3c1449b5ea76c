#pragma once

#include <memory>

namespace guitest
{
// The X server's own pointer and keyboard, driven through its XTEST extension. Input made
// this way reaches a window as a user's does: through the server, the window manager and
// the toolkit's event handling, with one pointer position and one button state that all of
// them agree on. (Mouse events handed to a window's peer by hand bypass the server: the
// real pointer then sits elsewhere with no button held, and the next crossing event that
// the window manager causes ends the hand-made press at the real pointer's place.)
//
// Each call queues one event; flush() hands the queue to the server and waits until the
// server has taken it. Events queued together reach the server together, so a click's
// press and release carry the same time stamp however loaded the machine is.
class RealInput
{
public:
    RealInput();
    ~RealInput();

    // False without an X display or without the XTEST extension.
    bool isAvailable() const noexcept;

    // Positions in physical screen pixels.
    void moveTo (int x, int y);
    void pressButton();
    void releaseButton();
    void tapReturnKey();

    // Types ASCII letters, digits and spaces as keys of a US layout (capitals with Shift).
    void typeText (const char* text);
    void flush();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace guitest
