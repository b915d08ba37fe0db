#include "ferrix/memory/mathPools.h"

#include "ferrix/core/CMatrix4.h"
#include "support/CountingAllocHooks.h"

#include <gtest/gtest.h>

#include <new>
#include <type_traits>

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
    // A fresh pool of the global pool's type: earlier users of the process (batch meshes) may
    // have left free boxes in the global one, which would serve without a new chunk.
    std::remove_reference_t<decltype(Aabbox3dfPool)> pool;
    const auto before = testing_support::allocCounters();
    aabbox3df* a = pool.construct();
    aabbox3df* b = pool.construct(aabbox3df(0, 0, 0, 1, 2, 3));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*a, aabbox3df());
    EXPECT_EQ(b->maxEdge.z, 3.0f);
    EXPECT_TRUE(pool.is_from(a));
    EXPECT_FALSE(Aabbox3dfPool.is_from(a));
    EXPECT_EQ(testing_support::allocCounters().allocations - before.allocations, 1u);
    pool.destroy(a);
    pool.destroy(b);

    aabbox3df* shared = Aabbox3dfPool.construct();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(Aabbox3dfPool.is_from(shared));
    Aabbox3dfPool.destroy(shared);
}

}  // namespace
