// How the natives read their frame and answer through it: each argument kind from each value
// kind, arguments the movie did not pass, and the results, including a caller that wants none.
#include "Game/Menus/NativeFrame.h"

#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"
#include "quire/player.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

class NativeFrameTest : public ::testing::Test
{
protected:
    /// A frame of one argument, value, pushed on the environment's stack.
    quire::fn_call Frame(const quire::as_value& value)
    {
        m_env.drop(m_env.size());
        m_env.push(value);
        return quire::fn_call(&m_result, quire::as_value(), &m_env, 1, 0, "test");
    }

    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
    quire::as_value m_result;
};

TEST_F(NativeFrameTest, EachKindReadsEachValueByItsOwnRule)
{
    const quire::smart_ptr<quire::as_object> object(new quire::as_object(m_player.get()));
    const quire::smart_ptr<quire::as_array> list(new quire::as_array(m_player.get()));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        quire::as_value value;
        int asInt;
        bool asBool;
        const char* asString;
        quire::as_object* asObject;
        quire::as_array* asArray;
    };
    const Case cases[] = {
        {"2.9", 2.9, 2, true, "", nullptr, nullptr},
        {"-0.5", -0.5, 0, true, "", nullptr, nullptr},
        {"-2.9", -2.9, -2, true, "", nullptr, nullptr},
        {"NaN", nan, 0, true, "", nullptr, nullptr},
        {"1e300", 1e300, INT_MAX, true, "", nullptr, nullptr},
        {"-1e300", -1e300, INT_MIN, true, "", nullptr, nullptr},
        {"text of a number", "7.5", 7, true, "7.5", nullptr, nullptr},
        {"empty text", "", 0, false, "", nullptr, nullptr},
        {"true", true, 1, true, "", nullptr, nullptr},
        {"undefined", quire::as_value(), 0, false, "", nullptr, nullptr},
        {"object", object.get(), 0, true, "", object.get(), nullptr},
        {"array", list.get(), 0, true, "", list.get(), list.get()},
        {"null", static_cast<quire::as_object*>(nullptr), 0, false, "", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const quire::fn_call call = Frame(c.value);
        const NativeFrame frame(call);
        EXPECT_EQ(frame.Int(0), c.asInt);
        EXPECT_EQ(frame.Bool(0), c.asBool);
        EXPECT_STREQ(frame.String(0), c.asString);
        EXPECT_EQ(frame.Object(0), c.asObject);
        EXPECT_EQ(frame.Array(0), c.asArray);
        // The display text names an object value (null too) by its address and a string by its
        // text.
        const std::string name = frame.Name(0);
        EXPECT_EQ(name.rfind("0x", 0) == 0, c.value.is_object()) << name;
        if (c.value.is_string())
        {
            EXPECT_EQ(name, c.asString);
        }
    }
}

TEST_F(NativeFrameTest, ArgumentsPastTheCountReadAsUndefinedWhateverTheStackHolds)
{
    m_env.push(quire::as_value("below"));
    m_env.push(quire::as_value(5.0));
    // One argument passed: the value under it belongs to the caller.
    const quire::fn_call call(&m_result, quire::as_value(), &m_env, 1, m_env.get_top_index(), "t");
    const NativeFrame frame(call);
    EXPECT_EQ(frame.Int(0), 5);
    EXPECT_TRUE(std::isnan(frame.Number(1)));
    EXPECT_STREQ(frame.String(1), "");
    EXPECT_EQ(frame.Object(1), nullptr);
    // A frame without an environment has no arguments at all.
    const quire::fn_call bare(&m_result, quire::as_value(), nullptr, 3, 2, "t");
    EXPECT_TRUE(std::isnan(NativeFrame(bare).Number(0)));
}

TEST_F(NativeFrameTest, ResultsAndNewListObjects)
{
    const quire::fn_call call = Frame(quire::as_value());
    const NativeFrame frame(call);
    frame.ReturnNumber(3);
    EXPECT_EQ(m_result.get_type(), quire::as_value::NUMBER);
    EXPECT_EQ(m_result.to_number(), 3.0);
    frame.ReturnBool(true);
    EXPECT_EQ(m_result.get_type(), quire::as_value::BOOLEAN);
    frame.ReturnString(nullptr);
    EXPECT_TRUE(m_result.is_string());
    EXPECT_STREQ(m_result.to_string(), "");
    frame.ReturnObject(nullptr);
    EXPECT_TRUE(m_result.is_object());
    EXPECT_EQ(m_result.to_object(), nullptr) << "the null object";

    // A caller that wants no result gets none, and nothing breaks.
    const quire::fn_call quiet(nullptr, quire::as_value(), &m_env, 0, 0, "t");
    NativeFrame(quiet).ReturnString("ignored");

    // A list element belongs to the frame's player and lives on in the list alone.
    const quire::smart_ptr<quire::as_array> list(new quire::as_array(m_player.get()));
    quire::as_object* element = frame.PushNewObject(*list);
    ASSERT_EQ(list->size(), 1);
    SetNativeMember(*element, "Name", "Sword");
    quire::as_value stored;
    ASSERT_TRUE(list->get_member(0, &stored));
    EXPECT_EQ(stored.to_object(), element);
    EXPECT_EQ(element->get_player(), m_player.get());
    quire::as_value member;
    ASSERT_TRUE(element->get_member(quire::qu_stringi("NAME"), &member));
    EXPECT_STREQ(member.to_string(), "Sword");

    // Once the player is gone the new element has no owner.
    quire::as_environment orphan;
    const quire::fn_call orphanCall(&m_result, quire::as_value(), &orphan, 0, 0, "t");
    EXPECT_EQ(NativeFrame(orphanCall).PushNewObject(*list)->get_player(), nullptr);
}

}  // namespace
