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
    s_ticks = 1000;  // the manual clock is shared with the other cases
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

/// Gamepad stick 0 driven by ticks of the manual clock.
class Stick
{
public:
    Stick()
    {
        for (Control* axis : {&x(), &y()})
        {
            axis->min = -1.0f;
            axis->max = 1.0f;
        }
    }
    /// Sets the stick at tick, then updates the pad.
    void At(std::clock_t tick, float xValue, float yValue)
    {
        s_ticks = tick;
        x().value = xValue;
        y().value = yValue;
        m_gamepad.UpdateFrame(0.0f);
    }
    float HeldX() const { return m_gamepad.m_heldDirection[0].x; }
    std::clock_t HeldTime() const { return m_gamepad.m_heldTime[0]; }

private:
    Control& x() { return m_gamepad.m_controls[Gamepad::FIRST_STICK_AXIS]; }
    Control& y() { return m_gamepad.m_controls[Gamepad::FIRST_STICK_AXIS + 1]; }

    Gamepad m_gamepad{&ManualTicks};
};

TEST(InputManagerTest, AReleasedStickHoldsItsDirectionFor400Ticks)
{
    Stick stick;
    stick.At(1000, 1.0f, 0.0f);
    stick.At(1050, 0.0f, 0.0f);  // released: the direction becomes the held one
    EXPECT_FLOAT_EQ(stick.HeldX(), 1.0f);
    stick.At(1450, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(stick.HeldX(), 1.0f);
    stick.At(1451, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(stick.HeldX(), 0.0f);
    EXPECT_EQ(stick.HeldTime(), 0);
}

TEST(InputManagerTest, APushAfterwardsKeepsTheHeldDirectionOnlyWhenCloseAndInTime)
{
    struct Case
    {
        const char* what;
        float pushX;
        float pushY;
        std::clock_t pushTick;
        std::clock_t releaseTick;
        float heldX;
    };
    // The first release is at tick 1050; the second push shows its direction at once. The
    // directions may differ by up to 18 degrees.
    const Case cases[] = {
        {"the same way", 1.0f, 0.0f, 1100, 1150, 1.0f},
        {"17 degrees off", 0.956f, 0.292f, 1100, 1150, 1.0f},
        {"19 degrees off", 0.946f, 0.326f, 1100, 1150, 0.0f},
        {"straight down", 0.0f, 1.0f, 1100, 1150, 0.0f},
        {"the same way, 401 ticks on", 1.0f, 0.0f, 1300, 1451, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stick stick;
        stick.At(1000, 1.0f, 0.0f);
        stick.At(1050, 0.0f, 0.0f);
        stick.At(c.pushTick, c.pushX, c.pushY);
        stick.At(c.releaseTick, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(stick.HeldX(), c.heldX);
    }
}

}  // namespace
