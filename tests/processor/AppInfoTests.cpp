/*
 * Checks the fixed facts held in AppInfo and that AppData::fillFrom copies each of them. It also
 * checks that the preset manager derives its base and preset folders from that data without
 * creating them, and that a processor passes its own AppInfo to its AppData and to its preset
 * manager.
 */
#include "AppData.h"
#include "PresetManager.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (AppInfo, HoldsTheProductFacts)
{
    AppInfo info;
    EXPECT_EQ (info.shortName, "QLX");
    EXPECT_EQ (info.version, "1.0.0");
    EXPECT_EQ (info.makerNameNoSpace, "CorvaneAudio");
    EXPECT_EQ (info.screenFraction, 0.74f);
    EXPECT_EQ (info.menuBarFraction, 0.08f);
    EXPECT_EQ (info.minWidth, 500.0f);
    EXPECT_EQ (info.maxWidth, 1600.0f);

    // The nearest float to 1.226667, not the float quotient 92/75.
    uint32_t bits = 0;
    std::memcpy (&bits, &info.aspectRatio, sizeof (bits));
    // Comparing the bit pattern pins the exact stored float rather than anything that merely
    // compares equal after conversion.
    EXPECT_EQ (bits, 0x3F9D036Du);
    EXPECT_EQ (info.aspectRatio, 1.226667f);
    EXPECT_NE (info.aspectRatio, 92.0f / 75.0f);
}

TEST (AppInfo, AppDataCopiesEveryField)
{
    AppInfo info;
    AppData data;
    // AppData starts apart from AppInfo and only matches it after this call.
    data.fillFrom (info);

    EXPECT_EQ (data.shortName, info.shortName);
    EXPECT_EQ (data.version, info.version);
    EXPECT_EQ (data.makerNameNoSpace, info.makerNameNoSpace);
    EXPECT_EQ (data.screenFraction, info.screenFraction);
    EXPECT_EQ (data.aspectRatio, info.aspectRatio);
    EXPECT_EQ (data.menuBarFraction, info.menuBarFraction);
    EXPECT_EQ (data.minWidth, info.minWidth);
    EXPECT_EQ (data.maxWidth, info.maxWidth);
}

TEST (AppInfo, DataFolderIsBuiltUnderHomeAndNotCreated)
{
    PresetManager manager;
    AppInfo info;
    manager.appData.fillFrom (info);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Built from the home folder, the maker name, the short name and the version, in that order.
    const auto expected = home.getFullPathName() + "/Library/Application Support/CorvaneAudio/QLX/version_1.0.0";

    EXPECT_EQ (manager.getBaseDirectory().getFullPathName(), expected);
    EXPECT_EQ (manager.getPresetsDirectory().getFullPathName(), expected + "/Presets");
    // Only building the paths must not touch the disk. The check assumes the folder is not already
    // present on the machine running the tests.
    EXPECT_FALSE (manager.getBaseDirectory().exists());
}

#include "ProcessorTestAccess.h"

TEST (AppInfo, ProcessorFillsItsAppDataFromItsAppInfo)
{
    QLXAudioProcessor p;
    // The test access class reads the processor's own members, which the processor does not
    // expose.
    const auto& info = QLXAudioProcessorTestAccess::appInfo (p);
    const auto& data = QLXAudioProcessorTestAccess::appData (p);

    EXPECT_EQ (data.shortName, info.shortName);
    EXPECT_EQ (data.version, info.version);
    EXPECT_EQ (data.makerNameNoSpace, info.makerNameNoSpace);
    EXPECT_EQ (data.aspectRatio, info.aspectRatio);
    EXPECT_EQ (data.maxWidth, info.maxWidth);
    // The preset manager inside the processor receives the data too, not just the processor's
    // AppData.
    EXPECT_EQ (QLXAudioProcessorTestAccess::presetManager (p).appData.shortName, "QLX");
}
