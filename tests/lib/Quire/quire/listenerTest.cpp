#include "quire/listener.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/call_method.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/qu_string.h"
#include "quire/root.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/// Records the events it gets in a shared journal; may act on the list while notified.
class Recorder : public quire::as_object
{
public:
    Recorder(std::string name, std::vector<std::string>* journal)
        : m_name(std::move(name)), m_journal(journal)
    {
    }
    bool on_event(const quire::event_id& id) override
    {
        m_journal->push_back(m_name + ":" + std::to_string(id.m_id));
        if (m_onEvent)
        {
            m_onEvent();
        }
        return true;
    }
    void advance(float deltaSeconds) override
    {
        m_journal->push_back(m_name + " advance " +
                             std::to_string(static_cast<int>(deltaSeconds * 1000)));
    }

    std::function<void()> m_onEvent;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

using RecorderPtr = quire::smart_ptr<Recorder>;

class ListenerTest : public ::testing::Test
{
protected:
    RecorderPtr Make(const char* name) { return RecorderPtr(new Recorder(name, &m_journal)); }

    std::vector<std::string> m_journal;
    quire::listener m_list;
};

TEST_F(ListenerTest, SlotsAreReusedAndIndexesCountLiveEntries)
{
    RecorderPtr a = Make("a");
    RecorderPtr b = Make("b");
    RecorderPtr c = Make("c");
    m_list.add(a.get());
    m_list.add(a.get());
    m_list.add(nullptr);
    EXPECT_EQ(m_list.size(), 1);
    m_list.add(b.get());
    m_list.add(c.get());
    m_list.remove(a.get());
    RecorderPtr d = Make("d");
    m_list.add(d.get());
    EXPECT_EQ(m_list[0], d.get());  // the fourth took the first slot

    d = nullptr;  // dies: its slot reads empty
    struct Case
    {
        int index;
        Recorder* expected;
    } cases[] = {{-1, nullptr}, {0, b.get()}, {1, c.get()}, {2, nullptr}, {3, nullptr}};
    for (const Case& k : cases)
    {
        EXPECT_EQ(m_list[k.index], k.expected) << k.index;
    }
    EXPECT_EQ(m_list.size(), 2);
    EXPECT_EQ(m_list[quire::qu_stringi("1")], c.get());
    EXPECT_EQ(m_list[quire::qu_stringi("name")], b.get());
    EXPECT_EQ(m_list[quire::qu_stringi("99999999999")], nullptr);
}

TEST_F(ListenerTest, BroadcastWalksASnapshot)
{
    RecorderPtr a = Make("a");
    RecorderPtr b = Make("b");
    RecorderPtr late = Make("late");
    m_list.add(a.get());
    m_list.add(b.get());
    // a removes itself and adds late while notified; b still hears this broadcast.
    a->m_onEvent = [&]
    {
        m_list.remove(a.get());
        m_list.add(late.get());
    };
    m_list.notify(quire::event_id{quire::event_id::KEY_DOWN});
    m_list.notify(quire::event_id{quire::event_id::KEY_UP});
    m_list.advance(0.5f);
    const std::vector<std::string> expected = {
        "a:16", "b:16", "late:17", "b:17", "late advance 500", "b advance 500"};
    EXPECT_EQ(m_journal, expected);
}

TEST_F(ListenerTest, ObjectDroppingItsLastReferenceDuringBroadcastSurvivesTheCall)
{
    RecorderPtr a = Make("a");
    RecorderPtr b = Make("b");
    m_list.add(a.get());
    m_list.add(b.get());
    a->m_onEvent = [&]
    {
        a = nullptr;
        b = nullptr;
    };
    m_list.notify(quire::event_id{quire::event_id::LOAD});
    // b died before its turn: skipped.
    const std::vector<std::string> expected = {"a:10"};
    EXPECT_EQ(m_journal, expected);
    EXPECT_EQ(m_list.size(), 0);
}

/// What the native handler below was called with: this's "id" member and the arguments.
std::vector<std::string> s_calls;

void RecordCall(const quire::fn_call& call)
{
    quire::as_value id;
    std::string line =
        call.this_ptr != nullptr && call.this_ptr->get_member(quire::qu_stringi("id"), &id)
            ? id.to_tu_string().c_str()
            : "?";
    for (int i = 0; i < call.nargs; ++i)
    {
        line += " " + std::to_string(static_cast<int>(call.arg(i).to_number()));
    }
    s_calls.push_back(line);
    if (call.result != nullptr)
    {
        call.result->set_double(1.0);
    }
}

TEST_F(ListenerTest, NotifyByNameCallsEachMemberOfThatNameWithTheFrameArguments)
{
    const quire::smart_ptr<quire::player> owner(new quire::player());
    quire::as_value handler;
    handler.set_as_c_function(RecordCall);
    RecorderPtr withHandler[] = {Make("a"), Make("b")};
    RecorderPtr notAFunction = Make("n");
    RecorderPtr without = Make("w");
    for (const RecorderPtr& object : withHandler)
    {
        ASSERT_TRUE(object->set_member(quire::qu_stringi("onChanged"), handler));
    }
    ASSERT_TRUE(withHandler[0]->set_member(quire::qu_stringi("id"), quire::as_value("a")));
    ASSERT_TRUE(withHandler[1]->set_member(quire::qu_stringi("id"), quire::as_value("b")));
    ASSERT_TRUE(notAFunction->set_member(quire::qu_stringi("onChanged"), quire::as_value(5.0)));
    m_list.add(withHandler[0].get());
    m_list.add(notAFunction.get());
    m_list.add(without.get());
    m_list.add(withHandler[1].get());

    // Two arguments pushed last first: argument 0 is the top.
    quire::as_environment env(owner.get());
    env.push(quire::as_value(20));
    env.push(quire::as_value(10));
    const quire::fn_call call(nullptr, quire::as_value(), &env, 2, env.get_top_index(),
                              "broadcast");
    s_calls.clear();
    m_list.notify(quire::qu_stringi("ONCHANGED"), call);
    EXPECT_TRUE(s_calls.empty());  // no movie runs yet

    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    const quire::smart_ptr<quire::root> running(new quire::root(owner.get(), movie.get()));
    m_list.notify(quire::qu_stringi("ONCHANGED"), call);
    const std::vector<std::string> expected = {"a 10 20", "b 10 20"};
    EXPECT_EQ(s_calls, expected);
    EXPECT_EQ(env.size(), 2);  // the caller pops the arguments

    // A for..in over the list walks the live indexes.
    without = nullptr;
    quire::as_environment walk(owner.get());
    m_list.enumerate(&walk);
    ASSERT_EQ(walk.size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(walk.bottom(i).to_number(), i);
    }
}

TEST(call_method, CallsFunctionsOnlyAndGivesTheirResult)
{
    quire::as_environment env;
    quire::as_value function;
    function.set_as_c_function(RecordCall);
    s_calls.clear();
    EXPECT_EQ(quire::call_method(function, &env, quire::as_value(), 0, -1, "f").to_number(), 1.0);
    EXPECT_EQ(s_calls, std::vector<std::string>{"?"});
    const quire::smart_ptr<quire::as_object> plain(new quire::as_object());
    EXPECT_TRUE(
        quire::call_method(quire::as_value(plain.get()), &env, quire::as_value(), 0, -1, "f")
            .is_undefined());
    EXPECT_TRUE(quire::call_method(quire::as_value(3.0), &env, quire::as_value(), 0, -1, "f")
                    .is_undefined());
    // Arguments beyond the count or the stack read as undefined.
    const quire::fn_call frame(nullptr, quire::as_value(), &env, 1, 7, "f");
    EXPECT_TRUE(frame.arg(0).is_undefined());
    EXPECT_TRUE(frame.arg(1).is_undefined());
}

}  // namespace
