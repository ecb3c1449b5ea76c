#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    // Presets and preferences live under $HOME: never let a test touch the real one.
    char homeTemplate[] = "/tmp/qlx-test-home-XXXXXX";

    if (mkdtemp (homeTemplate) == nullptr)
        return 2;

    setenv ("HOME", homeTemplate, 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    juce::File (homeTemplate).deleteRecursively();
    return result;
}
