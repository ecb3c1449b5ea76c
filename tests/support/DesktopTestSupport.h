#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// The run loop's own entry points, as the framework's plug-in wrappers use them.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// The message loop and desktop windows, for the tests and the benchmarks that show
// components (no test framework here).
namespace guitest
{
inline bool hasDisplayVariable()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Runs the message loop as a plug-in host's run loop does: every file descriptor's callback
// (the message queue, the X connection) gets its turn each time, not only once the
// descriptor is readable. The X callback then also handles events that a round trip has
// already taken off the socket into Xlib's queue, which would otherwise lie there until
// the next X traffic arrives.
inline void dispatchPendingMessages()
{
    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

// Delivers what the message loop holds (asynchronous clicks, timers, window events) until
// the condition holds or the time is up; says whether the condition held.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        dispatchPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= giveUp)
            return false;

        juce::Thread::sleep (1);
    }
}

inline void pumpMessages (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

// Delivers every message posted so far: the queue keeps its order, so they have all been
// delivered once one posted now is. Says whether that happened in time.
inline bool deliverMessagesPostedSoFar (int timeoutMilliseconds = 10000)
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([delivered] { return *delivered; }, timeoutMilliseconds);
}

// A component shown in a desktop window of its own, as a host shows a plug-in's editor. The
// native window is made only once its size and place are final: one made at the default
// size first can be mapped by a busy window manager at that size.
inline std::unique_ptr<juce::DocumentWindow> showInWindow (juce::Component& content, juce::Point<int> topLeft)
{
    auto window = std::make_unique<juce::DocumentWindow> ("QLX Crumblix", juce::Colours::black, 0, false);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (&content, true);
    window->setTopLeftPosition (topLeft);
    window->addToDesktop();
    window->setVisible (true);
    window->toFront (true);
    return window;
}

// Whether a desktop window holds the keyboard focus: the X server's (its own window or one within
// it, such as a plug-in's embedded view) and the framework's, which follows once it has seen the
// server say so.
inline bool holdsKeyboardFocus (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->isFocused() && juce::Process::isForegroundProcess();
}

// The window manager maps, places, may resize and then focuses a window some time after it is
// shown (later on a loaded machine). The framework's request for the focus, made as the window
// is shown, comes before the window manager has mapped it and is lost; and a window manager that
// is still starting up (slower on a loaded machine) takes the window over without focusing it.
// So the request is repeated until the window has the focus. Positions are only taken once it
// has, and its screen bounds have stayed put for a while. When the time is up, says on stderr
// what was missing.
inline bool waitForSettledWindow (juce::Component& window, juce::Component& content)
{
    constexpr juce::uint32 stableFor = 300, askForFocusEvery = 500;
    auto last = window.getScreenBounds();
    auto stableSince = juce::Time::getMillisecondCounter();
    auto lastFocusRequest = stableSince;

    const bool settled = pumpUntil (
        [&]
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (window.getScreenBounds() != last)
            {
                last = window.getScreenBounds();
                stableSince = now;
                return false;
            }

            if (! holdsKeyboardFocus (window))
            {
                if (now - lastFocusRequest >= askForFocusEvery)
                {
                    window.toFront (true);
                    lastFocusRequest = now;
                }

                return false;
            }

            return content.isShowing() && now - stableSince >= stableFor;
        },
        10000);

    if (! settled)
        std::fprintf (stderr, "the window never settled: showing %s, focused %s, bounds %s still for %u ms\n",
                      content.isShowing() ? "yes" : "no", holdsKeyboardFocus (window) ? "yes" : "no",
                      last.toString().toRawUTF8(), juce::Time::getMillisecondCounter() - stableSince);

    return settled;
}

// The framework takes a window's focus gain only when the server still says the window is
// focused as it reads the event; a window manager that moves the focus to and fro while it
// settles a new window (on a loaded machine) can leave the server's focus on the window and the
// framework's focus outside it. A user's click mends that; here the window asks again for the
// focus until the framework's focus is inside it too.
inline bool waitForFocusInside (juce::Component& window)
{
    constexpr juce::uint32 askForFocusEvery = 500;
    auto lastFocusRequest = juce::Time::getMillisecondCounter();

    return pumpUntil (
        [&]
        {
            if (window.hasKeyboardFocus (true))
                return true;

            if (const auto now = juce::Time::getMillisecondCounter(); now - lastFocusRequest >= askForFocusEvery)
            {
                window.toFront (true);
                lastFocusRequest = now;
            }

            return false;
        },
        10000);
}
} // namespace guitest
