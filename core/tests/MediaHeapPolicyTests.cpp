#include "MediaHeapPolicy.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>
#include <vector>

// These tests read glibc's allocator, which the address sanitizer replaces with its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>

namespace {

// A block the compiler cannot leave out: it is written to.
void* touchedBlock(size_t bytes)
{
    void* block = std::malloc(bytes);
    *static_cast<volatile char*>(block) = 1;
    return block;
}

// The allocator's arenas, as it reports them.
int arenaCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string report(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = report.find("<heap nr="); at != std::string::npos;
         at = report.find("<heap nr=", at + 1)) {
        ++count;
    }
    return count;
}

// Whether a block of `bytes` gets a mapping of its own rather than a place in an arena.
bool isMappedAlone(size_t bytes)
{
    const size_t mappingsBefore = mallinfo2().hblks;
    void* block = touchedBlock(bytes);
    const bool mapped = mallinfo2().hblks > mappingsBefore;
    std::free(block);
    return mapped;
}

TEST(MediaHeapPolicyTest, ManyAllocatingThreadsShareFourArenas)
{
    MediaHeapPolicy::apply();
    const int arenasBefore = arenaCount();
    ASSERT_LE(arenasBefore, 4) << "threads allocated before the policy was applied";

    // Every thread allocates while all the others are alive, so none can take over an arena a finished
    // thread left behind.
    constexpr int threadCount = 16;
    std::latch allocated(threadCount);
    std::latch counted(1);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&] {
            void* block = touchedBlock(256);
            allocated.count_down();
            counted.wait();
            std::free(block);
        });
    }
    allocated.wait();
    const int arenasWithThreads = arenaCount();
    counted.count_down();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_LE(arenasWithThreads, 4);
}

TEST(MediaHeapPolicyTest, BlocksFromOneMebibyteUpAreMappedAloneEvenAfterALargerOneWasFreed)
{
    MediaHeapPolicy::apply();
    // The allocator would raise its threshold past a freed mapping's size, keeping later frames resident.
    std::free(touchedBlock(8 * 1024 * 1024));
    const struct {
        size_t bytes;
        bool mapped;
    } cases[] = {
        {512 * 1024, false},
        {1024 * 1024 + 4096, true},
        {3 * 1024 * 1024, true},
        {6 * 1024 * 1024, true},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(isMappedAlone(sample.bytes), sample.mapped) << sample.bytes << " bytes";
    }
}

} // namespace
#endif
