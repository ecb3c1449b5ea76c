#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace qlxtest
{
// Makes every JUCE assertion a failure. The test build has JUCE hand each failed jassert to the
// current logger as one line (JUCE_LOG_ASSERTIONS); this logger, current for the test program's
// whole life, fails the test that runs when the line arrives, from whichever thread it was
// raised. With no test running (start-up, JUCE's shutdown) the program fails at its end; after
// main has returned (static destruction, where JUCE reports leaked objects) it ends at once with
// a failure. Other lines go where JUCE would have written them.
class AssertionFailures final : public juce::Logger
{
public:
    AssertionFailures() { juce::Logger::setCurrentLogger (this); }
    ~AssertionFailures() override { juce::Logger::setCurrentLogger (nullptr); }

    // Tells the logger when a test runs; the test framework owns it.
    std::unique_ptr<::testing::TestEventListener> makeTestListener() { return std::make_unique<Listener> (*this); }

    int raisedOutsideTests() const noexcept { return outsideTests.load(); }

    // From here on only the exit status is left to fail.
    void mainHasEnded()
    {
        const std::scoped_lock lock (mutex);
        afterMain = true;
    }

private:
    struct Listener : ::testing::EmptyTestEventListener
    {
        explicit Listener (AssertionFailures& f) : failures (f) {}
        void OnTestStart (const ::testing::TestInfo&) override { failures.setTestRunning (true); }
        void OnTestEnd (const ::testing::TestInfo&) override { failures.setTestRunning (false); }
        AssertionFailures& failures;
    };

    // Under the same lock as every report: a line from another thread is either inside the
    // test's own result or outside every test, never lost in between.
    void setTestRunning (bool running)
    {
        const std::scoped_lock lock (mutex);
        testRunning = running;
    }

    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("JUCE Assertion failure"))
        {
            juce::Logger::outputDebugString (message);
            return;
        }

        const std::scoped_lock lock (mutex);

        if (testRunning)
        {
            ADD_FAILURE() << message;
            return;
        }

        ++outsideTests;
        std::fprintf (stderr, "%s, raised while no test was running\n", message.toRawUTF8());

        if (afterMain)
        {
            std::fprintf (stderr, "the program fails: an assertion after its tests had ended\n");
            std::fflush (nullptr);
            std::_Exit (1);
        }
    }

    std::mutex mutex;
    bool testRunning = false;
    bool afterMain = false;
    std::atomic<int> outsideTests { 0 };
};
} // namespace qlxtest
