#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

// The window manager maps, places, may resize and then focuses a window some time after it
// is shown (later on a loaded machine). Positions are only taken once the window has the
// keyboard focus and its screen bounds have stayed put for a while.
inline bool waitForSettledWindow (juce::Component& window, juce::Component& content)
{
    auto last = window.getScreenBounds();
    auto stableSince = juce::Time::getMillisecondCounter();

    return pumpUntil (
        [&]
        {
            const auto now = window.getScreenBounds();

            if (now != last)
            {
                last = now;
                stableSince = juce::Time::getMillisecondCounter();
                return false;
            }

            return content.isShowing() && juce::Process::isForegroundProcess()
                   && juce::Time::getMillisecondCounter() - stableSince >= 300;
        },
        10000);
}
} // namespace guitest
