#include "Game/Objects/Characters/Timers/CharTimers.h"

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

/// A character that records the events its timers raise, and may act on each.
class TimedCharacter : public Character
{
public:
    void RaiseEvent(int id, void* data) override
    {
        const auto* timer = static_cast<const CharTimers::Timer*>(data);
        m_events.push_back({id, timer->GetID()});
        if (m_onEvent)
        {
            m_onEvent(*timer);
        }
    }
    struct Event
    {
        int id;
        std::uint32_t timer;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> m_events;
    std::function<void(const CharTimers::Timer&)> m_onEvent;
};

class CharTimersTest : public ::testing::Test
{
protected:
    ~CharTimersTest() override
    {
        Singleton<Application>::s_inst.m_dt = 0;
        ScriptManager::s_inst.SetCutScene(false);
    }
    /// One update of the timers with a frame of ms milliseconds.
    void Frame(std::uint32_t ms)
    {
        Singleton<Application>::s_inst.m_dt = ms;
        m_character.CharTimers::Update();
    }
    std::uint32_t Elapsed(std::uint32_t id) const
    {
        std::uint32_t elapsed = 0;
        std::uint32_t duration = 0;
        EXPECT_TRUE(m_character.TMR_TimeLeft(id, elapsed, duration));
        return elapsed;
    }

    TimedCharacter m_character;
};

using Event = TimedCharacter::Event;

TEST_F(CharTimersTest, FiringCountsFollowRepeatsAndWholePeriods)
{
    struct Case
    {
        const char* name;
        std::int32_t repeat;
        std::uint32_t durationMs;
        std::vector<std::uint32_t> frames;
        std::size_t fired;
        bool stillRunning;
        std::uint32_t elapsedLeft;
    };
    const Case cases[] = {
        {"once, in the frame that reaches the duration", 0, 100, {60, 39, 1, 500}, 1, false, 0},
        {"repeat 2 fires three times in all", 2, 100, {1000}, 3, false, 0},
        {"for ever: 3500 ms of 1000 ms fire three times, 500 kept", -1, 1000, {3500}, 3, true, 500},
        {"duration 0 never fires", -1, 0, {5000, 5000}, 0, true, 10000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_character.m_events.clear();
        m_character.TMR_StopAll();
        const std::uint32_t id = m_character.TMR_Start(c.durationMs, c.repeat, 45, nullptr);
        for (const std::uint32_t ms : c.frames)
        {
            Frame(ms);
        }
        EXPECT_EQ(m_character.m_events.size(), c.fired);
        for (const Event& event : m_character.m_events)
        {
            EXPECT_EQ(event, (Event{45, id}));
        }
        std::uint32_t elapsed = 0;
        std::uint32_t duration = 0;
        EXPECT_EQ(m_character.TMR_TimeLeft(id, elapsed, duration), c.stillRunning);
        if (c.stillRunning)
        {
            EXPECT_EQ(elapsed, c.elapsedLeft);
            EXPECT_EQ(duration, c.durationMs);
        }
    }
}

TEST_F(CharTimersTest, EventMinusOneIsFortyOneAndSlotsAreReusedInIndexOrder)
{
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(m_character.TMR_Start(1000, 0, -1, nullptr), static_cast<std::uint32_t>(i));
    }
    m_character.TMR_Stop(3);
    m_character.TMR_Stop(1);
    EXPECT_EQ(m_character.TMR_Start(10, 0, -1, nullptr), 1u) << "the first free slot";
    EXPECT_EQ(m_character.TMR_Start(10, 0, -1, nullptr), 3u);
    EXPECT_EQ(m_character.TMR_Start(10, 0, -1, nullptr), 5u) << "a new slot at the end";
    Frame(10);
    EXPECT_EQ(m_character.m_events, (std::vector<Event>{{41, 1}, {41, 3}, {41, 5}}));
    EXPECT_EQ(m_character.GetSlotCount(), 6u);
}

TEST_F(CharTimersTest, PausedAndCutSceneTimersKeepTheirTimeAndResume)
{
    const std::uint32_t paused = m_character.TMR_Start(1000, 0, 46, nullptr);
    const std::uint32_t running = m_character.TMR_Start(1000, 0, 47, nullptr);
    Frame(300);
    m_character.TMR_Pause(paused);
    Frame(300);
    EXPECT_EQ(Elapsed(paused), 300u) << "paused timers still report";
    EXPECT_EQ(Elapsed(running), 600u);
    ScriptManager::s_inst.SetCutScene(true);
    Frame(5000);
    EXPECT_EQ(Elapsed(running), 600u) << "no timer counts in a cut scene";
    EXPECT_TRUE(m_character.m_events.empty());
    ScriptManager::s_inst.SetCutScene(false);
    m_character.TMR_Resume(paused);
    Frame(600);
    EXPECT_EQ(m_character.m_events, (std::vector<Event>{{47, running}}));
    EXPECT_EQ(Elapsed(paused), 900u) << "resumed from where it stood";
}

TEST_F(CharTimersTest, ReceiversMayStopOrStartTimersWhileTheyFire)
{
    const std::uint32_t looping = m_character.TMR_Start(100, -1, 48, nullptr);
    m_character.m_onEvent = [this](const CharTimers::Timer& timer)
    {
        m_character.TMR_Stop(timer.GetID());
        // Starting many timers grows the slots while the firing one is still being read.
        for (int i = 0; i < 64; ++i)
        {
            (void)m_character.TMR_Start(50, 0, 49, nullptr);
        }
    };
    Frame(1000);
    EXPECT_EQ(m_character.m_events, (std::vector<Event>{{48, looping}}))
        << "stopping itself ends the loop; timers started during the update wait for the next";
    m_character.m_onEvent = nullptr;
    Frame(50);
    EXPECT_EQ(m_character.m_events.size(), 65u);
}

TEST_F(CharTimersTest, IdsOutOfRangeAreIgnored)
{
    std::uint32_t elapsed = 7;
    std::uint32_t duration = 7;
    m_character.TMR_Stop(99);
    m_character.TMR_Pause(99);
    m_character.TMR_Resume(CharTimers::INVALID_TIMER);
    EXPECT_FALSE(m_character.TMR_TimeLeft(99, elapsed, duration));
    const std::uint32_t id = m_character.TMR_Start(100, 0, 41, nullptr);
    m_character.TMR_Stop(id);
    EXPECT_FALSE(m_character.TMR_TimeLeft(id, elapsed, duration)) << "a stopped timer";
    EXPECT_EQ(elapsed, 7u);
    EXPECT_EQ(duration, 7u);
}

}  // namespace
