#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace
{
// A real assertion inside the framework's own code: a FIFO of no capacity.
void raiseAnAssertion() { juce::AbstractFifo fifo (0); }
} // namespace

TEST (JuceAssertions, FailTheTestThatRaisesThem)
{
    EXPECT_NONFATAL_FAILURE (raiseAnAssertion(), "JUCE Assertion failure in juce_AbstractFifo.cpp");
}

TEST (JuceAssertions, FailTheTestWhenRaisedOnAnotherThread)
{
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (std::thread (raiseAnAssertion).join(),
                                            "JUCE Assertion failure in juce_AbstractFifo.cpp");
}

// The cases below pass as tests but must fail their program; they run only through the ctest
// cases that expect exactly that (tests/harness/CMakeLists.txt).

namespace
{
struct AssertsWhenDeleted : juce::DeletedAtShutdown
{
    ~AssertsWhenDeleted() override { raiseAnAssertion(); }
};

struct AssertsWhenDestroyed
{
    ~AssertsWhenDestroyed() { raiseAnAssertion(); }
};
} // namespace

TEST (JuceAssertionsOutsideTests, DISABLED_RaisedAtTheFrameworksShutdown) { new AssertsWhenDeleted(); }

TEST (JuceAssertionsOutsideTests, DISABLED_RaisedInStaticDestruction)
{
    [[maybe_unused]] static AssertsWhenDestroyed destroyedAfterMain;
}
