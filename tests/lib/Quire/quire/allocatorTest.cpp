// The player's allocator: a block the allocation hook does not give is reported and never
// written to.
#include "quire/allocator.h"

#include "quire/qu_string.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(allocator, AMissingBlockIsReportedAndNeverWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A heap text needs a block: with the hook exhausted the program stops with the report
    // instead of copying the text to nowhere.
    EXPECT_DEATH(
        {
            quire_test::FailAllocations();
            quire::qu_string text("a text too long to be kept inline");
            (void)text;
        },
        "quire: the flash allocation hook gave no block of 48 bytes");
    // Blocks the hook does give are used as before.
    void* block = quire::malloc_internal(16);
    ASSERT_NE(block, nullptr);
    quire::free_internal(block);
}

}  // namespace
