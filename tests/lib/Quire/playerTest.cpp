#include "quire/player.h"

#include "quire/as_object.h"

#include <gtest/gtest.h>

namespace
{

using quire::as_object;
using quire::as_value;
using quire::qu_stringi;

TEST(player, ClearingTheHeapBreaksCyclesBetweenItsObjects)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::weak_ptr<as_object> a;
    quire::weak_ptr<as_object> b;
    {
        const quire::smart_ptr<as_object> first(new as_object(owner.get()));
        const quire::smart_ptr<as_object> second(new as_object(owner.get()));
        ASSERT_TRUE(first->set_member(qu_stringi("next"), as_value(second.get())));
        ASSERT_TRUE(second->set_member(qu_stringi("next"), as_value(first.get())));
        a = first.get();
        b = second.get();
    }
    ASSERT_NE(a.get(), nullptr);  // the heap and the cycle keep both
    owner->clear_heap();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
}

}  // namespace
