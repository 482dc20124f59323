#include "solver/huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace tervane {
namespace {

// Big blocks start on a huge page and are counted in whole huge pages;
// small ones are ordinary memory counted as they are; both hold what is
// written to them through growth and copies.
TEST(HugePageAllocator, BigBlocksInWholeHugePagesSmallOnesAsTheyAre) {
    using Allocator = HugePageAllocator<std::uint32_t>;
    constexpr std::size_t kPage = Allocator::kHugePage;
    EXPECT_EQ(Allocator::BytesFor(1000), 4000u);
    EXPECT_EQ(Allocator::BytesFor(kPage / 4), kPage);
    EXPECT_EQ(Allocator::BytesFor(kPage / 4 + 1), 2 * kPage);

    std::vector<std::uint32_t, Allocator> values;
    for (std::uint32_t i = 0; i < 3 * kPage / 4; ++i)  // grows from small blocks to big ones
        values.push_back(i * 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kPage, 0u);
    const std::vector<std::uint32_t, Allocator> copy = values;
    for (std::uint32_t i = 0; i < copy.size(); ++i)
        ASSERT_EQ(copy[i], i * 7);
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), std::uint32_t{0}), 7u * 45);
}

}  // namespace
}  // namespace tervane
