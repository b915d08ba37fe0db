#include "quire/player.h"

#include "quire/as_object.h"
#include "quire/display_list.h"
#include "quire/edit_text_character.h"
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

TEST(player, PooledTextFieldsComeBackEmptyForTheirNewDefinition)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::edit_text_character_def> first(
        new quire::edit_text_character_def(owner.get(), 200.0f, 40.0f));
    const quire::smart_ptr<quire::edit_text_character_def> second(
        new quire::edit_text_character_def(owner.get(), 80.0f, 20.0f));
    quire::display_list list;
    auto* field =
        static_cast<quire::edit_text_character*>(first->create_character_instance(nullptr, 3));
    field->set_text_value(quire::qu_string("<b>Play</b>"), true);
    list.add_display_object(field, 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    list.remove_display_object(1, 3);

    quire::character* reused = second->create_character_instance(nullptr, 7);
    ASSERT_EQ(reused, field);
    EXPECT_EQ(field->get_id(), 7);
    EXPECT_EQ(field->get_character_def(), second.get());
    EXPECT_STREQ(field->get_text_value().c_str(), "");
    EXPECT_FALSE(field->is_html());
    owner->clear_heap();
}

}  // namespace
