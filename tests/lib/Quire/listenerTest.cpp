#include "quire/listener.h"

#include "quire/event_id.h"
#include "quire/qu_string.h"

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

}  // namespace
