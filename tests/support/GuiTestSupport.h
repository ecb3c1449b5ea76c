#pragma once

#include "DesktopTestSupport.h"
#include "RealInput.h"
#include "WindowManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for the tests that render components or drive real windows.
namespace guitest
{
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
