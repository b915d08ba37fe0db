#include "quire/player.h"

#include "quire/as_object.h"
#include "quire/player_context.h"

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

TEST(player, ContextListsItsLivePlayersInCreationOrder)
{
    const quire::smart_ptr<quire::player_context> context(new quire::player_context);
    quire::smart_ptr<quire::player> first(new quire::player(context.get()));
    const quire::smart_ptr<quire::player> second(new quire::player(context.get()));
    ASSERT_EQ(context->get_players().size(), 2);
    EXPECT_EQ(context->get_players()[0], first.get());
    EXPECT_EQ(context->get_players()[1], second.get());
    first = nullptr;
    ASSERT_EQ(context->get_players().size(), 1);
    EXPECT_EQ(context->get_players()[0], second.get());
}

}  // namespace
