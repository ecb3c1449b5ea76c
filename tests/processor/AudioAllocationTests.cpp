// Counts heap allocations made while processBlock runs. The replacement operators below
// serve the whole test program; they only count while a test switches counting on, and
// otherwise behave exactly like the standard ones (malloc and free underneath).

#include "FactorySettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace
{
// Atomics because the operators may run on any thread. Relaxed order is enough, since only the
// number of increments matters, not their order against other memory.
std::atomic<bool> countingAllocations { false };
std::atomic<long> allocationCount { 0 };

// malloc(0) may return null, which the throwing forms would turn into bad_alloc, so a zero size
// asks for one byte instead.
void* allocate (std::size_t size)
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);

    return std::malloc (size == 0 ? 1 : size);
}

// posix_memalign needs an alignment that is a multiple of sizeof(void*), hence the max. It returns
// 0 on success, and a failure becomes nullptr, which the throwing forms turn into bad_alloc.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);

    void* p = nullptr;
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    return posix_memalign (&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}
} // namespace

// The throwing forms throw on a null result, while the nothrow forms below pass the null through.
void* operator new (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void* operator new (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}

// <new> declares the sized forms only where sized deallocation is on (not in clang's C++17).
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

// Every delete form uses free, which releases memory from both malloc and posix_memalign. Sized
// and aligned forms therefore need no extra information.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

// A sanity check that the replacement is live: a new vector of 100 ints allocates both the vector
// object and its buffer.
TEST (AudioAllocations, CounterSeesAllocations)
{
    countingAllocations = true;
    allocationCount = 0;
    auto* probe = new std::vector<int> (100);
    countingAllocations = false;
    delete probe;

    EXPECT_GE (allocationCount.load(), 2); // the vector and its storage
}

// Stereo first, then mono on a fresh processor.
TEST (AudioAllocations, ProcessBlockNeverAllocates)
{
    for (bool mono : { false, true })
    {
        QLXAudioProcessor p;

        if (mono)
        {
            ASSERT_TRUE (useMonoLayout (p));
        }

        const int channels = mono ? 1 : 2;
        // Preparing happens with counting off, so allocations made while preparing are allowed.
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        std::mt19937 gen (7);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        long total = 0;

        // Every factory sound, switched while audio runs (crossfades and ramps), with
        // power on and off, at several block sizes.
        for (const auto& setting : factorySettings)
            for (bool power : { true, false })
            {
                // Settings are applied between blocks with counting off, so only the work
                // processBlock does in response is counted.
                applySetting (p, setting, power);

                for (int size : { 512, 64, 1, 333 })
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < size; ++i)
                            buffer.setSample (ch, i, dist (gen));

                    // The view reuses the 512-sample buffer's channel pointers with a shorter
                    // length, so no buffer is made per block size.
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, size);

                    // Reset before switching on, so each block is counted on its own.
                    allocationCount = 0;
                    countingAllocations = true;
                    p.processBlock (view, midi);
                    countingAllocations = false;
                    total += allocationCount.load();
                }
            }

        // The whole run, summed over every setting, power state and block size, must allocate
        // nothing.
        EXPECT_EQ (total, 0) << (mono ? "mono" : "stereo");
    }
}
