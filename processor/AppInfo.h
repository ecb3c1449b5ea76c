#pragma once

#include <juce_core/juce_core.h>

// Fixed product facts; every holder builds its own and never changes it.
class AppInfo
{
public:
    AppInfo();

    juce::String shortName;
    juce::String version;
    juce::String makerNameNoSpace;
    float screenFraction;
    float aspectRatio;
    float menuBarFraction;
    float minWidth;
    float maxWidth;
};
