#include "ferrix/PlatformEvents.h"

#include "platform/KeyCodes.h"
#include "platform/ShellEvents.h"

#include <gtest/gtest.h>

namespace
{

TEST(PlatformEventsTest, AWindowKeyBecomesTheEngineKeyEventWithEachOfItsFields)
{
    struct Case
    {
        const char* what;
        platform::KeyInput key;
    };
    const Case cases[] = {
        {"a letter pressed", {'A', 'a', true, false, false}},
        {"with shift, released", {'A', 'A', false, true, false}},
        {"with control", {'C', 0, true, false, true}},
        {"a key without a character", {platform::KEY_RETURN, '\r', true, true, true}},
    };
    for (const Case& c : cases)
    {
        const ferrix::SEvent event = ferrix::EngineKeyEvent(c.key);
        EXPECT_EQ(event.EventType, ferrix::EET_KEY_INPUT_EVENT) << c.what;
        EXPECT_EQ(event.KeyInput.Key, c.key.keyCode) << c.what;
        EXPECT_EQ(event.KeyInput.Char, c.key.character) << c.what;
        EXPECT_EQ(event.KeyInput.PressedDown, c.key.pressed) << c.what;
        EXPECT_EQ(event.KeyInput.Shift, c.key.shift) << c.what;
        EXPECT_EQ(event.KeyInput.Control, c.key.control) << c.what;
    }
}

TEST(PlatformEventsTest, AMouseEventKeepsItsKindPlaceAndWheel)
{
    const ferrix::SEvent event = ferrix::EngineMouseEvent(ferrix::EMIE_MOUSE_WHEEL, 12, -3, 1.5f);
    EXPECT_EQ(event.EventType, ferrix::EET_MOUSE_INPUT_EVENT);
    EXPECT_EQ(event.MouseInput.Event, ferrix::EMIE_MOUSE_WHEEL);
    EXPECT_EQ(event.MouseInput.X, 12);
    EXPECT_EQ(event.MouseInput.Y, -3);
    EXPECT_EQ(event.MouseInput.Wheel, 1.5f);
    EXPECT_EQ(ferrix::EngineMouseEvent(ferrix::EMIE_MOUSE_MOVED, 0, 0).MouseInput.Wheel, 0.0f);
}

}  // namespace
