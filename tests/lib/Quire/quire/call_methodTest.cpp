// Calls into ActionScript from native code: by name with values, by a printf-like format, and
// the handlers of events under both spellings the menus use.
#include "quire/call_method.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>

namespace
{

using quire::as_value;
using quire::qu_stringi;

/// Notes its arguments as "a|b|..." and returns the value it was made with.
class Recorder : public quire::as_function
{
public:
    Recorder(quire::player* owner, const as_value& answer) : as_function(owner), m_answer(answer) {}
    void operator()(const quire::fn_call& call) override
    {
        seen.clear();
        for (int i = 0; i < call.nargs; ++i)
        {
            quire::qu_string buffer;
            seen += (i > 0 ? "|" : "") + std::string(call.arg(i).to_string(&buffer).c_str());
        }
        ++calls;
        *call.result = m_answer;
    }
    std::string seen;
    int calls = 0;

private:
    as_value m_answer;
};

struct CallFixture : ::testing::Test
{
    CallFixture() { env.set_target(target.get()); }

    quire::smart_ptr<Recorder> Method(const char* name, const as_value& answer)
    {
        quire::smart_ptr<Recorder> method(new Recorder(owner.get(), answer));
        target->set_member(qu_stringi(name), as_value(method.get()));
        return method;
    }

    const char* Parsed(const char* name, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        const char* text =
            quire::call_method_parsed(&env, target.get(), name, format, args, &buffer);
        va_end(args);
        return text;
    }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::smart_ptr<quire::as_object> target{new quire::as_object(owner.get())};
    quire::as_environment env{owner.get()};
    quire::qu_string buffer;
};

TEST_F(CallFixture, ParsedFormatsPushTheirArgumentsInOrder)
{
    const auto method = Method("show", as_value("shown"));
    const std::uint16_t wide[] = {0x68, 0xE9, 0xD83D, 0xDE00, 0};
    EXPECT_STREQ(Parsed("show", "%d, %s", 3, "abc"), "shown");
    EXPECT_EQ(method->seen, "3|abc");
    EXPECT_STREQ(Parsed("show", "%f\t%ls", 1.5, wide), "shown");
    EXPECT_EQ(method->seen, "1.5|h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(env.size(), 0);

    quire_test::LogCapture log;
    EXPECT_STREQ(Parsed("show", "%x"), "shown");
    EXPECT_EQ(method->seen, "");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("invalid fmt '%x'"), std::string::npos);
}

TEST_F(CallFixture, CallsByNameGiveStringResultsOnly)
{
    const auto number = Method("count", as_value(4));
    const auto text = Method("name", as_value("panel"));
    const as_value values[] = {as_value(1), as_value("two")};
    EXPECT_EQ(quire::call_method(&env, target.get(), "count", values, 2), quire::qu_string());
    EXPECT_EQ(number->seen, "1|two");
    EXPECT_EQ(quire::call_method(&env, target.get(), "name", values, 0), quire::qu_string("panel"));
    EXPECT_EQ(quire::call_method(&env, target.get(), "missing", values, 2), quire::qu_string());
    EXPECT_STREQ(Parsed("missing", "%d", 1), "");
    EXPECT_EQ(env.size(), 0);
}

TEST_F(CallFixture, EventHandlersAnswerUnderBothSpellings)
{
    const quire::event_id rollOver{quire::event_id::ROLL_OVER, 0};
    const quire::event_id releaseOutside{quire::event_id::RELEASE_OUTSIDE, 0};
    EXPECT_FALSE(target->on_event(rollOver)) << "no handler";

    const auto underscored = Method("ONROLL_OVER", as_value());
    EXPECT_TRUE(target->on_event(rollOver));
    EXPECT_EQ(underscored->calls, 1);

    const auto plain = Method("onReleaseOutside", as_value());
    quire::event_id withArgs = releaseOutside;
    quire::array<as_value> given;
    given.push_back(as_value(7));
    withArgs.m_args = &given;
    EXPECT_TRUE(target->on_event(withArgs));
    EXPECT_EQ(plain->calls, 1);
    EXPECT_EQ(plain->seen, "7");

    target->set_member(qu_stringi("onPress"), as_value(5));
    EXPECT_TRUE(target->on_event(quire::event_id{quire::event_id::PRESS, 0}))
        << "a member that is no function still answers";
}

}  // namespace
