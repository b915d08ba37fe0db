// The Array: construction, elements and their limit, the methods and the sorters, including
// compare functions whose answers are inconsistent.
#include "quire/as_array.h"

#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;

struct ArrayFixture : ::testing::Test
{
    ~ArrayFixture() override { quire::clear_standard_method_map(); }

    /// fn(args) with this as `this` (argument 0 first).
    as_value Call(const as_value& fn, const as_value& self, const std::vector<as_value>& args)
    {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value result = quire::call_method(fn, &env, self, static_cast<int>(args.size()),
                                                   env.get_top_index(), "test");
        env.drop(static_cast<int>(args.size()));
        return result;
    }
    /// new Array(args).
    quire::smart_ptr<quire::as_array> Make(const std::vector<as_value>& args)
    {
        as_value ctor;
        ctor.set_as_c_function(quire::as_global_array_ctor);
        const as_value made = Call(ctor, as_value(), args);
        return quire::smart_ptr<quire::as_array>(quire::cast_to<quire::as_array>(made.to_object()));
    }
    /// array.method(args).
    as_value Method(quire::as_array* array, const char* method, const std::vector<as_value>& args)
    {
        as_value fn;
        EXPECT_TRUE(array->get_member(qu_stringi(method), &fn)) << method;
        return Call(fn, as_value(array), args);
    }
    /// The elements' converting texts joined by " ".
    static std::string Text(quire::as_array* array)
    {
        std::string text;
        for (int i = 0; i < array->size(); ++i)
        {
            quire::qu_string buffer;
            text += (i > 0 ? " " : "") + std::string(array->values()[i].to_string(&buffer).c_str());
        }
        return text;
    }
    static std::vector<as_value> Strings(const std::vector<const char*>& texts)
    {
        return std::vector<as_value>(texts.begin(), texts.end());
    }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::as_environment env{owner.get()};
};

TEST_F(ArrayFixture, ConstructionElementsAndLength)
{
    EXPECT_EQ(Text(Make({as_value(3)}).get()), "undefined undefined undefined");
    EXPECT_EQ(Text(Make({as_value(2), as_value(3)}).get()), "2 3");
    EXPECT_EQ(Make({as_value("x")})->size(), 0);

    const auto a = Make({});
    a->set_member(qu_stringi("5"), as_value("x"));
    EXPECT_EQ(a->size(), 6);
    as_value first;
    a->set_member(0, as_value("zero"));
    ASSERT_TRUE(a->get_member(qu_stringi(""), &first));
    EXPECT_STREQ(first.to_string(), "zero");

    as_value length;
    ASSERT_TRUE(a->get_member(qu_stringi("LENGTH"), &length));
    EXPECT_EQ(as_value(length).to_number(), 6);
    a->set_member(qu_stringi("length"), as_value(1));
    EXPECT_EQ(a->size(), 6) << "length is read-only";

    quire_test::LogCapture log;
    EXPECT_FALSE(a->set_member(1000000000, as_value(1))) << "a[1e9] is refused";
    EXPECT_FALSE(a->set_member(qu_stringi("1000000000"), as_value(1)));
    EXPECT_FALSE(a->set_member(-1, as_value(1)));
    EXPECT_EQ(a->size(), 6);
    EXPECT_EQ(Make({as_value(1e9)})->size(), 0);
}

TEST_F(ArrayFixture, Methods)
{
    const auto numbers = Make({as_value(1), as_value(2), as_value(3)});
    EXPECT_STREQ(Method(numbers.get(), "join", {}).to_string(), ",,");
    const auto words = Make(Strings({"a", "b", "c"}));
    EXPECT_STREQ(Method(words.get(), "join", {as_value("-")}).to_string(), "a-b-c");
    EXPECT_STREQ(words->to_string(), "a,b,c");

    const as_value joined = Method(words.get(), "concat", {as_value(numbers.get()), as_value(9)});
    EXPECT_EQ(Text(quire::cast_to<quire::as_array>(joined.to_object())), "a b c 1 2 3");

    EXPECT_TRUE(Method(words.get(), "reverse", {}).is_undefined());
    EXPECT_EQ(Text(words.get()), "c b a");
    EXPECT_EQ(Method(words.get(), "push", {as_value("d")}).to_number(), 4);
    EXPECT_STREQ(Method(words.get(), "pop", {}).to_string(), "d");
    EXPECT_STREQ(Method(words.get(), "shift", {}).to_string(), "c");
    EXPECT_EQ(Method(words.get(), "unshift", {as_value("x"), as_value("y")}).to_number(), 4);
    EXPECT_EQ(Text(words.get()), "x y b a");

    const auto empty = Make({});
    EXPECT_TRUE(Method(empty.get(), "pop", {}).is_undefined());
    EXPECT_TRUE(Method(empty.get(), "shift", {}).is_undefined());
    EXPECT_EQ(empty->size(), 0);

    const auto slice = [&](const std::vector<as_value>& args)
    {
        const auto abc = Make(Strings({"a", "b", "c"}));
        return Text(quire::cast_to<quire::as_array>(Method(abc.get(), "slice", args).to_object()));
    };
    EXPECT_EQ(slice({as_value(-2)}), "b c");
    EXPECT_EQ(slice({as_value(2), as_value(1)}), "");
    EXPECT_EQ(slice({as_value(1), as_value(10)}), "b c") << "an end past the length stops there";

    const struct
    {
        std::vector<as_value> args;
        const char* removed;
        const char* kept;
    } splices[] = {
        {{as_value(1), as_value(1)}, "b", "a c"},
        {{as_value(1), as_value(0), as_value("x")}, "", "a x b c"},
        {{as_value(5), as_value(0), as_value("x")}, "", "a b c"},
        {{as_value(1), as_value(-1)}, "", "a b c"},
        {{as_value(-1)}, "c", "a b"},
    };
    for (const auto& c : splices)
    {
        const auto abc = Make(Strings({"a", "b", "c"}));
        const as_value removed = Method(abc.get(), "splice", c.args);
        EXPECT_EQ(Text(quire::cast_to<quire::as_array>(removed.to_object())), c.removed);
        EXPECT_EQ(Text(abc.get()), c.kept);
    }
}

/// A compare function from the test: answers what answer says for (first, second).
class Compare : public quire::as_function
{
public:
    using answer_fn = double (*)(double first, double second, int call);
    Compare(quire::player* owner, answer_fn answer) : as_function(owner), m_answer(answer) {}
    void operator()(const quire::fn_call& call) override
    {
        *call.result =
            as_value(m_answer(call.arg(0).to_number(), call.arg(1).to_number(), ++calls));
    }
    int calls = 0;

private:
    answer_fn m_answer;
};

TEST_F(ArrayFixture, SortersAndTheirFlags)
{
    const auto sorted =
        [&](const std::vector<as_value>& elements, const std::vector<as_value>& args)
    {
        const auto a = Make(elements);
        EXPECT_EQ(Method(a.get(), "sort", args).to_object(), a.get());
        return Text(a.get());
    };
    EXPECT_EQ(sorted(Strings({"a", "B", "c"}), {}), "B a c");
    EXPECT_EQ(sorted(Strings({"a", "B", "c"}), {as_value(1)}), "a B c");
    EXPECT_EQ(sorted({as_value(10), as_value(9), as_value(1)}, {as_value(16)}), "1 9 10");
    EXPECT_EQ(sorted({as_value(9), as_value(10), as_value(1)}, {as_value(18)}), "10 9 1");

    // The usual compare function, 1 when its first argument belongs after its second, sorts
    // ascending.
    const quire::smart_ptr<Compare> ascending(new Compare(
        owner.get(), [](double first, double second, int) { return first > second ? 1.0 : -1.0; }));
    EXPECT_EQ(sorted({as_value(3), as_value(1), as_value(2)}, {as_value(ascending.get())}),
              "1 2 3");
}

TEST_F(ArrayFixture, AnInconsistentComparatorStaysInsideTheArray)
{
    const quire::smart_ptr<Compare> chaotic(new Compare(
        owner.get(), [](double, double, int call) { return (call * 7919) % 3 == 0 ? 1.0 : -1.0; }));
    std::vector<as_value> elements;
    for (int i = 0; i < 200; ++i)
    {
        elements.push_back(as_value(i));
    }
    const auto a = Make(elements);
    Method(a.get(), "sort", {as_value(chaotic.get())});
    ASSERT_EQ(a->size(), 200);
    std::vector<int> seen(200, 0);
    for (int i = 0; i < a->size(); ++i)
    {
        const int value = static_cast<int>(a->values()[i].to_number());
        ASSERT_TRUE(value >= 0 && value < 200);
        ++seen[value];
    }
    EXPECT_EQ(seen, std::vector<int>(200, 1)) << "every element once: a permutation";
    EXPECT_LE(chaotic->calls, 200 * 8) << "merge passes bound the calls";
}

}  // namespace
