// The methods of string, number and boolean values, and the conversion functions.
#include "quire/as_primitives.h"

#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::as_value;

struct PrimitiveFixture : ::testing::Test
{
    ~PrimitiveFixture() override { quire::clear_standard_method_map(); }

    /// self.method(args) as text; an Array result as its elements joined by "|".
    std::string Call(const as_value& self, const char* method, const std::vector<as_value>& args)
    {
        as_value fn;
        EXPECT_TRUE(self.get_member(quire::qu_stringi(method), &fn)) << method;
        if (fn.is_property())
        {
            as_value value;
            fn.get_property(self, &value);
            return Text(value);
        }
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value result = quire::call_method(fn, &env, self, static_cast<int>(args.size()),
                                                   env.get_top_index(), method);
        env.drop(static_cast<int>(args.size()));
        return Text(result);
    }
    static std::string Text(const as_value& value)
    {
        if (auto* list = quire::cast_to<quire::as_array>(value.to_object()))
        {
            return "[" + std::string(list->join("|").c_str()) + "]";
        }
        quire::qu_string buffer;
        return value.to_string(&buffer).c_str();
    }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::as_environment env{owner.get()};
};

TEST_F(PrimitiveFixture, MethodsOfValues)
{
    const as_value abc("abc");
    const as_value accented("h\xC3\xA9llo");
    const struct
    {
        as_value self;
        const char* method;
        std::vector<as_value> args;
        const char* result;
    } cases[] = {
        {abc, "charAt", {as_value(1)}, "b"},
        {abc, "charAt", {as_value(-1)}, "undefined"},
        {abc, "charAt", {as_value(3)}, "undefined"},
        {abc, "charCodeAt", {as_value(3)}, "NaN"},
        {accented, "charCodeAt", {as_value(1)}, "233"},
        {abc, "substr", {as_value(3)}, "undefined"},
        {abc, "substr", {as_value(-1), as_value(1)}, "a"},
        {abc, "slice", {as_value(-2)}, "bc"},
        {abc, "slice", {as_value(1), as_value(10)}, "bc"},
        {abc, "substring", {as_value(3), as_value(1)}, "bc"},
        {as_value("a,b,"), "split", {as_value(",")}, "[a|b]"},
        {as_value(",a"), "split", {as_value(",")}, "[|a]"},
        {abc, "split", {}, "[a|b|c]"},
        {as_value(""), "split", {as_value(",")}, "[]"},
        {as_value("abab"), "lastIndexOf", {as_value("a"), as_value(1)}, "2"},
        {as_value("abab"), "lastIndexOf", {as_value("a"), as_value(3)}, "-1"},
        {as_value("abab"), "lastIndexOf", {as_value(""), as_value(0)}, "4"},
        {as_value("abab"), "indexOf", {as_value("b"), as_value(-5)}, "1"},
        {as_value("abab"), "indexOf", {as_value("b"), as_value(99)}, "-1"},
        {as_value("abab"), "indexOf", {as_value(5)}, "0"},
        {accented, "indexOf", {as_value("l")}, "2"},
        {accented, "toUpperCase", {}, "H\xC3\xA9LLO"},
        {accented, "length", {}, "6"},
        {as_value("\xC3\xA9"), "charAt", {as_value(0)}, "\xC3\xA9"},
        {abc, "concat", {as_value(1), as_value("d")}, "abc1d"},
        {abc, "fromCharCode", {as_value(104), as_value(233)}, "h\xC3\xA9"},
        {as_value(255), "toString", {as_value(16)}, "FF"},
        {as_value(35), "toString", {as_value(36)}, "Z"},
        {as_value(5.9), "toString", {as_value(10)}, "5"},
        {as_value(5), "toString", {as_value(1)}, ""},
        {as_value(0), "toString", {as_value(2)}, "0"},
        {as_value(-10), "toString", {as_value(2)}, "-1010"},
        {as_value(5), "valueOf", {}, "undefined"},
        {as_value(true), "valueOf", {}, "undefined"},
        {as_value(true), "toString", {}, "true"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Call(c.self, c.method, c.args), c.result) << Text(c.self) << "." << c.method;
    }
}

TEST_F(PrimitiveFixture, ConversionFunctions)
{
    const struct
    {
        const char* name;
        std::vector<as_value> args;
        const char* result;
    } cases[] = {
        {"String", {as_value(12)}, "12"},   {"String", {}, ""},
        {"Number", {as_value("3")}, "3"},   {"Number", {}, "0"},
        {"Boolean", {as_value(1)}, "true"}, {"Boolean", {}, "false"},
    };
    for (const auto& c : cases)
    {
        as_value fn;
        ASSERT_TRUE(owner->get_global()->get_member(quire::qu_stringi(c.name), &fn));
        for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value result = quire::call_method(
            fn, &env, as_value(), static_cast<int>(c.args.size()), env.get_top_index(), c.name);
        env.drop(static_cast<int>(c.args.size()));
        EXPECT_EQ(Text(result), c.result) << c.name;
    }
}

}  // namespace
