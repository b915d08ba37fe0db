#include "Core/IO/TouchFingers.h"

#include "Core/IO/IOEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TouchFingersTest, PressesAndMovesReachTheirHandlersAndOtherEventsNone)
{
    std::string log;
    const auto press = [&log](short a, short b, long id, bool pressed)
    {
        log += (pressed ? "press " : "release ") + std::to_string(a) + ' ' + std::to_string(b) +
               ' ' + std::to_string(id) + ';';
        return pressed;
    };
    const auto move = [&log](short a, short b, long id)
    {
        log +=
            "move " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(id) + ';';
        return true;
    };
    const EvTouchScreenPress down(Point2D<short>{3, 4}, 7, true);
    const EvTouchScreenPress up(Point2D<short>{5, 6}, 7, false);
    const EvTouchScreenMove moved(Point2D<short>{8, 9}, 2);
    const IEvent other(EV_TOUCH_SCREEN_PRESS + 1000);
    EXPECT_TRUE(TouchFingers::Dispatch(&down, press, move));
    EXPECT_FALSE(TouchFingers::Dispatch(&up, press, move));
    EXPECT_TRUE(TouchFingers::Dispatch(&moved, press, move));
    EXPECT_FALSE(TouchFingers::Dispatch(&other, press, move));
    EXPECT_FALSE(TouchFingers::Dispatch(nullptr, press, move));
    EXPECT_EQ(log, "press 3 4 7;release 5 6 7;move 8 9 2;");
}

TEST(TouchFingersTest, AMoveKeepsThePreviousPlaceUntilItIsSettled)
{
    TouchFingers fingers;
    fingers.Press(1, 10, 20);
    FingerTrack& pressed = fingers.Move(1, 13, 24);
    EXPECT_EQ(pressed.previousA, 10);
    EXPECT_EQ(pressed.previousB, 20);
    EXPECT_EQ(pressed.currentA, 13);
    TouchFingers::Settle(pressed);
    EXPECT_EQ(pressed.previousA, 13);
    EXPECT_EQ(pressed.previousB, 24);
    // A finger whose press was never seen starts where it first moves.
    const FingerTrack& unseen = fingers.Move(5, 40, 50);
    EXPECT_EQ(unseen.previousA, 40);
    EXPECT_EQ(unseen.previousB, 50);
    EXPECT_EQ(fingers.Count(), 2u);
    fingers.Release(5);
    EXPECT_EQ(fingers.Count(), 1u);
    fingers.Clear();
    EXPECT_EQ(fingers.Count(), 0u);
}

TEST(TouchFingersTest, ThePinchIsTheSpreadOfTheTwoLowestFingersSinceTheirLastPlaces)
{
    TouchFingers fingers;
    EXPECT_EQ(fingers.PinchChange(), 0.0f);
    fingers.Press(9, 100, 100);
    EXPECT_EQ(fingers.PinchChange(), 0.0f) << "one finger makes no pinch";
    fingers.Press(2, 0, 10);
    fingers.Press(4, 0, 20);
    // Fingers 2 and 4 are 10 apart; 4 moves to 3-4-5 from finger 2's place: 5 apart.
    (void)fingers.Move(4, 3, 14);
    EXPECT_FLOAT_EQ(fingers.PinchChange(), -5.0f);
    (void)fingers.Move(9, 500, 500);
    EXPECT_FLOAT_EQ(fingers.PinchChange(), -5.0f) << "a third finger takes no part";
}

}  // namespace
