#include "Core/IO/TouchScreenBase.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/IO/IOEvents.h"
#include "Core/IO/TouchScreenIPhone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Records every touch event as "press id x y", "release id x y" or "move id x y".
class TouchRecorder : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
        {
            const auto* press = static_cast<const EvTouchScreenPress*>(event);
            log.push_back(std::string(press->m_pressed ? "press " : "release ") +
                          Describe(press->m_touchId, press->m_position));
        }
        else if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
        {
            const auto* move = static_cast<const EvTouchScreenMove*>(event);
            log.push_back("move " + Describe(move->m_touchId, move->m_position));
        }
        return false;
    }

    static std::string Describe(long id, Point2D<short> p)
    {
        return std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
    }

    std::vector<std::string> log;
};

/// A 480 x 320 touch screen at scale 1 with the application's event manager pointed at a
/// recorder for the test's duration.
class TouchScreenBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = Singleton<Application>::s_inst.m_eventManager;
        Singleton<Application>::s_inst.m_eventManager = &m_events;
        (void)m_events.Attach(EV_TOUCH_SCREEN_PRESS, &m_recorder, 0);
        (void)m_events.Attach(EV_TOUCH_SCREEN_MOVE, &m_recorder, 0);
    }
    void TearDown() override { Singleton<Application>::s_inst.m_eventManager = m_saved; }

    void Began(float x, float y, long touch) { m_screen.touchBegan(x, y, 0.0, 1, x, y, touch); }
    void Moved(float x, float y, long touch) { m_screen.touchMoved(x, y, 0.0, 1, x, y, touch); }
    void Ended(float x, float y, long touch) { m_screen.touchEnded(x, y, 0.0, 1, x, y, touch); }

    std::vector<std::string> Frame()
    {
        m_recorder.log.clear();
        m_screen.ProcessEvents();
        m_screen.update(33.0);
        return m_recorder.log;
    }

    EventManager m_events;
    TouchRecorder m_recorder;
    TouchScreenIPhone m_screen{0.0f, 0.0f, 480.0f, 320.0f, 1.0f};
    EventManager* m_saved = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(TouchScreenBaseTest, CoalescesEachFrameIntoOneEventPerTouchAndKind)
{
    // Ten moves in one frame: one move at the last position.
    Began(10, 10, 100);
    EXPECT_EQ(Frame(), Log({"press 0 10 10"}));
    for (int step = 1; step <= 10; ++step)
    {
        Moved(10.0f + step, 10, 100);
    }
    EXPECT_EQ(Frame(), Log({"move 0 20 10"}));

    // Moves then an end: a single release at the end position, no move.
    Moved(30, 10, 100);
    Moved(31, 10, 100);
    Ended(32, 11, 100);
    EXPECT_EQ(Frame(), Log({"release 0 32 11"}));

    // Begin and end in one frame: a press and then a release.
    Began(5, 6, 200);
    Ended(7, 8, 200);
    EXPECT_EQ(Frame(), Log({"press 0 5 6", "release 0 7 8"}));
    EXPECT_TRUE(m_screen.getTouchIDList().empty());
}

TEST_F(TouchScreenBaseTest, MapsPositionsByOrientationAndScale)
{
    struct Case
    {
        int mode;
        float scale;
        const char* expected;
    };
    const Case cases[] = {{0, 1.0f, "press 0 100 50"},
                          {1, 1.0f, "press 0 100 270"},
                          {2, 1.0f, "press 0 380 270"},
                          {3, 2.0f, "press 0 760 100"},
                          {0, 1.5f, "press 0 150 75"}};
    for (const Case& c : cases)
    {
        TouchScreenIPhone screen(0.0f, 0.0f, 480.0f, 320.0f, c.scale);
        screen.SetOrientationMode(c.mode);
        screen.touchBegan(100.7f, 50.2f, 0.0, 1, 0.0f, 0.0f, 1);
        m_recorder.log.clear();
        screen.ProcessEvents();
        EXPECT_EQ(m_recorder.log, Log({c.expected})) << "mode " << c.mode;
    }
}

TEST_F(TouchScreenBaseTest, DetectsSwipesOnlyWithinTheThresholds)
{
    struct Case
    {
        float toX;
        float toY;
        int swipe;
    };
    // From (100, 100): 12 px toward larger x within 4 px vertically is a swipe to the right.
    const Case cases[] = {{112, 104, 2}, {88, 96, 1}, {111, 100, 0}, {200, 105, 0}, {0, 95, 0}};
    long touch = 1000;
    for (const Case& c : cases)
    {
        Began(100, 100, touch);
        Moved(c.toX, c.toY, touch);
        EXPECT_EQ(m_screen.getSwipeDirection(0), c.swipe) << c.toX << "," << c.toY;
        if (c.swipe != 0)
        {
            Moved(90, 100, touch);  // a later move back keeps the swipe
            EXPECT_EQ(m_screen.getSwipeDirection(0), c.swipe);
        }
        Ended(0, 0, touch);
        Frame();
        ++touch;
    }
}

TEST_F(TouchScreenBaseTest, IgnoresANinthTouchWithoutDisturbingTheEight)
{
    for (long touch = 0; touch < 8; ++touch)
    {
        Began(10.0f * static_cast<float>(touch), 1, 500 + touch);
    }
    Frame();
    Began(300, 300, 999);
    Moved(301, 300, 999);
    Ended(302, 300, 999);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(m_screen.getTouchIDList().size(), 8u);
    EXPECT_EQ(m_screen.getTouchPoint(7)->x, 70);
    EXPECT_EQ(m_screen.getID(507), 7);
}

TEST_F(TouchScreenBaseTest, AnswersQueriesOnTheTable)
{
    Began(50, 50, 7);  // slot 0
    Began(60, 60, 8);  // slot 1
    Began(70, 70, 9);  // slot 2
    Ended(60, 60, 8);  // frees slot 1
    EXPECT_EQ(m_screen.getTouchIDList(), std::vector<long>({0, 2}));

    const ferrix::core::rect<float> region(40.0f, 40.0f, 55.0f, 55.0f);
    EXPECT_TRUE(m_screen.isRegionPressed(region));
    Moved(52, 52, 7);
    EXPECT_FALSE(m_screen.isRegionPressed(region));  // moved: no longer a fresh press
    EXPECT_EQ(m_screen.getTouchIDInRegion(region), 0);
    EXPECT_EQ(m_screen.getTouchDisplacement(0), Point2D<short>(2, 2));
    Moved(50, 50, 7);  // back on the first position
    EXPECT_EQ(m_screen.getTouchDisplacement(0), Point2D<short>(0, 0));
    EXPECT_EQ(m_screen.getTouchPoint(1), nullptr);
    EXPECT_EQ(m_screen.getTouchIDInitiatedInRegion(ferrix::core::rect<float>(0, 0, 1, 1)), -1);
}

TEST_F(TouchScreenBaseTest, MergesOnlyWithTheNewestPendingRecordOfTheSameTouch)
{
    // A quick re-tap within one frame: each press and release in order, moves folded into the
    // record after them.
    Began(1, 1, 100);
    Moved(2, 1, 100);
    Ended(3, 1, 100);
    Began(4, 1, 100);
    Moved(5, 1, 100);
    Ended(6, 1, 100);
    EXPECT_EQ(Frame(), Log({"press 0 1 1", "release 0 3 1", "press 0 4 1", "release 0 6 1"}));

    // Two touches: another touch's newer record neither takes nor stops the merge.
    Began(10, 10, 100);
    Began(50, 50, 200);
    EXPECT_EQ(Frame(), Log({"press 0 10 10", "press 1 50 50"}));
    Moved(11, 10, 100);
    Moved(51, 50, 200);
    Moved(12, 10, 100);
    Began(60, 60, 300);
    Ended(13, 10, 100);
    EXPECT_EQ(Frame(), Log({"release 0 13 10", "move 1 51 50", "press 2 60 60"}));
}

TEST_F(TouchScreenBaseTest, AnEndForAnUnknownTouchStillRaisesARelease)
{
    Ended(3, 4, 4242);
    EXPECT_EQ(Frame(), Log({"release 0 3 4"}));
    EXPECT_TRUE(m_screen.getTouchIDList().empty());
}

TEST_F(TouchScreenBaseTest, DropsRecordsWhenTheRingIsFull)
{
    for (long touch = 0; touch < 20; ++touch)
    {
        Began(1, 1, touch);
        Ended(1, 1, touch);
    }
    EXPECT_EQ(Frame().size(), 15u);
    EXPECT_TRUE(m_screen.getTouchIDList().empty());
}

}  // namespace
