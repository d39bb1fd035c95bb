// Freed heap stays with the process for the next request once the program
// asks for it: after a request's worth of small blocks is freed, the C
// library's free bytes still hold them (without the threshold the top of the
// heap goes back to the system), and a block of a few MB comes from the heap
// instead of a mapping of its own.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ravo/host/HeapRetention.h"
#include "testing/HeapProbe.h"

namespace {

using ravo::testing::kOwnAllocator;
using ravo::testing::used;

TEST(HeapRetention, FreedBlocksOfARequestStayWithTheProcess) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    ASSERT_TRUE(ravo::host::keepFreedHeap());
    EXPECT_TRUE(ravo::host::keepFreedHeap()) << "asking again keeps the setting";
    constexpr std::size_t kBlocks = 4096;  // 4096 blocks of 1 KB: 4 MB, below the mmap threshold each
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(kBlocks);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            blocks.emplace_back(new char[1024]);
            blocks.back()[0] = static_cast<char>(i);
        }
    }
    const struct mallinfo2 info = ::mallinfo2();
    EXPECT_GE(info.fordblks, kBlocks * 1024);
}

TEST(HeapRetention, BlocksOfAFewMegabytesComeFromTheHeap) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    // The C library's own threshold first: 4 MB blocks are mapped.
    ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 128 << 10), 1);
    const std::size_t mappedBefore = ::mallinfo2().hblks;
    void* mapped = used(std::malloc(std::size_t{4} << 20));
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore + 1);
    std::free(mapped);

    ASSERT_TRUE(ravo::host::keepFreedHeap());
    void* kept = used(std::malloc(std::size_t{4} << 20));
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore);
    std::free(kept);
}

}  // namespace
