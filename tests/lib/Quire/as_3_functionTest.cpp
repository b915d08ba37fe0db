#include "quire/as_3_function.h"

#include "quire/abc_def.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/character.h"
#include "quire/fn_call.h"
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
