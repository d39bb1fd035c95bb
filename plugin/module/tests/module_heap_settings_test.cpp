// Loading and initialising the module through the host library leaves the
// program's own heap settings alone: a program that maps blocks of 256 KB
// and more and gives freed heap back early keeps doing so after the load.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "testing/HeapProbe.h"

namespace {

using ravo::testing::kOwnAllocator;
using ravo::testing::used;

TEST(ModuleHeapSettings, LoadingTheModuleKeepsTheProgramsOwn) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    constexpr int kOwnThreshold = 256 << 10;
    ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, kOwnThreshold), 1);
    ASSERT_EQ(::mallopt(M_TRIM_THRESHOLD, kOwnThreshold), 1);

    ravo::host::LoadedModule module(RAVO_MODULE_PATH);
    ravo::host::Registry registry;
    ASSERT_TRUE(module.initialize(registry));

    // A block of 1 MB is still mapped on its own.
    const std::size_t mappedBefore = ::mallinfo2().hblks;
    void* block = used(std::malloc(std::size_t{1} << 20));
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore + 1);
    std::free(block);

    // 4 MB of small blocks, freed, still go back to the system.
    constexpr std::size_t kBlocks = 4096;
    const std::size_t freeBefore = ::mallinfo2().fordblks;
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(kBlocks);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            blocks.emplace_back(new char[1024]);
            blocks.back()[0] = static_cast<char>(i);
        }
    }
    EXPECT_LT(::mallinfo2().fordblks, freeBefore + kBlocks * 1024 / 4);
}

}  // namespace
