#include "quire/player.h"

#include "folio/Vellum.h"
#include "quire/action_buffer.h"
#include "quire/as_object.h"
#include "quire/as_s_function.h"
#include "quire/call_method.h"
#include "quire/display_list.h"
#include "quire/edit_text_character.h"
#include "quire/fn_call.h"
#include "quire/movie_def_impl.h"
#include "quire/player_context.h"
#include "quire/qu_random.h"
#include "quire/qu_timer.h"
#include "quire/root.h"
#include "quire/standard_member.h"
#include "quire/standard_method_map.h"
#include "quire/with_stack_entry.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

std::int64_t s_clockSeconds = 0;

std::int64_t TestClock()
{
    return s_clockSeconds;
}

TEST(player, EachNewPlayerMovesTheRandomSequenceOnByTheClockOrRestartsItWithTheSeed)
{
    quire::qu_timer::set_systime_source(TestClock);
    struct Case
    {
        std::int64_t seconds;
        std::optional<std::uint32_t> seed;  // the context's
        std::uint32_t firstOf;              // the sequence whose draws follow...
        int skipped;                        // ...after this many are thrown away
    } cases[] = {
        {0, std::nullopt, 1, 0},
        {5, std::nullopt, 1, 5},
        {261, std::nullopt, 1, 5},
        {255, std::nullopt, 1, 255},
        {1000, 77u, 77, 0},
        {1001, 77u, 77, 0},
        {1000, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        s_clockSeconds = c.seconds;
        Vellum::InitializationParameters params;
        params.randomSeed = c.seed;
        quire::player_context* context = Vellum::CreateContext(params);
        quire::qu_random::s_generator.seed_random(1);
        {
            const quire::smart_ptr<quire::player> owner(new quire::player(context));
            quire::qu_random::generator expected;
            expected.seed_random(c.firstOf);
            for (int i = 0; i < c.skipped; ++i)
            {
                (void)expected.next_random();
            }
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(quire::qu_random::next_random(), expected.next_random()) << i;
            }
        }
        Vellum::DestroyContext(context);
    }
    quire::qu_timer::set_systime_source(nullptr);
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

TEST(player, CollectionKeepsWhatTheGlobalsReachAndDropsTheRestWithItsCycles)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::weak_ptr<as_object> kept;
    quire::weak_ptr<as_object> lost;
    {
        const quire::smart_ptr<as_object> reached(new as_object(owner.get()));
        const quire::smart_ptr<as_object> cycle(new as_object(owner.get()));
        ASSERT_TRUE(owner->get_global()->set_member(qu_stringi("keep"), as_value(reached.get())));
        ASSERT_TRUE(cycle->set_member(qu_stringi("self"), as_value(cycle.get())));
        kept = reached.get();
        lost = cycle.get();
    }
    owner->set_as_garbage();
    owner->clear_garbage();
    EXPECT_NE(kept.get(), nullptr);
    EXPECT_EQ(lost.get(), nullptr);

    // An object made during a pass carries the pass's stamp and survives it.
    owner->set_as_garbage();
    const quire::smart_ptr<as_object> fresh(new as_object(owner.get()));
    const int heap = owner->get_heap_size();
    owner->clear_garbage();
    EXPECT_EQ(owner->get_heap_size(), heap);
}

TEST(player, AFunctionsWithBlocksKeepTheirObjectsAndTheirCyclesAreCollected)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::action_buffer body;
    quire::weak_ptr<as_object> held;
    quire::weak_ptr<as_object> lost;
    {
        // Reached only through a kept function's with block; it refers to itself.
        const quire::smart_ptr<as_object> scope(new as_object(owner.get()));
        ASSERT_TRUE(scope->set_member(qu_stringi("self"), as_value(scope.get())));
        const quire::smart_ptr<quire::as_s_function> kept(
            new quire::as_s_function(owner.get(), body, 0, 0));
        quire::array<quire::with_stack_entry> blocks;
        blocks.push_back(quire::with_stack_entry{scope, 0});
        kept->set_with_stack(blocks);
        ASSERT_TRUE(owner->get_global()->set_member(qu_stringi("f"), as_value(kept.get())));
        held = scope.get();

        // Unreached: an object holding a function whose with block holds the object.
        const quire::smart_ptr<as_object> loop(new as_object(owner.get()));
        const quire::smart_ptr<quire::as_s_function> inner(
            new quire::as_s_function(owner.get(), body, 0, 0));
        quire::array<quire::with_stack_entry> innerBlocks;
        innerBlocks.push_back(quire::with_stack_entry{loop, 0});
        inner->set_with_stack(innerBlocks);
        ASSERT_TRUE(loop->set_member(qu_stringi("f"), as_value(inner.get())));
        lost = loop.get();
    }
    owner->set_as_garbage();
    owner->clear_garbage();
    ASSERT_NE(held.get(), nullptr);
    as_value self;
    EXPECT_TRUE(held.get()->get_member(qu_stringi("self"), &self) && self.to_object() == held.get())
        << "a living object keeps its own members";
    EXPECT_EQ(lost.get(), nullptr) << "the cycle through the with block is broken";
}

TEST(player, PropertyNumbersNameMembersAndOutOfRangeOnesAreLoggedAndIgnored)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<as_object> object(new as_object(owner.get()));
    const struct
    {
        int number;
        const char* name;
    } named[] = {{0, "_x"}, {6, "_alpha"}, {13, "_name"}, {19, "@@ mystery"}, {21, "_ymouse"}};
    for (const auto& entry : named)
    {
        quire::set_property(object.get(), entry.number, as_value(entry.number + 0.5));
        as_value value;
        ASSERT_TRUE(object->get_member(qu_stringi(entry.name), &value)) << entry.name;
        EXPECT_EQ(value.to_number(), entry.number + 0.5);
        EXPECT_EQ(quire::get_property(object.get(), entry.number).to_number(), entry.number + 0.5);
    }
    EXPECT_TRUE(quire::get_property(object.get(), 1).is_undefined());

    for (const int number : {-1, 22, 1000})
    {
        quire_test::LogCapture log;
        quire::set_property(object.get(), number, as_value(7.0));
        EXPECT_TRUE(quire::get_property(object.get(), number).is_undefined());
        ASSERT_EQ(log.Errors().size(), 2u) << number;
        EXPECT_EQ(log.Errors()[0],
                  "error: invalid set_property, property number " + std::to_string(number) + "\n");
        EXPECT_EQ(log.Errors()[1], "error: invalid property query, property number " +
                                       std::to_string(number) + "\n");
    }
}

void AnswerOne(const quire::fn_call& call)
{
    call.result->set_double(1.0);
}

void AnswerTwo(const quire::fn_call& call)
{
    call.result->set_double(2.0);
}

/// What calling the function value gives, called with this in env.
double CallAnswer(const as_value& function, quire::as_environment* env, as_object* self)
{
    return quire::call_method(function, env, as_value(self), 0, env->get_top_index(), "test")
        .to_number();
}

TEST(player, NativeFunctionsRegisteredByTheGameAreMethodsOfEveryObject)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<as_object> object(new as_object(owner.get()));
    quire::as_environment env(owner.get());
    as_value value;
    EXPECT_FALSE(object->get_member(qu_stringi("gameCall"), &value));

    quire::register_as_native_function("gameCall", AnswerOne);
    ASSERT_TRUE(object->get_member(qu_stringi("GAMECALL"), &value));
    EXPECT_EQ(CallAnswer(value, &env, object.get()), 1.0);
    // The same name again replaces the entry; the built-in comes before an own member.
    quire::register_as_native_function("gameCall", AnswerTwo);
    ASSERT_TRUE(object->set_member(qu_stringi("gameCall"), as_value(5.0)));
    ASSERT_TRUE(object->get_member(qu_stringi("gameCall"), &value));
    EXPECT_EQ(CallAnswer(value, &env, object.get()), 2.0);

    // Movie clip methods belong to clips only; a kind out of range is logged.
    quire_test::LogCapture log;
    as_value method;
    method.set_as_c_function(AnswerOne);
    quire::set_builtin(quire::BUILTIN_SPRITE_METHOD, qu_stringi("play"), method);
    quire::set_builtin(quire::BUILTIN_COUNT, qu_stringi("play"), method);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"quire: no built-in methods of kind 8\n"});
    EXPECT_FALSE(object->get_member(qu_stringi("play"), &value));
    EXPECT_TRUE(quire::get_builtin(quire::BUILTIN_SPRITE_METHOD, qu_stringi("PLAY"), &value));

    quire::clear_standard_method_map();
    ASSERT_TRUE(object->get_member(qu_stringi("gameCall"), &value));
    EXPECT_EQ(value.to_number(), 5.0);  // the own member shows again
    EXPECT_FALSE(quire::get_builtin(quire::BUILTIN_SPRITE_METHOD, qu_stringi("play"), &value));
}

TEST(player, TheGlobalObjectAnswersTheVersionAndTheActiveController)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    const quire::smart_ptr<quire::root> running(new quire::root(owner.get(), movie.get()));
    as_value value;
    ASSERT_TRUE(owner->get_global()->get_member(qu_stringi("$version"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "quire");
    running->set_raw_cursor(120.0f, 80.0f, 2);
    ASSERT_TRUE(owner->get_global()->get_member(qu_stringi("getActiveController"), &value));
    quire::as_environment env(owner.get());
    EXPECT_EQ(CallAnswer(value, &env, owner->get_global()), 2.0);
}

TEST(player, StandardMemberNumbersIgnoreLetterCase)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {{"_X", 0},
                 {"_xMouse", 19},
                 {"_parent", 21},
                 {"backgroundColor", 31},
                 {"THIS", 33},
                 {"..", 36},
                 {"_level0", 37},
                 {"Stage", 39},
                 {"enabled", 40},
                 {"concatenatedColorTransform", 45},
                 {"@@ mystery", -1},
                 {"score", -1},
                 {"", -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(quire::get_standard_member(qu_stringi(c.name)), c.number) << c.name;
    }
}

}  // namespace
