#include "quire/permanent_string.h"

#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(PermanentStringTest, EqualTextsShareOnePermanentCopy)
{
    const long before = quire_test::LiveBlocks();
    {
        quire::permanent_string_cache cache;
        const quire::qu_string* first = cache.get("a name that needs a heap buffer");
        const quire::qu_string* second =
            cache.get(quire::qu_string("a name that needs a heap buffer"));
        EXPECT_EQ(first, second);
        EXPECT_TRUE(first->is_permanent());
        EXPECT_NE(cache.get("A NAME THAT NEEDS A HEAP BUFFER"), first);  // same hash, other text
        EXPECT_EQ(cache.size(), 2);
        cache.clear();
        EXPECT_EQ(cache.size(), 0);
        EXPECT_EQ(quire_test::LiveBlocks(), before);
        cache.get("kept until the cache goes");
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
    EXPECT_TRUE(quire::s_empty_name.is_permanent());
    EXPECT_EQ(quire::s_empty_name.length(), 0);
}

}  // namespace
