#include "quire/as_3_function.h"

#include "quire/abc_def.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/character.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/standard_method_map.h"
#include "support/AbcTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using quire::as_object;
using quire::as_value;
using quire::qu_string;
using quire::qu_stringi;
using quire::smart_ptr;

/// What the native gameCall saw on its calls.
struct GameCalls
{
    std::vector<std::vector<std::string>> args;
    std::vector<as_object*> self;
};
GameCalls g_calls;

void RecordGameCall(const quire::fn_call& call)
{
    std::vector<std::string> args;
    for (int i = 0; i < call.nargs; ++i)
    {
        // Strings as they stand, numbers as %g.
        const as_value& arg = call.arg(i);
        char number[32];
        std::snprintf(number, sizeof number, "%g", arg.to_number());
        args.push_back(arg.to_tu_string().size() > 0 ? arg.to_tu_string().c_str() : number);
    }
    g_calls.args.push_back(args);
    g_calls.self.push_back(call.this_ptr);
}

/// Registers gameCall for the test and clears the maps after it.
class as_3_function_test : public testing::Test
{
protected:
    void SetUp() override
    {
        g_calls = GameCalls{};
        quire::register_as_native_function("gameCall", RecordGameCall);
    }
    void TearDown() override { quire::clear_standard_method_map(); }

    /// Runs the constructor of className on a new object; the object.
    smart_ptr<as_object> Construct(const quire::abc_def& block, const char* className,
                                   int argCount = 0, as_value* result = nullptr)
    {
        smart_ptr<as_object> self(new as_object(m_player.get()));
        quire::as_function* constructor = block.get_class_constructor(qu_string(className));
        EXPECT_NE(constructor, nullptr) << className;
        if (constructor != nullptr)
        {
            quire::as_environment env(m_player.get());
            for (int i = 0; i < argCount; ++i)
            {
                env.push(as_value(i + 1));
            }
            const as_value selfValue(self.get());
            const quire::fn_call call(result, selfValue, &env, argCount, env.get_top_index(),
                                      className);
            (*constructor)(call);
        }
        return self;
    }

    static as_value Member(as_object* object, const char* name)
    {
        as_value value;
        EXPECT_TRUE(object->get_member(qu_stringi(qu_string(name)), &value)) << name;
        return value;
    }

    smart_ptr<quire::player> m_player{new quire::player};
};

TEST_F(as_3_function_test, ClipsAreConstructedAsTheirSymbolClassesAndReachTheNative)
{
    quire_test::LogCapture log;
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("abc_movie.swf", m_player.get());
    const smart_ptr<quire::root> root(movie->create_instance());
    ASSERT_NE(root.get(), nullptr);
    root->advance(0.01f);
    quire::character* clip = root->get_root_movie();
    EXPECT_EQ(qu_string(Member(clip, "greeting").to_string()), qu_string("hi"));
    // findpropstrict finds gameCall on the clip pushed as a scope (the natives of map 0 come
    // first), and callpropvoid hands it the four constants in order.
    ASSERT_EQ(g_calls.args.size(), 1u);
    EXPECT_EQ(g_calls.args[0], (std::vector<std::string>{"hi", "-1", "300", "2.5"}));
    EXPECT_EQ(g_calls.self[0], clip);
    // A clip of a symbol bound to a class is constructed as that class.
    as_object* child = Member(clip, "child").to_object();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(qu_string(Member(child, "seen").to_string()), qu_string("Named"));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(as_3_function_test, EachInstructionOfTheSubsetDoesItsPart)
{
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("abc_movie.swf", m_player.get());
    const quire::abc_def& block = *movie->get_abc();
    quire_test::LogCapture log;

    // getlex finds a global and, in the second scope, flash.Events.MouseEvent; returnvoid
    // leaves the caller's result undefined.
    (void)m_player->get_global()->set_member(qu_stringi(qu_string("answer")), as_value(42));
    as_value result(5);
    smart_ptr<as_object> probe = Construct(block, "Probe", 0, &result);
    EXPECT_EQ(Member(probe.get(), "seen").to_number(), 42.0);
    EXPECT_EQ(qu_string(Member(probe.get(), "click").to_string()), qu_string("click"));
    EXPECT_TRUE(result.is_undefined());

    // The arguments are not locals: getlocal_1 to getlocal_3 push undefined.
    smart_ptr<as_object> locals = Construct(block, "Locals", 3);
    for (const char* name : {"first", "second", "third"})
    {
        EXPECT_TRUE(Member(locals.get(), name).is_undefined()) << name;
    }

    // A qualified class name; findproperty finds the scope pushed with pushscope and getproperty
    // reads the member through a multiname of kind 0x09.
    EXPECT_EQ(qu_string(Member(Construct(block, "pkg.Named").get(), "seen").to_string()),
              qu_string("Named"));
    smart_ptr<as_object> scopes = Construct(block, "Scopes");
    EXPECT_EQ(qu_string(Member(scopes.get(), "copy").to_string()), qu_string("hi"));
    // pushscope takes its value off the stack and constructsuper its receiver and arguments.
    EXPECT_EQ(Member(scopes.get(), "after").to_number(), 9.0);

    // Stack underflow gives undefined; an unknown name finds null; a method the object does
    // not have is not called and its operands are popped; a branch ends the method.
    smart_ptr<as_object> strays = Construct(block, "Strays");
    const as_value found = Member(strays.get(), "found");
    EXPECT_TRUE(found.is_object() && found.to_object() == nullptr);
    EXPECT_EQ(qu_string(Member(strays.get(), "done").to_string()), qu_string("done"));
    as_value after;
    EXPECT_FALSE(strays->get_member(qu_stringi(qu_string("after")), &after));
    EXPECT_TRUE(g_calls.args.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"TODO opcode 0x10\n"});
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(as_3_function_test, RunsKeepToThePlayersNestingAndActionBudget)
{
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("abc_movie.swf", m_player.get());
    const quire::abc_def& block = *movie->get_abc();
    (void)m_player->get_global()->set_member(qu_stringi(qu_string("answer")), as_value(42));
    quire::player::action_limits& limits = m_player->get_action_limits();
    struct Case
    {
        const char* what;
        int depth;
        std::int64_t budget;
        bool runs;
        const char* logged;  // start of the one error line, null for none
    };
    const Case cases[] = {
        {"room for the run", 0, 1000, true, nullptr},
        {"nested to the limit", quire::player::action_limits::MAX_DEPTH, 1000, false,
         "as_3_function: calls nest deeper"},
        {"budget of two actions", 0, 2, false, "as_3_function: the script spent its budget"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        limits.m_depth = c.depth;
        limits.m_budget = c.budget;
        quire_test::LogCapture log;
        smart_ptr<as_object> probe = Construct(block, "Probe");
        as_value seen;
        EXPECT_EQ(probe->get_member(qu_stringi(qu_string("seen")), &seen), c.runs);
        EXPECT_EQ(limits.m_depth, c.depth) << "the nesting is given back";
        ASSERT_EQ(log.Errors().size(), c.logged != nullptr ? 1u : 0u);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Errors()[0].rfind(c.logged, 0), 0u) << log.Errors()[0];
        }
    }
    limits = quire::player::action_limits{};
}

TEST_F(as_3_function_test, InstanceTraitsBecomeMembersBeforeTheConstructorRuns)
{
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("abc_movie.swf", m_player.get());
    const quire::abc_def& block = *movie->get_abc();
    const smart_ptr<quire::root> root(movie->create_instance());
    ASSERT_NE(root.get(), nullptr);
    root->advance(0.01f);
    // The child's class pkg.Named has a slot, a method, a getter, a function and a const.
    as_object* child = Member(root->get_root_movie(), "child").to_object();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(Member(child, "copy").is_number());
    EXPECT_EQ(Member(child, "copy").to_number(), 0.0);
    EXPECT_EQ(Member(child, "after").to_number(), 0.0);
    EXPECT_EQ(Member(child, "first").to_function(), block.get_method(2));
    EXPECT_EQ(Member(child, "second").to_function(), block.get_method(4));
    EXPECT_TRUE(Member(child, "third").is_undefined());
    // The constructor runs after them.
    EXPECT_EQ(qu_string(Member(child, "seen").to_string()), qu_string("Named"));
}

/// The movie's bytes with a DoABC tag of a damaged block right after its first tag, and the
/// header's file length grown to match.
std::vector<std::uint8_t> WithRefusedBlockAfterTheFirstTag(std::vector<std::uint8_t> movie)
{
    constexpr int HEADER = 8;
    constexpr int DO_ABC = 82;
    const int rectBits = 5 + 4 * (movie[HEADER] >> 3);
    std::size_t at = HEADER + (rectBits + 7) / 8 + 4;
    const int header = movie[at] | (movie[at + 1] << 8);
    std::size_t length = header & 0x3F;
    std::size_t body = at + 2;
    if (length == 0x3F)
    {
        length = movie[body] | (movie[body + 1] << 8) | (movie[body + 2] << 16) |
                 (static_cast<std::size_t>(movie[body + 3]) << 24);
        body += 4;
    }
    // Flags, the name "x", the versions and an integer pool count far beyond the tag.
    const std::vector<std::uint8_t> damaged = {0,    0, 0,    0,    'x',  0,    0x10, 0,
                                               0x2E, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    std::vector<std::uint8_t> tag = {static_cast<std::uint8_t>((DO_ABC << 6) | damaged.size()),
                                     static_cast<std::uint8_t>(DO_ABC >> 2)};
    tag.insert(tag.end(), damaged.begin(), damaged.end());
    movie.insert(movie.begin() + static_cast<long>(body + length), tag.begin(), tag.end());
    const std::size_t total = movie.size();
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    }
    return movie;
}

TEST_F(as_3_function_test, ARefusedLaterBlockLeavesTheClassesOfTheEarlierOne)
{
    quire_test::LogCapture log;
    smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(m_player.get());
    movie->read(
        quire_test::MakeMemoryFile(WithRefusedBlockAfterTheFirstTag(quire_test::ReadFileBytes(
                                       std::string(QUIRE_FIXTURE_DIR) + "/abc_movie.swf")))
            .release());
    ASSERT_NE(movie->get_abc(), nullptr);
    EXPECT_FALSE(movie->get_abc()->is_loaded()) << "the last block is the damaged one";
    EXPECT_EQ(log.Errors().size(), 1u);
    const smart_ptr<quire::root> root(movie->create_instance());
    ASSERT_NE(root.get(), nullptr);
    root->advance(0.01f);
    EXPECT_EQ(qu_string(Member(root->get_root_movie(), "greeting").to_string()), qu_string("hi"));
    as_object* child = Member(root->get_root_movie(), "child").to_object();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(qu_string(Member(child, "seen").to_string()), qu_string("Named"));
}

TEST_F(as_3_function_test, AHaxeClassReachesTheRegisteredNativeFromItsConstructor)
{
    if (!QUIRE_HAVE_HAXE)
    {
        GTEST_SKIP() << "haxe was not found when the build was configured";
    }
    quire_test::LogCapture log;
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("haxe_abc_movie.swf", m_player.get());
    const quire::abc_def* block = movie->get_abc();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->is_loaded());
    EXPECT_GT(block->get_class_count(), 1);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // haxe looks the method up with findproperty and calls it with callpropvoid.
    smart_ptr<as_object> caller = Construct(*block, "Caller");
    ASSERT_EQ(g_calls.args.size(), 1u);
    EXPECT_EQ(g_calls.args[0], (std::vector<std::string>{"from haxe", "7"}));
    EXPECT_EQ(g_calls.self[0], caller.get());

    // The movie's own class runs as far as the subset reaches.
    const smart_ptr<quire::root> root(movie->create_instance());
    ASSERT_NE(root.get(), nullptr);
    root->advance(0.01f);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
