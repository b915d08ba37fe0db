#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/os/Timer.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;

/// Counts the clicks that reach the user receiver.
struct ClickCounter : IEventReceiver
{
    bool onEvent(const SEvent& event) override
    {
        if (event.EventType == EET_GUI_EVENT &&
            event.GUIEvent.Kind == EGUI_EVENT_KIND::buttonClicked)
            ++clicks;
        return false;
    }
    int clicks = 0;
};

struct CGUIButtonTest : ::testing::Test
{
    CGUIButtonTest()
    {
        os::Timer::setTime(0);
        env().setUserEventReceiver(&counter);
        button = env().addButton({10, 10, 60, 40}, nullptr, 3, L"OK");
    }
    CGUIEnvironment& env() { return *device->environment; }
    static SEvent mouse(s32 x, s32 y, s32 kind)
    {
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.X = x;
        event.MouseInput.Y = y;
        event.MouseInput.Event = kind;
        return event;
    }
    static SEvent key(core::u32 code, bool down)
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.PressedDown = down;
        return event;
    }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    ClickCounter counter;
    IGUIButton* button = nullptr;
};

TEST_F(CGUIButtonTest, PointerReleaseInsideClicksOutsideOnlyReleases)
{
    EXPECT_TRUE(post(mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(env().getFocus(), button);
    EXPECT_TRUE(post(mouse(200, 200, EMIE_LMOUSE_LEFT_UP)));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(counter.clicks, 0);

    post(mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN));
    post(mouse(21, 21, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(button->isPressed());

    // A press outside the focused button gives the focus up and is left for others.
    EXPECT_FALSE(button->onEvent(mouse(300, 300, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_EQ(env().getFocus(), nullptr);
}

TEST_F(CGUIButtonTest, PushButtonFlipsOnEachClickAndOnSpace)
{
    button->setIsPushButton(true);
    for (const bool expected : {true, false})
    {
        post(mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN));
        post(mouse(20, 20, EMIE_LMOUSE_LEFT_UP));
        EXPECT_EQ(button->isPressed(), expected);
    }
    EXPECT_EQ(counter.clicks, 2);

    // On with space: the release clicks; off with space: the release is not used.
    EXPECT_TRUE(post(key(KEY_SPACE, true)));
    EXPECT_TRUE(post(key(KEY_SPACE, false)));
    EXPECT_EQ(counter.clicks, 3);
    EXPECT_TRUE(post(key(KEY_SPACE, true)));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(post(key(KEY_SPACE, false)));
    EXPECT_EQ(counter.clicks, 3);
}

TEST_F(CGUIButtonTest, KeysPressEscapeCancelsAndDisabledIgnoresAll)
{
    env().setFocus(button);
    EXPECT_TRUE(post(key(KEY_RETURN, true)));
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(post(key(KEY_ESCAPE, true)));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(post(key(KEY_RETURN, false)));
    EXPECT_EQ(counter.clicks, 0);

    post(key(KEY_RETURN, true));
    post(key(KEY_RETURN, false));
    EXPECT_EQ(counter.clicks, 1);

    // Losing the focus lets a held button go.
    post(key(KEY_RETURN, true));
    env().setFocus(nullptr);
    EXPECT_FALSE(button->isPressed());

    button->setEnabled(false);
    EXPECT_FALSE(button->onEvent(mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_FALSE(button->onEvent(key(KEY_SPACE, true)));
    EXPECT_FALSE(button->isPressed());
}

}  // namespace
