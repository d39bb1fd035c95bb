// Freed heap stays with the process for the next request: after a request's
// worth of small blocks is freed, the C library's free bytes still hold them
// (without the threshold the top of the heap goes back to the system).

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "ravo/host/HeapRetention.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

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

}  // namespace
