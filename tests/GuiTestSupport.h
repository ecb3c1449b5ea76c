#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace juce
{
// The framework's own message pump step (Linux). Modal loops are off in this build, so
// runDispatchLoopUntil does not exist; this is what it would call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Helpers for the tests that render components or drive real windows.
namespace guitest
{
inline bool hasDisplayVariable()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Pumps messages until the condition holds or the time is up; returns whether it held.
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 3000)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        pumpMessages (5);
    }

    return true;
}

// Sends mouse input through a window's peer, as the windowing system does: the framework
// finds the component under the pointer itself.
struct Pointer
{
    juce::ComponentPeer& peer;
    juce::Component& top;
    juce::int64 time = juce::Time::currentTimeMillis();

    void send (juce::Point<float> windowPosition, bool buttonDown)
    {
        const auto mods =
            buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        time += 20;

        // The framework also polls the system's pointer (menus, fake moves): keep it with the events.
        juce::Desktop::setMousePosition (peer.getComponent().localPointToGlobal (windowPosition).roundToInt());
        juce::ModifierKeys::currentModifiers = mods; // as the windowing system's event handler sets them
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, windowPosition, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
        pumpMessages (5);
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return top.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    void click (juce::Component& c)
    {
        const auto at = centreOf (c);
        send (at, false);
        send (at, true);
        send (at, false);
    }
};

// The window manager maps, places and may resize a window some time after it is shown (later
// on a loaded machine): pointer positions are only taken once the window's screen bounds have
// stayed put for a while.
inline void waitForSettledWindow (juce::Component& window, juce::Component& content)
{
    auto last = window.getScreenBounds();
    auto stableSince = juce::Time::getMillisecondCounter();
    const auto giveUp = stableSince + 5000;

    while (juce::Time::getMillisecondCounter() < giveUp)
    {
        pumpMessages (20);
        const auto now = window.getScreenBounds();

        if (now != last)
        {
            last = now;
            stableSince = juce::Time::getMillisecondCounter();
        }
        else if (content.isShowing() && juce::Time::getMillisecondCounter() - stableSince >= 300)
        {
            return;
        }
    }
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
