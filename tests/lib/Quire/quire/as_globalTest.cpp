// The global functions scripts reach by name: parsing, isNaN, the version texts, property flags
// and the NetConnection stand-in; the global names stay hidden from for-in loops.
#include "quire/as_global.h"

#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/call_method.h"
#include "quire/player.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;

struct GlobalFixture : ::testing::Test
{
    /// The result of global function name called with args (argument 0 first) as text.
    std::string Call(const char* name, const std::vector<as_value>& args,
                     as_value* result = nullptr)
    {
        as_value function;
        EXPECT_TRUE(owner->get_global()->get_member(qu_stringi(name), &function)) << name;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value value = quire::call_method(
            function, &env, as_value(), static_cast<int>(args.size()), env.get_top_index(), name);
        env.drop(static_cast<int>(args.size()));
        if (result != nullptr)
        {
            *result = value;
        }
        quire::qu_string buffer;
        return value.to_string(&buffer).c_str();
    }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::as_environment env{owner.get()};
};

TEST_F(GlobalFixture, ParsingAndNaN)
{
    const struct
    {
        const char* function;
        std::vector<as_value> args;
        const char* result;
    } cases[] = {
        {"parseInt", {as_value("42")}, "42"},
        {"parseInt", {as_value("42abc")}, "NaN"},
        {"parseInt", {as_value(" 7")}, "7"},
        {"parseInt", {as_value("0x10")}, "NaN"},
        {"parseInt", {as_value("-3")}, "-3"},
        {"parseInt", {}, "NaN"},
        {"parseInt", {as_value(12)}, "NaN"},
        {"parseFloat", {as_value("1.5")}, "1.5"},
        {"parseFloat", {as_value("1.5"), as_value(2)}, "NaN"},
        {"parseFloat", {as_value("")}, "NaN"},
        {"isNaN", {}, "true"},
        {"isNaN", {as_value("letters")}, "true"},
        {"isNaN", {as_value("12")}, "false"},
        {"getVersion", {}, "LINUX"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Call(c.function, c.args), c.result) << c.function;
    }
    quire_test::LogCapture log;
    EXPECT_EQ(Call("parseInt", {as_value("12"), as_value(16)}), "12");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"parseInt: radix is not yet supported\n"});
}

TEST_F(GlobalFixture, GlobalNamesAreHiddenAndCaseInsensitive)
{
    as_value version;
    ASSERT_TRUE(owner->get_global()->get_member(qu_stringi("$VERSION"), &version));
    EXPECT_STREQ(version.to_string(), "quire");
    quire::as_environment listing(owner.get());
    owner->get_global()->enumerate(&listing);
    EXPECT_EQ(listing.size(), 0) << "for-in lists no built-in name";
}

TEST_F(GlobalFixture, PropertyFlagsOfOwnMembers)
{
    const quire::smart_ptr<quire::as_object> object(new quire::as_object(owner.get()));
    object->set_member(qu_stringi("a"), as_value(1));
    object->set_member(qu_stringi("b"), as_value(2));
    const auto listed = [&]
    {
        quire::as_environment listing(owner.get());
        object->enumerate(&listing);
        return listing.size();
    };
    Call("ASSetPropFlags", {as_value(object.get()), as_value("a"), as_value(0), as_value(0)});
    EXPECT_EQ(listed(), 0) << "a string names nothing: every member is hidden";

    object->update_member_flags(nullptr, 0, 7);
    const quire::smart_ptr<quire::as_object> names(new quire::as_object(owner.get()));
    names->set_member(qu_stringi("0"), as_value("B"));
    Call("ASSetPropFlags", {as_value(object.get()), as_value(names.get()), as_value(1)});
    EXPECT_EQ(listed(), 1) << "only b is hidden";

    quire_test::LogCapture log;
    Call("ASSetPropFlags", {as_value(3), as_value(), as_value(1)});
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"error: assetpropflags for NULL object\n"});
}

TEST_F(GlobalFixture, NetConnectionConnectsNothing)
{
    as_value connection;
    Call("NetConnection", {}, &connection);
    ASSERT_NE(connection.to_object(), nullptr);
    as_value connect;
    ASSERT_TRUE(connection.to_object()->get_member(qu_stringi("connect"), &connect));
    const auto connectWith = [&](const std::vector<as_value>& args)
    {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value result =
            quire::call_method(connect, &env, connection, static_cast<int>(args.size()),
                               env.get_top_index(), "connect");
        env.drop(static_cast<int>(args.size()));
        return result.to_bool();
    };
    EXPECT_TRUE(connectWith({as_value(static_cast<quire::as_object*>(nullptr))}));
    EXPECT_FALSE(connectWith({}));
    EXPECT_FALSE(connectWith({as_value("rtmp://x")}));
    quire_test::LogCapture log;
    EXPECT_EQ(Call("NetStream", {}), "undefined");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"video requires FFMPEG library\n"});
}

}  // namespace
