#include "ferrix/ps/psMemory.h"

#include "support/CountingAllocHooks.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(psMemory, RawBlocksComeFromAndReturnToTheEngineHooks)
{
    const testing_support::AllocCounters before = testing_support::allocCounters();
    void* block = ferrix::ps::PS_NEW(96);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 96);
    ferrix::ps::PS_FREE(block);
    ferrix::ps::PS_FREE(nullptr);
    const testing_support::AllocCounters& after = testing_support::allocCounters();
    EXPECT_EQ(after.allocations - before.allocations, 1u);
    EXPECT_EQ(after.bytes - before.bytes, 96u);
    EXPECT_GE(after.releases - before.releases, 1u);
}
