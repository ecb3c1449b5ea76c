#pragma once

#include "RealInput.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

// The run loop's own entry points, as the framework's plug-in wrappers use them.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// Helpers for the tests that render components or drive real windows.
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

// Gestures of the real pointer on the screen, through the X server (see RealInput). Each
// gesture goes to the server as one batch and returns once the toolkit has seen all of it.
struct Pointer
{
    RealInput& input;

    static juce::Point<int> centreOf (juce::Component& c)
    {
        return c.localPointToGlobal (c.getLocalBounds().getCentre());
    }

    void click (juce::Point<int> at)
    {
        moveTo (at);
        input.pressButton();
        input.releaseButton();
        waitUntilSeen (at);
    }

    void click (juce::Component& c) { click (centreOf (c)); }

    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        moveTo (from);
        input.pressButton();

        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * step / steps);

        input.releaseButton();
        waitUntilSeen (to);
    }

    void hover (juce::Point<int> at)
    {
        moveTo (at);
        input.flush();
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const bool seen = pumpUntil ([&] { return mouse.getScreenPosition().roundToInt() == at; }, 10000);
        ASSERT_TRUE (seen) << "the window never saw the pointer arrive at " << at.toString();
    }

    // Out of the way: a window that opens under the pointer gets crossing events for it.
    void park()
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        moveTo (screen.getBottomRight() - juce::Point<int> (1, 1));
        input.flush();
    }

private:
    void moveTo (juce::Point<int> logical)
    {
        const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical);
        input.moveTo (physical.x, physical.y);
    }

    // The toolkit has seen a gesture once it counted its press, the button is up again and
    // the pointer rests where the gesture ended.
    void waitUntilSeen (juce::Point<int> end)
    {
        auto& desktop = juce::Desktop::getInstance();
        auto mouse = desktop.getMainMouseSource();
        const int pressesBefore = desktop.getMouseButtonClickCounter();

        input.flush();
        const bool seen = pumpUntil (
            [&]
            {
                return desktop.getMouseButtonClickCounter() > pressesBefore && ! mouse.isDragging()
                       && mouse.getScreenPosition().roundToInt() == end;
            },
            10000);

        ASSERT_TRUE (seen) << "the window never saw the gesture end at " << end.toString();
    }
};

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

// Rendered images land in the build's test-artifacts folder for a person to look at.
inline juce::File artefactsFolder()
{
#ifdef QLX_TEST_ARTIFACTS_DIR
    juce::File folder (QLX_TEST_ARTIFACTS_DIR);
#else
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qlx-test-artifacts");
#endif
    folder.createDirectory();
    return folder;
}

inline void saveArtefact (const juce::Image& image, const juce::String& name)
{
    auto file = artefactsFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace guitest
