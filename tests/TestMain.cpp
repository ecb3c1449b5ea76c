#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// Every test starts from an empty home folder, so no test sees what another one
// left there (presets, preferences) and the order of tests never matters.
class FreshHomeForEachTest : public ::testing::EmptyTestEventListener
{
public:
    explicit FreshHomeForEachTest (juce::File homeFolder) : home (std::move (homeFolder)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        for (const auto& entry : home.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            entry.deleteRecursively();
    }

private:
    juce::File home;
};
} // namespace

int main (int argc, char** argv)
{
    const auto home = qlxtest::useTemporaryHome ("qlx-test");

    if (home == juce::File())
        return 2;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomeForEachTest (home));
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
