#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace qlxtest
{
// Presets and preferences live under $HOME: test, benchmark and fuzz programs point it at
// a fresh folder of their own before the framework starts, so the user's own are never
// touched. Returns the folder, or an invalid File when none could be made.
inline juce::File useTemporaryHome (const char* prefix)
{
    std::string folderTemplate = std::string ("/tmp/") + prefix + "-home-XXXXXX";

    if (mkdtemp (folderTemplate.data()) == nullptr)
        return {};

    setenv ("HOME", folderTemplate.c_str(), 1);
    return juce::File (folderTemplate);
}
} // namespace qlxtest
