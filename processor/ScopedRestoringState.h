#pragma once

#include <atomic>

// Raises the processor's restoring flag for as long as it lives, so the parameter
// changes made while a state or preset is applied leave the modified mark alone.
// On leaving it clears the flag, or puts back what it was (for a restore that may
// run inside another one, such as an undo step's).
class ScopedRestoringState
{
public:
    enum class Afterwards { clear, putBack };

    explicit ScopedRestoringState (std::atomic<bool>& restoringFlag, Afterwards afterwards = Afterwards::clear)
        : flag (restoringFlag),
          valueAfterwards (flag.exchange (true) && afterwards == Afterwards::putBack)
    {}

    ~ScopedRestoringState() { flag = valueAfterwards; }

    ScopedRestoringState (const ScopedRestoringState&) = delete;
    ScopedRestoringState& operator= (const ScopedRestoringState&) = delete;

private:
    std::atomic<bool>& flag;
    const bool valueAfterwards;
};
