// Functions: script functions' parameters, locals and DefineFunction2 register preloads, what a
// call leaves behind, the timeline a function runs in, Function.call and function texts.
#include "quire/action_buffer.h"
#include "quire/action_executor.h"
#include "quire/as_environment.h"
#include "quire/as_s_function.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"
#include "support/ClipsMovie.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

using quire::as_object;
using quire::as_s_function;
using quire::as_value;
using quire::qu_string;
using quire::qu_stringi;
using quire::smart_ptr;

/// Stands in for the interpreter: records, while a body runs, the registers and the locals of
/// the running function as text, and leaves a value on the stack as a careless body would.
class Snapshot : public quire::action_executor
{
public:
    void execute(const quire::action_buffer&, quire::as_environment* env) override
    {
        registers.clear();
        for (int r = 0; r < env->get_register_count(); ++r)
        {
            registers.push_back(Text(env->get_register(r)));  // register r
        }
        locals.clear();
        for (const char* name : {"this", "arguments", "super", "a", "b"})
        {
            const int index = env->find_local(qu_string(name), false);
            if (index >= 0)
            {
                locals[name] = Text(env->get_variable(qu_string(name), NO_WITH));
            }
        }
        env->push(as_value("left behind"));
    }

    /// A value as the test names it: the object's name member, "undefined", or its text.
    static std::string Text(const as_value& value)
    {
        as_value name;
        if (value.to_object() != nullptr &&
            value.to_object()->get_member(qu_stringi("name"), &name))
        {
            return name.to_string();
        }
        qu_string buffer;
        return value.to_string(&buffer).c_str();
    }

    std::vector<std::string> registers;
    std::map<std::string, std::string> locals;
    const quire::array<quire::with_stack_entry> NO_WITH;
};

struct FunctionFixture : ::testing::Test
{
    FunctionFixture()
    {
        owner->set_action_executor(&snapshot);
        self->set_member(qu_stringi("name"), as_value("self"));
        proto->set_member(qu_stringi("name"), as_value("proto"));
        self->set_proto(proto.get());
        owner->get_global()->set_member(qu_stringi("name"), as_value("global"));
    }
    ~FunctionFixture() override { quire::clear_standard_method_map(); }

    /// Calls function with self as `this` and args (argument 0 first).
    as_value Call(as_object* function, const std::vector<as_value>& args)
    {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const int before = env.size();
        const as_value result =
            quire::call_method(as_value(function), &env, as_value(self.get()),
                               static_cast<int>(args.size()), env.get_top_index(), "f");
        EXPECT_EQ(env.size(), before) << "the call left values on the stack";
        env.drop(static_cast<int>(args.size()));
        return result;
    }

    Snapshot snapshot;
    smart_ptr<quire::player> owner{new quire::player};
    quire::as_environment env{owner.get()};
    smart_ptr<as_object> self{new as_object(owner.get())};
    smart_ptr<as_object> proto{new as_object(owner.get())};
    quire::action_buffer body;
};

TEST_F(FunctionFixture, RegisterPreloadsFollowTheFlagsInTheirOrder)
{
    using F = as_s_function;
    const struct
    {
        std::uint16_t flags;
        std::vector<std::string> registers;  // registers 1 and up; no arguments read as ""
        std::vector<std::string> locals;     // which of this, arguments, super exist
    } cases[] = {
        {0, {}, {"this", "arguments", "super"}},
        {F::PRELOAD_THIS | F::SUPPRESS_THIS, {"self"}, {"arguments", "super"}},
        {F::PRELOAD_ARGUMENTS | F::SUPPRESS_ARGUMENTS, {""}, {"this", "super"}},
        {F::SUPPRESS_ARGUMENTS, {}, {"this", "super"}},
        {F::PRELOAD_SUPER | F::SUPPRESS_SUPER, {"proto"}, {"this", "arguments"}},
        {F::PRELOAD_GLOBAL | F::PRELOAD_THIS, {"self", "global"}, {"this", "arguments", "super"}},
        {F::SUPPRESS_THIS | F::SUPPRESS_ARGUMENTS | F::SUPPRESS_SUPER, {}, {}},
        {F::SUPPRESS_THIS | F::SUPPRESS_ARGUMENTS | F::SUPPRESS_SUPER | F::PRELOAD_GLOBAL,
         {"global"},
         {}},
        {F::PRELOAD_THIS | F::PRELOAD_ARGUMENTS | F::PRELOAD_SUPER | F::PRELOAD_ROOT |
             F::PRELOAD_PARENT | F::PRELOAD_GLOBAL | F::SUPPRESS_THIS | F::SUPPRESS_ARGUMENTS |
             F::SUPPRESS_SUPER,
         {"self", "", "proto", "null", "undefined", "global"},
         {}},
    };
    for (const auto& c : cases)
    {
        const int registerCount = 7;
        smart_ptr<as_s_function> function(
            new as_s_function(owner.get(), body, 0, body.get_length()));
        function->set_function2(registerCount, c.flags);
        Call(function.get(), {});
        ASSERT_EQ(snapshot.registers.size(), static_cast<std::size_t>(registerCount + 1));
        const std::vector<std::string> preloaded(
            snapshot.registers.begin() + 1, snapshot.registers.begin() + 1 + c.registers.size());
        EXPECT_EQ(preloaded, c.registers) << std::hex << c.flags;
        EXPECT_EQ(snapshot.registers[c.registers.size() + 1], "undefined")
            << "the register after the preloads is free, flags " << std::hex << c.flags;
        std::vector<std::string> locals;
        for (const char* name : {"this", "arguments", "super"})
        {
            if (snapshot.locals.count(name) != 0)
            {
                locals.push_back(name);
            }
        }
        EXPECT_EQ(locals, c.locals) << std::hex << c.flags;
        EXPECT_EQ(env.get_register_count(), 0) << "registers are removed after the call";
        EXPECT_EQ(env.get_local_count(), 0) << "locals are removed after the call";
    }
}

TEST_F(FunctionFixture, ParametersGoToRegistersOrLocalsAndMissingOnesStayAbsent)
{
    smart_ptr<as_s_function> function(new as_s_function(owner.get(), body, 0, body.get_length()));
    function->add_arg(3, qu_string("inRegister"));
    function->add_arg(0, qu_string("a"));
    function->add_arg(0, qu_string("b"));
    function->set_function2(4, as_s_function::PRELOAD_THIS);
    Call(function.get(), {as_value(10), as_value(20)});
    ASSERT_EQ(snapshot.registers.size(), 5u);
    EXPECT_EQ(snapshot.registers[3], "10");
    EXPECT_EQ(snapshot.registers[1], "self");  // the preloaded this
    EXPECT_EQ(snapshot.locals["a"], "20");
    EXPECT_EQ(snapshot.locals.count("b"), 0u);  // not given: not declared

    // Surplus arguments only reach the arguments object.
    Call(function.get(), {as_value(1), as_value(2), as_value(3), as_value(4)});
    EXPECT_EQ(snapshot.locals["b"], "3");
}

TEST_F(FunctionFixture, RegistersPastTheFunctionsOwnCountLeaveTheCallersAlone)
{
    env.grow_registers(3);
    for (int r = 0; r < 3; ++r)
    {
        env.set_register(r, as_value("caller"));
    }
    smart_ptr<as_s_function> function(new as_s_function(owner.get(), body, 0, body.get_length()));
    function->add_arg(9, qu_string("far"));
    function->set_function2(1, as_s_function::PRELOAD_THIS | as_s_function::PRELOAD_GLOBAL);
    Call(function.get(), {as_value(10)});
    EXPECT_EQ(snapshot.registers[1], "self") << "the one register of its own is preloaded";
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_EQ(Snapshot::Text(env.get_register(r)), "caller") << "caller's register " << r;
    }
    env.shrink_registers(3);
}

TEST_F(FunctionFixture, DefineFunctionPutsParametersThisAndSuperInLocals)
{
    smart_ptr<as_s_function> function(new as_s_function(owner.get(), body, 0, body.get_length()));
    function->add_arg(0, qu_string("a"));
    function->add_arg(0, qu_string("b"));
    Call(function.get(), {as_value("x")});
    EXPECT_EQ(snapshot.locals, (std::map<std::string, std::string>{
                                   {"a", "x"}, {"this", "self"}, {"super", "proto"}}));
    EXPECT_TRUE(snapshot.registers.empty());
}

TEST_F(FunctionFixture, CallRunsWithAnExplicitThisAndOnlyScriptFunctionsHaveIt)
{
    quire::standard_method_map_init();
    smart_ptr<as_s_function> function(new as_s_function(owner.get(), body, 0, body.get_length()));
    function->add_arg(0, qu_string("a"));
    function->add_arg(0, qu_string("b"));
    as_value call;
    ASSERT_TRUE(function->get_member(qu_stringi("call"), &call));
    env.push(as_value(2));
    env.push(as_value(1));
    env.push(as_value(proto.get()));
    quire::call_method(call, &env, as_value(function.get()), 3, env.get_top_index(), "call");
    env.drop(3);
    EXPECT_EQ(snapshot.locals["this"], "proto");
    EXPECT_EQ(snapshot.locals["a"], "1");
    EXPECT_EQ(snapshot.locals["b"], "2");

    const smart_ptr<quire::as_c_function> native(new quire::as_c_function(owner.get(), nullptr));
    as_value none;
    EXPECT_FALSE(native->get_member(qu_stringi("call"), &none));
    // A native function without an entry does nothing when called.
    EXPECT_TRUE(Call(native.get(), {}).is_undefined());
}

TEST_F(FunctionFixture, FunctionTextsShowTheAddressInOneSharedBuffer)
{
    smart_ptr<as_s_function> first(new as_s_function(owner.get(), body, 0, body.get_length()));
    smart_ptr<as_s_function> second(new as_s_function(owner.get(), body, 0, body.get_length()));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "<function 0x%p>", static_cast<void*>(first.get()));
    const char* text = first->to_string();
    EXPECT_STREQ(text, expected);
    second->to_string();
    EXPECT_STRNE(text, expected);  // overwritten by the next conversion
    EXPECT_STREQ(first->_typeof(), "function");
    // "prototype" is the function's own object, in any letter case.
    as_value prototype;
    ASSERT_TRUE(first->get_member(qu_stringi("PROTOTYPE"), &prototype));
    EXPECT_EQ(prototype.to_object(), first->get_prototype());
    first->set_member(qu_stringi("prototype"), as_value(3));
    EXPECT_EQ(first->get_prototype(), nullptr);
}

TEST(as_s_function, RunsInItsDefiningClipWhileItLives)
{
    quire_test::LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    (void)m.recorder.Take();
    auto* panel = quire::cast_to<quire::sprite_instance>(m.Child("panel"));
    ASSERT_NE(panel, nullptr);
    // A block whose first push names it, so the recorder can tell the call.
    quire::action_buffer body;
    smart_ptr<as_s_function> function(new as_s_function(m.owner.get(), body, 0, body.get_length()));
    function->set_target(panel);
    quire::as_environment* rootEnv = m.Clip()->get_environment();
    quire::call_method(as_value(function.get()), rootEnv, as_value(), 0, rootEnv->get_top_index(),
                       "f");
    EXPECT_EQ(m.recorder.Take(), std::vector<std::string>{"@panel"});

    m.Clip()->remove_display_object(panel->get_depth(), panel->get_id());
    quire::call_method(as_value(function.get()), rootEnv, as_value(), 0, rootEnv->get_top_index(),
                       "f");
    EXPECT_EQ(m.recorder.Take(), std::vector<std::string>{"@_root"});
}

}  // namespace
