#pragma once

#include "AppInfo.h"

// Working copy of the product facts that components pass around by value.
class AppData
{
public:
    void fillFrom (const AppInfo& info);

    juce::String shortName;
    juce::String version;
    juce::String makerNameNoSpace;
    float screenFraction = 0.0f;
    float aspectRatio = 0.0f;
    float menuBarFraction = 0.0f;
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
};
