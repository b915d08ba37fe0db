#include "ferrix/core/SAllocator.h"

#include "ferrix/core/engineString.h"
#include "support/CountingAllocHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(SAllocatorTest, EngineContainersAndStringsAllocateThroughTheHook)
{
    const auto before = testing_support::allocCounters();
    {
        std::vector<int, ferrix::core::SAllocator<int>> numbers(1000, 1);
        ferrix::core::stringc text(200, 'x');
        ferrix::core::stringw wide(200, L'y');
        EXPECT_EQ(text.size() + wide.size(), 400u);
    }
    const auto after = testing_support::allocCounters();
    EXPECT_EQ(after.allocations - before.allocations, 3u);
    EXPECT_EQ(after.releases - before.releases, 3u);
    EXPECT_GE(after.bytes - before.bytes, 4000u + 201u + 201u * sizeof(wchar_t));
}

}  // namespace
