#include "AssertionFailures.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
// Made before every other static object of the program and destroyed after all of them, so
// that it hears the assertions of start-up and of static destruction too.
qlxtest::AssertionFailures assertionFailures __attribute__ ((init_priority (101)));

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

int runTests (int argc, char** argv, const juce::File& home)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append (assertionFailures.makeTestListener().release()); // first in, last out: around the others
    listeners.Append (new FreshHomeForEachTest (home));
    return RUN_ALL_TESTS();
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = qlxtest::useTemporaryHome ("qlx-test");

    if (home == juce::File())
        return 2;

    auto result = runTests (argc, argv, home);
    home.deleteRecursively();

    if (const auto outside = assertionFailures.raisedOutsideTests(); outside > 0)
    {
        std::fprintf (stderr, "the program fails: %d JUCE assertion(s) raised while no test was running\n", outside);
        result = 1;
    }

    assertionFailures.mainHasEnded();
    return result;
}
