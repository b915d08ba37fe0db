// ActionScript values: the conversion and equality tables, the bit operations, properties and
// how values hold strings.
#include "quire/as_value.h"

#include "quire/as_function.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"
#include "quire/permanent_string.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

using quire::as_value;
using quire::qu_string;

const double NaN = std::nan("");

/// A value of each kind by name, for the tables.
as_value Make(const char* kind)
{
    if (std::strcmp(kind, "undefined") == 0)
    {
        return as_value();
    }
    if (std::strcmp(kind, "null") == 0)
    {
        return as_value(static_cast<quire::as_object*>(nullptr));
    }
    if (std::strcmp(kind, "true") == 0)
    {
        return as_value(true);
    }
    if (std::strcmp(kind, "false") == 0)
    {
        return as_value(false);
    }
    if (std::strcmp(kind, "NaN") == 0)
    {
        return as_value(NaN);
    }
    if (kind[0] == '\'')
    {
        return as_value(std::string(kind + 1, std::strlen(kind) - 2).c_str());
    }
    return as_value(std::strtod(kind, nullptr));
}

TEST(as_value, ToNumberFollowsTheWholeText)
{
    const struct
    {
        const char* value;
        double number;
    } cases[] = {
        {"'12'", 12},       {"' 12'", 12}, {"'1e3'", 1000},  {"'12 '", NaN},
        {"'12px'", NaN},    {"''", NaN},   {"true", 1},      {"false", 0},
        {"undefined", NaN}, {"null", NaN}, {"'-0.5'", -0.5}, {"7", 7},
    };
    for (const auto& c : cases)
    {
        const double got = Make(c.value).to_number();
        if (std::isnan(c.number))
        {
            EXPECT_TRUE(std::isnan(got)) << c.value;
        }
        else
        {
            EXPECT_EQ(got, c.number) << c.value;
        }
    }
}

TEST(as_value, ToBoolTable)
{
    const struct
    {
        const char* value;
        bool truth;
    } cases[] = {
        {"NaN", true},   {"0", false},         {"'0'", true}, {"'false'", true}, {"''", false},
        {"null", false}, {"undefined", false}, {"-3", true},  {"true", true},    {"false", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Make(c.value).to_bool(), c.truth) << c.value;
    }
    quire::smart_ptr<quire::as_object> object(new quire::as_object());
    EXPECT_TRUE(as_value(object.get()).to_bool());
}

TEST(as_value, ConvertingAndNonConvertingTexts)
{
    const struct
    {
        as_value value;
        const char* converted;
    } cases[] = {
        {as_value(0.1), "0.1"},
        {as_value(1.0 / 3.0), "0.33333333333333"},
        {as_value(1e21), "1e+21"},
        {as_value(-0.0), "-0"},
        {as_value(NaN), "NaN"},
        {as_value(HUGE_VAL), "Infinity"},
        {as_value(-HUGE_VAL), "-Infinity"},
        {as_value(5), "5"},
        {as_value(true), "true"},
        {as_value(), "undefined"},
        {as_value(static_cast<quire::as_object*>(nullptr)), "null"},
        {as_value("text"), "text"},
    };
    for (const auto& c : cases)
    {
        qu_string buffer;
        EXPECT_STREQ(c.value.to_string(&buffer).c_str(), c.converted) << c.converted;
        if (!c.value.is_string())
        {
            EXPECT_STREQ(c.value.to_string(), "") << "non-converting " << c.converted;
        }
    }
    quire::smart_ptr<quire::as_object> object(new quire::as_object());
    qu_string buffer;
    EXPECT_STREQ(as_value(object.get()).to_string(&buffer).c_str(), "[object Object]");
    // A string value answers its own string, not a copy in the buffer.
    const as_value text("held");
    EXPECT_EQ(&text.to_string(&buffer), &text.to_tu_string());
}

TEST(as_value, TypeNames)
{
    quire::smart_ptr<quire::as_object> object(new quire::as_object());
    as_value function;
    function.set_as_c_function(nullptr);
    const struct
    {
        as_value value;
        const char* type;
    } cases[] = {
        {as_value(), "undefined"},
        {as_value(false), "boolean"},
        {as_value(2), "number"},
        {as_value("s"), "string"},
        {as_value(static_cast<quire::as_object*>(nullptr)), "null"},
        {as_value(object.get()), "object"},
        {function, "function"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.value._typeof(), c.type);
    }
}

TEST(as_value, XStringHoldsAWholeSixtyFourBitAddress)
{
    // An object at a high address: the text must not be cut or run past its buffer.
    quire::smart_ptr<quire::as_object> object(new quire::as_object());
    char expected[64];
    std::snprintf(expected, sizeof(expected), "0x%p", static_cast<void*>(object.get()));
    EXPECT_STREQ(as_value(object.get()).to_xstring(), expected);
    EXPECT_STREQ(as_value("plain").to_xstring(), "plain");
    EXPECT_STREQ(as_value(3).to_xstring(), "");
}

TEST(as_value, EqualityTable)
{
    quire::smart_ptr<quire::as_object> a(new quire::as_object());
    quire::smart_ptr<quire::as_object> b(new quire::as_object());
    const struct
    {
        as_value left;
        as_value right;
        bool equal;
    } cases[] = {
        {as_value(), as_value(static_cast<quire::as_object*>(nullptr)), true},
        {as_value(static_cast<quire::as_object*>(nullptr)), as_value(), true},
        {as_value(), as_value(), true},
        {as_value(static_cast<quire::as_object*>(nullptr)), as_value(false), false},
        {as_value(true), as_value(2), true},   // the number is read as a boolean
        {as_value(2), as_value(true), false},  // the boolean is read as a number
        {as_value(1), as_value(true), true},
        {as_value("1"), as_value(1), true},
        {as_value(1), as_value("1"), true},
        {as_value("1"), as_value(true), true},
        {as_value("a"), as_value("A"), false},
        {as_value("a"), as_value("a"), true},
        {as_value(NaN), as_value(NaN), false},
        {as_value(""), as_value(), false},
        {as_value(0), as_value(), false},
        {as_value(a.get()), as_value(a.get()), true},
        {as_value(a.get()), as_value(b.get()), false},
        {as_value(a.get()), as_value("[object Object]"), false},
    };
    for (const auto& c : cases)
    {
        qu_string l;
        qu_string r;
        EXPECT_EQ(c.left == c.right, c.equal)
            << c.left.to_string(&l).c_str() << " == " << c.right.to_string(&r).c_str();
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST(as_value, BitOperationsSaturateAndShiftByTheLowByte)
{
    as_value v(2147483648.0);
    v &= -1;
    EXPECT_EQ(v.to_number(), 2147483647);
    v.set_double(-1);
    v.lsr(0);
    EXPECT_EQ(v.to_number(), 0);
    v.set_double(4294967295.0);
    v.lsr(0);
    EXPECT_EQ(v.to_number(), -1);
    v.set_double(1);
    v.shl(32);
    EXPECT_EQ(v.to_number(), 0);
    v.set_double(-8);
    v.asr(40);
    EXPECT_EQ(v.to_number(), -1);
    v.set_double(8);
    v.asr(40);
    EXPECT_EQ(v.to_number(), 0);
    v.set_double(1);
    v.shl(256 + 4);  // only the low 8 bits count
    EXPECT_EQ(v.to_number(), 16);
    v.set_double(NaN);
    v |= 5;
    EXPECT_EQ(v.to_number(), 5);
    v.set_string("12.9");
    v ^= 1;
    EXPECT_EQ(v.to_number(), 13);
    v.set_double(-2147483649.0);
    v |= 0;
    EXPECT_EQ(v.to_number(), -2147483648.0);
    v.set_double(1);
    v.shl(31);
    EXPECT_EQ(v.to_number(), -2147483648.0);
}

TEST(as_value, ArithmeticConvertsTheValueFirst)
{
    as_value v("4");
    v += 1;
    EXPECT_EQ(v.get_type(), as_value::NUMBER);
    EXPECT_EQ(v.to_number(), 5);
    v *= 3;
    v -= 5;
    v /= 2;
    EXPECT_EQ(v.to_number(), 5);
    as_value u;
    u += 1;
    EXPECT_TRUE(std::isnan(u.to_number()));
}

int s_getterCalls = 0;

void CountingGetter(const quire::fn_call& call)
{
    ++s_getterCalls;
    call.result->set_double(s_getterCalls * 10);
}

TEST(as_value, PropertyCopiesReadTheGetterOnlyOnceTheyHaveATarget)
{
    s_getterCalls = 0;
    as_value getter;
    getter.set_as_c_function(CountingGetter);
    const as_value property(getter, as_value());
    as_value copy = property;  // no target: stays a property, nothing runs
    EXPECT_EQ(copy.get_type(), as_value::PROPERTY);
    EXPECT_EQ(copy.to_property(), property.to_property());
    EXPECT_EQ(s_getterCalls, 0);

    quire::smart_ptr<quire::as_object> target(new quire::as_object());
    copy.set_property_target(target.get());
    const as_value read = copy;  // with a target: the getter runs once
    EXPECT_EQ(s_getterCalls, 1);
    EXPECT_EQ(read.get_type(), as_value::NUMBER);
    EXPECT_EQ(read.to_number(), 10);
    // Every conversion of the property runs the getter again.
    EXPECT_EQ(copy.to_number(), 20);
    EXPECT_EQ(s_getterCalls, 2);
}

TEST(as_value, MovesTakeWhatTheSourceHeldAndReadPropertiesWithATarget)
{
    const quire::smart_ptr<quire::as_object> object(new quire::as_object());
    as_value getter;
    getter.set_as_c_function(CountingGetter);
    const qu_string* interned = quire::s_static_strings.get(qu_string("moved name"));
    const struct
    {
        const char* name;
        as_value value;
    } cases[] = {
        {"number", as_value(2.5)},
        {"interned string", as_value(*interned)},
        {"owned string", as_value(qu_string("an owned text longer than the inline part"))},
        {"object", as_value(object.get())},
        {"property without target", as_value(getter, as_value())},
    };
    for (const auto& entry : cases)
    {
        as_value source = entry.value;
        source.set_flags(as_value::READ_ONLY);
        const int references = object->get_ref_count();
        const void* held = source.is_string() ? &source.to_tu_string() : nullptr;
        as_value moved(static_cast<as_value&&>(source));
        EXPECT_TRUE(source.is_undefined()) << entry.name;
        EXPECT_EQ(source.get_flags(), 0) << entry.name;
        EXPECT_EQ(moved.get_type(), entry.value.get_type()) << entry.name;
        EXPECT_EQ(moved.get_flags(), as_value::READ_ONLY) << entry.name;
        EXPECT_EQ(object->get_ref_count(), references) << entry.name << ": nothing counted";
        if (held != nullptr)
        {
            EXPECT_EQ(&moved.to_tu_string(), held) << entry.name << ": the string itself";
        }
        // Assigned over a value that holds an object, the same again.
        as_value target(object.get());
        target = static_cast<as_value&&>(moved);
        EXPECT_EQ(target.get_type(), entry.value.get_type()) << entry.name;
        EXPECT_EQ(object->get_ref_count(), references) << entry.name;
        EXPECT_TRUE(moved.is_undefined()) << entry.name;
    }

    // A property found on an object is read as a copy reads it, and its source keeps it.
    s_getterCalls = 0;
    as_value found(getter, as_value());
    found.set_property_target(object.get());
    as_value read;
    read = static_cast<as_value&&>(found);
    EXPECT_EQ(s_getterCalls, 1);
    EXPECT_EQ(read.to_number(), 10);
    EXPECT_TRUE(found.is_property());
    EXPECT_EQ(found.get_property_target(), object.get());
}

TEST(as_value, PermanentStringsAreSharedAndOthersCopied)
{
    const qu_string* interned = quire::s_static_strings.get(qu_string("interned name"));
    const as_value shared(*interned);
    EXPECT_EQ(shared.get_type(), as_value::STRING_POINTER);
    EXPECT_EQ(&shared.to_tu_string(), interned);
    const as_value sharedCopy = shared;
    EXPECT_EQ(&sharedCopy.to_tu_string(), interned);

    qu_string source("changing text");
    const as_value owned(source);
    EXPECT_EQ(owned.get_type(), as_value::STRING);
    source += " later";
    EXPECT_STREQ(owned.to_string(), "changing text");
}

TEST(as_value, MembersOfPrimitivesComeFromTheirMethodTables)
{
    quire::clear_standard_method_map();
    as_value method(1);
    quire::set_builtin(quire::BUILTIN_NUMBER_METHOD, quire::qu_stringi("toString"), method);
    as_value out;
    EXPECT_TRUE(as_value(3).get_member(quire::qu_stringi("TOSTRING"), &out));
    EXPECT_FALSE(as_value("s").get_member(quire::qu_stringi("toString"), &out));
    EXPECT_FALSE(as_value().get_member(quire::qu_stringi("toString"), &out));
    quire::clear_standard_method_map();
}

}  // namespace
