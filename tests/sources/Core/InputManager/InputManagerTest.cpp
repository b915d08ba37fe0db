#include "Core/InputManager/InputManager.h"

#include <gtest/gtest.h>

namespace
{

std::clock_t s_ticks = 1000;

std::clock_t ManualTicks()
{
    return s_ticks;
}

TEST(InputManagerTest, AFreshManagerHasOneUnconnectedGamepad)
{
    InputManager manager;
    EXPECT_EQ(manager.GetNumGamepads(), 1);
    EXPECT_EQ(manager.GetFirstConnectedGamepad(), nullptr);
    EXPECT_EQ(manager.GetGamepad(5), manager.GetGamepad(0));
    manager.m_gamepad.m_connected = true;
    EXPECT_EQ(manager.GetFirstConnectedGamepad(), &manager.m_gamepad);
}

TEST(InputManagerTest, AControlIsPressedOneUpdateAfterItsValueArrives)
{
    InputManager manager;
    Control& almost = manager.m_keyboard.m_controls[1];
    Control& full = manager.m_keyboard.m_controls[2];
    almost.value = 0.9f;
    full.value = 1.0f;
    manager.UpdateFrame(33.0f);
    EXPECT_FALSE(full.pressed);
    manager.UpdateFrame(33.0f);
    EXPECT_TRUE(full.pressed);
    EXPECT_FALSE(almost.pressed);
}

TEST(InputManagerTest, AStickShowsItsDirectionThenHoldsItAfterRelease)
{
    Gamepad gamepad(&ManualTicks);
    Control& x = gamepad.m_controls[Gamepad::FIRST_STICK_AXIS];
    x.min = -1.0f;
    x.max = 1.0f;
    x.value = 1.0f;
    gamepad.UpdateFrame(0.0f);
    EXPECT_FLOAT_EQ(gamepad.m_direction[0].x, 1.0f);
    EXPECT_EQ(gamepad.m_directionTime[0], 1000);

    s_ticks += 201;  // pushed too long: the direction clears
    gamepad.UpdateFrame(0.0f);
    EXPECT_FLOAT_EQ(gamepad.m_direction[0].x, 0.0f);

    x.value = 0.0f;
    s_ticks += 1;
    gamepad.UpdateFrame(0.0f);
    EXPECT_FLOAT_EQ(gamepad.m_direction[0].x, 0.0f);
    EXPECT_EQ(gamepad.m_directionTime[0], 0);
}

}  // namespace
