#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ravo/host/BlockList.h"

using ravo::host::BlockList;

namespace {

constexpr std::size_t kBlock = BlockList<std::string>::kBlock;

BlockList<std::string> numbered(std::size_t n) {
    BlockList<std::string> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back("value " + std::to_string(i));
    return list;
}

}  // namespace

// Around the ends of blocks, the list reads back what was added, in order,
// by index, at, front, back and iteration, and copies read the same.
TEST(BlockList, ReadsBackWhatWasAddedAcrossBlocks) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 5}) {
        const BlockList<std::string> list = numbered(n);
        ASSERT_EQ(list.size(), n);
        EXPECT_EQ(list.empty(), n == 0);
        std::size_t i = 0;
        for (const std::string& value : list) EXPECT_EQ(value, "value " + std::to_string(i++)) << n;
        EXPECT_EQ(i, n);
        EXPECT_EQ(static_cast<std::size_t>(list.end() - list.begin()), n);
        EXPECT_THROW((void)list.at(n), std::out_of_range);
        if (n == 0) continue;
        EXPECT_EQ(list.front(), "value 0");
        EXPECT_EQ(list.back(), "value " + std::to_string(n - 1));
        EXPECT_EQ(list.at(n - 1), list[n - 1]);
        EXPECT_EQ(list.begin()[static_cast<std::ptrdiff_t>(n - 1)], list.back());
        const BlockList<std::string> copy = list;
        EXPECT_EQ(copy, list);
        EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), std::vector<std::string>(list.begin(), list.end()));
    }
}

// What was added stays where it is while more is added; clearing destroys
// every element, and the list can be filled again.
TEST(BlockList, ElementsStayInPlaceAndClearDestroysThem) {
    auto counter = std::make_shared<int>(0);
    BlockList<std::shared_ptr<int>> list;
    std::shared_ptr<int>& first = list.emplace_back(counter);
    const std::shared_ptr<int>* firstAddress = &first;
    for (std::size_t i = 1; i < 2 * kBlock + 3; ++i) list.push_back(counter);
    EXPECT_EQ(&list.front(), firstAddress);
    EXPECT_EQ(counter.use_count(), static_cast<long>(2 * kBlock + 3 + 1));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(counter.use_count(), 1);
    list.push_back(counter);
    EXPECT_EQ(list.size(), 1U);
    BlockList<std::shared_ptr<int>> moved = std::move(list);
    EXPECT_EQ(moved.size(), 1U);
    EXPECT_EQ(counter.use_count(), 2);
}
