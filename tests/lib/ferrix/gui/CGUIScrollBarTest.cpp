#include "gui/CGUIScrollBar.h"

#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;

constexpr EGUI_EVENT_KIND CHANGED = EGUI_EVENT_KIND::scrollBarChanged;

/// Real time that moves only when told.
struct ManualClock : os::IRealTimeClock
{
    core::u64 getMicroSeconds() const override { return nowMs * 1000u; }
    core::u64 nowMs = 100000;
};

struct CGUIScrollBarTest : ::testing::Test
{
    CGUIScrollBarTest()
    {
        os::Timer::setRealTimeClock(&clock);
        env().setUserEventReceiver(&log);
        // Vertical, 20 thick and 200 long: the thumb travels 140 px over positions 0..100.
        bar = static_cast<CGUIScrollBar*>(env().addScrollBar(false, rect<s32>(10, 0, 30, 200)));
    }
    ~CGUIScrollBarTest() override { os::Timer::setRealTimeClock(nullptr); }
    CGUIEnvironment& env() { return *device->environment; }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }
    /// Draws one frame after time moved on by ms.
    void frameAfter(core::u64 ms)
    {
        clock.nowMs += ms;
        env().drawAll();
    }

    ManualClock clock;
    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog log;
    CGUIScrollBar* bar = nullptr;
};

TEST_F(CGUIScrollBarTest, LimitsAndStepsFallBackToDefaults)
{
    bar->setMax(0);
    EXPECT_EQ(bar->getMax(), 0);
    EXPECT_FALSE(bar->getUpButton()->isEnabled());
    bar->setPos(40);
    EXPECT_EQ(bar->getPos(), 0);
    bar->setMax(-7);
    EXPECT_EQ(bar->getMax(), 0);
    bar->setMax(60);
    EXPECT_TRUE(bar->getDownButton()->isEnabled());
    bar->setPos(99);
    EXPECT_EQ(bar->getPos(), 60);
    bar->setMax(30);
    EXPECT_EQ(bar->getPos(), 30);

    bar->setSmallStep(0);
    bar->setLargeStep(-5);
    EXPECT_EQ(bar->getSmallStep(), 10);
    EXPECT_EQ(bar->getLargeStep(), 50);
}

TEST_F(CGUIScrollBarTest, KeysMoveThePositionAndPostOnlyOnChange)
{
    env().setFocus(bar);
    log.take();
    struct Case
    {
        core::u32 key;
        s32 pos;
        bool posted;
    };
    const std::vector<Case> cases = {
        {KEY_NEXT, 50, true},   {KEY_DOWN, 60, true},    {KEY_END, 100, true},
        {KEY_NEXT, 100, false}, {KEY_RIGHT, 100, false}, {KEY_PRIOR, 50, true},
        {KEY_LEFT, 40, true},   {KEY_HOME, 0, true},     {KEY_UP, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(post(GUIEventLog::key(c.key, true))) << c.key;
        EXPECT_EQ(bar->getPos(), c.pos) << c.key;
        EXPECT_EQ(log.take().size(), c.posted ? 1u : 0u) << c.key;
    }
    EXPECT_FALSE(post(GUIEventLog::key(KEY_DOWN, false))) << "releases pass on";
}

TEST_F(CGUIScrollBarTest, EndButtonsStepAndPostEvenAtTheEnd)
{
    bar->setPos(100);
    post(GUIEventLog::mouse(20, 195, EMIE_LMOUSE_PRESSED_DOWN));
    post(GUIEventLog::mouse(20, 195, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(bar->getPos(), 100);
    // The button's hover and focus climb through the bar; its click becomes the bar's change.
    using K = EGUI_EVENT_KIND;
    EXPECT_EQ(log.take(), (std::vector<K>{K::hovered, K::focused, CHANGED}));

    post(GUIEventLog::mouse(20, 5, EMIE_LMOUSE_PRESSED_DOWN));
    post(GUIEventLog::mouse(20, 5, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(bar->getPos(), 90);
    EXPECT_EQ(log.take(),
              (std::vector<K>{K::hoverLeft, K::hovered, K::focusLost, K::focused, CHANGED}));
}

TEST_F(CGUIScrollBarTest, WheelActsOnlyWhileFocused)
{
    bar->setPos(50);
    IGUIButton* other = env().addButton(rect<s32>(100, 100, 150, 150));
    env().setFocus(other);
    EXPECT_FALSE(bar->onEvent(GUIEventLog::mouse(20, 100, EMIE_MOUSE_WHEEL, 1.0f)));
    EXPECT_EQ(bar->getPos(), 50);

    env().setFocus(bar);
    log.take();
    EXPECT_TRUE(bar->onEvent(GUIEventLog::mouse(20, 100, EMIE_MOUSE_WHEEL, 2.7f)));
    EXPECT_EQ(bar->getPos(), 30);
    EXPECT_TRUE(bar->onEvent(GUIEventLog::mouse(20, 100, EMIE_MOUSE_WHEEL, 9.0f)));
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_TRUE(bar->onEvent(GUIEventLog::mouse(20, 100, EMIE_MOUSE_WHEEL, 1.0f)));
    EXPECT_EQ(log.take(), (std::vector<EGUI_EVENT_KIND>{CHANGED, CHANGED, CHANGED}))
        << "posted even without a change";
}

TEST_F(CGUIScrollBarTest, HeldTrayStepsEvery200MsUntilItReachesThePointer)
{
    env().drawAll();  // places the thumb at the top
    // y 170: (170 - 30) / 140 x 100 = position 100.
    post(GUIEventLog::mouse(20, 170, EMIE_LMOUSE_PRESSED_DOWN));
    log.take();
    frameAfter(201);
    EXPECT_EQ(bar->getPos(), 50);
    frameAfter(200);
    EXPECT_EQ(bar->getPos(), 50) << "not at 200 ms: the step waits for more than 200";
    frameAfter(1);
    EXPECT_EQ(bar->getPos(), 100);
    frameAfter(201);
    EXPECT_EQ(bar->getPos(), 100) << "stops at the pointer";
    EXPECT_EQ(log.take(), (std::vector<EGUI_EVENT_KIND>{CHANGED, CHANGED}));

    // Leaving the bar while held stops the stepping; releasing ends the drag.
    bar->setPos(0);
    env().drawAll();
    post(GUIEventLog::mouse(20, 170, EMIE_MOUSE_MOVED));
    post(GUIEventLog::mouse(300, 170, EMIE_MOUSE_MOVED));
    frameAfter(201);
    EXPECT_EQ(bar->getPos(), 0);
    post(GUIEventLog::mouse(20, 170, EMIE_LMOUSE_LEFT_UP));
    frameAfter(201);
    EXPECT_EQ(bar->getPos(), 0);
}

TEST_F(CGUIScrollBarTest, ThumbDragFollowsThePointerAndClampsBeyondTheEnds)
{
    env().drawAll();
    const rect<s32> thumb = bar->getThumbRect();
    EXPECT_EQ(thumb, rect<s32>(10, 20, 30, 40));
    post(GUIEventLog::mouse(20, 30, EMIE_LMOUSE_PRESSED_DOWN));
    log.take();
    post(GUIEventLog::mouse(20, 100, EMIE_MOUSE_MOVED));
    EXPECT_EQ(bar->getPos(), 50);
    post(GUIEventLog::mouse(20, 900, EMIE_MOUSE_MOVED));
    EXPECT_EQ(bar->getPos(), 100);
    post(GUIEventLog::mouse(20, -900, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_EQ(log.take(), (std::vector<EGUI_EVENT_KIND>{CHANGED, CHANGED, CHANGED}));
    post(GUIEventLog::mouse(20, 100, EMIE_MOUSE_MOVED));
    EXPECT_EQ(bar->getPos(), 0) << "released";
}

TEST_F(CGUIScrollBarTest, ResizeKeepsSquareButtonsAtBothEnds)
{
    bar->setRelativePosition(rect<s32>(0, 0, 16, 300));
    EXPECT_EQ(bar->getUpButton()->getRelativePosition(), rect<s32>(0, 0, 16, 16));
    EXPECT_EQ(bar->getDownButton()->getRelativePosition(), rect<s32>(0, 284, 16, 300));

    IGUIScrollBar* across = env().addScrollBar(true, rect<s32>(0, 250, 120, 262));
    auto* h = static_cast<CGUIScrollBar*>(across);
    EXPECT_EQ(h->getUpButton()->getRelativePosition(), rect<s32>(0, 0, 12, 12));
    EXPECT_EQ(h->getDownButton()->getRelativePosition(), rect<s32>(108, 0, 120, 12));
    EXPECT_TRUE(h->getUpButton()->isSubElement());
    EXPECT_FALSE(h->getUpButton()->isTabStop());
}

}  // namespace
