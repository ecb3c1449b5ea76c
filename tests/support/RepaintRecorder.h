#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace guitest
{
// Records what a component is asked to repaint, for tests and benchmarks alike. repaint()
// reaches an attached cached image through invalidate / invalidateAll before anything else
// happens.
struct RepaintRecorder : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    int wholeRepaints = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholeRepaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    bool nothingRecorded() const { return areas.empty() && wholeRepaints == 0; }
    void clear()
    {
        areas.clear();
        wholeRepaints = 0;
    }
};

inline RepaintRecorder& attachRecorder (juce::Component& c)
{
    auto* recorder = new RepaintRecorder();
    c.setCachedComponentImage (recorder);
    return *recorder;
}
} // namespace guitest
