#include <gtest/gtest.h>

#include <limits>

// Each case makes one kind of report that the sanitizers in the test build must turn into a
// failed program. They run only through the ctest cases that expect exactly that
// (tests/harness/CMakeLists.txt), and only in a build with the sanitizers.

TEST (SanitizerReports, DISABLED_UndefinedBehaviour)
{
    volatile int largest = std::numeric_limits<int>::max();
    const int overflowed = largest + 1;
    EXPECT_NE (overflowed, largest);
}

TEST (SanitizerReports, DISABLED_MemoryError)
{
    auto* bytes = new char[4] {};
    volatile int pastTheEnd = 4;
    const char read = bytes[pastTheEnd];
    delete[] bytes;
    EXPECT_EQ (read, 0);
}

TEST (SanitizerReports, DISABLED_Leak)
{
    int* volatile leaked = new int[16];
    leaked = nullptr;
    EXPECT_EQ (leaked, nullptr);
}
