#include "ferrix/memory/mathPools.h"

#include "ferrix/core/CMatrix4.h"
#include "support/CountingAllocHooks.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::matrix4;
using ferrix::memory::Aabbox3dfPool;
using ferrix::memory::Matrix4Pool;

TEST(mathPoolsTest, MatrixPoolTakesAndReturnsItsChunksThroughTheHooks)
{
    // Earlier users (lights) may have left free chunks behind; start from an empty pool.
    Matrix4Pool.release_memory();
    const auto before = testing_support::allocCounters();
    void* block = Matrix4Pool.malloc();
    ASSERT_NE(block, nullptr);
    const auto afterMalloc = testing_support::allocCounters();
    EXPECT_EQ(afterMalloc.allocations - before.allocations, 1u);
    EXPECT_GE(afterMalloc.bytes - before.bytes, 16 * sizeof(matrix4));

    matrix4* m = new (block) matrix4(ferrix::core::IdentityMatrix);
    EXPECT_TRUE(m->getDefinitelyIdentityMatrix());
    m->~matrix4();
    Matrix4Pool.free(block);
    EXPECT_TRUE(Matrix4Pool.release_memory());
    EXPECT_EQ(testing_support::allocCounters().releases - before.releases, 1u);
}

TEST(mathPoolsTest, BoxPoolConstructsDefaultBoxesFromHookMemory)
{
    const auto before = testing_support::allocCounters();
    aabbox3df* a = Aabbox3dfPool.construct();
    aabbox3df* b = Aabbox3dfPool.construct(aabbox3df(0, 0, 0, 1, 2, 3));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*a, aabbox3df());
    EXPECT_EQ(b->maxEdge.z, 3.0f);
    EXPECT_TRUE(Aabbox3dfPool.is_from(a));
    EXPECT_EQ(testing_support::allocCounters().allocations - before.allocations, 1u);
    Aabbox3dfPool.destroy(a);
    Aabbox3dfPool.destroy(b);
}

}  // namespace
