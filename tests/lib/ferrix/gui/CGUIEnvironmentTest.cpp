#include "ferrix/gui/CGUIEnvironment.h"

#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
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

using Log = std::vector<std::string>;

/// An element that writes "<name> <kind>" for every GUI event it is told and answers refuse.
class LoggingElement : public IGUIElement
{
public:
    LoggingElement(IGUIEnvironment* environment, IGUIElement* parent, const rect<s32>& r,
                   const char* name, Log& log)
        : IGUIElement(EGUIET_BUTTON, environment, parent, -1, r), m_log(log)
    {
        setName(name);
    }
    bool onEvent(const SEvent& event) override
    {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
        {
            static const char* const kinds[] = {"focusLost", "focused", "hovered", "hoverLeft"};
            const auto kind = static_cast<s32>(event.GUIEvent.Kind);
            m_log.push_back(std::string(getName()) + " " + (kind < 4 ? kinds[kind] : "other"));
            return refuse;
        }
        if (event.EventType == EET_MOUSE_INPUT_EVENT)
        {
            m_log.push_back(std::string(getName()) + " mouse");
            return true;
        }
        return IGUIElement::onEvent(event);
    }
    bool refuse = false;

private:
    Log& m_log;
};

struct CGUIEnvironmentTest : ::testing::Test
{
    CGUIEnvironmentTest()
    {
        os::Timer::setTime(0);
        a = add({0, 0, 50, 50}, "a");
        b = add({60, 0, 110, 50}, "b");
    }
    LoggingElement* add(const rect<s32>& r, const char* name)
    {
        auto* e = new LoggingElement(&env(), env().getRootGUIElement(), r, name, log);
        e->setTabStop(true);
        e->setTabOrder(-1);
        e->drop();
        return e;
    }
    CGUIEnvironment& env() { return *device->environment; }
    bool mouse(s32 x, s32 y, s32 kind)
    {
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.X = x;
        event.MouseInput.Y = y;
        event.MouseInput.Event = kind;
        return env().postEventFromUser(event);
    }
    bool tab(bool shift)
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = KEY_TAB;
        event.KeyInput.PressedDown = true;
        event.KeyInput.Shift = shift;
        return env().postEventFromUser(event);
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    Log log;
    LoggingElement* a = nullptr;
    LoggingElement* b = nullptr;
};

TEST_F(CGUIEnvironmentTest, PointerMovesHoverAndPressesMoveFocus)
{
    EXPECT_TRUE(mouse(10, 10, EMIE_MOUSE_MOVED)) << "without a focus the hovered element gets it";
    mouse(70, 10, EMIE_MOUSE_MOVED);
    mouse(70, 10, EMIE_LMOUSE_PRESSED_DOWN);
    mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN);
    EXPECT_EQ(log,
              (Log{"a hovered", "a mouse", "a hoverLeft", "b hovered", "b mouse", "b focused",
                   "b mouse", "b hoverLeft", "a hovered", "b focusLost", "a focused", "a mouse"}));
    EXPECT_EQ(env().getFocus(), a);

    log.clear();
    a->refuse = true;
    mouse(500, 500, EMIE_LMOUSE_PRESSED_DOWN);
    EXPECT_EQ(log, (Log{"a hoverLeft", "a focusLost", "a mouse"}))
        << "the root clears the focus unless the focus keeps it";
    EXPECT_EQ(env().getFocus(), a);
}

TEST_F(CGUIEnvironmentTest, TabWalksTheStopsAndWraps)
{
    EXPECT_TRUE(tab(false));
    EXPECT_EQ(env().getFocus(), a);
    EXPECT_TRUE(tab(false));
    EXPECT_EQ(env().getFocus(), b);
    EXPECT_TRUE(tab(false));
    EXPECT_EQ(env().getFocus(), a) << "wraps to the first";
    EXPECT_TRUE(tab(true));
    EXPECT_EQ(env().getFocus(), b);

    env().clear();
    EXPECT_EQ(env().getFocus(), nullptr);
    EXPECT_TRUE(env().getRootGUIElement()->getChildren().empty());
    EXPECT_FALSE(tab(false)) << "no stops: nothing happens";
}

TEST_F(CGUIEnvironmentTest, GUIEventsOfElementsReachTheUserReceiver)
{
    struct Receiver : IEventReceiver
    {
        bool onEvent(const SEvent& event) override
        {
            kinds.push_back(static_cast<s32>(event.GUIEvent.Kind));
            return true;
        }
        std::vector<s32> kinds;
    } receiver;
    env().setUserEventReceiver(&receiver);
    SEvent clicked{};
    clicked.EventType = EET_GUI_EVENT;
    clicked.GUIEvent.Caller = a;
    clicked.GUIEvent.Kind = EGUI_EVENT_KIND::buttonClicked;
    EXPECT_TRUE(env().getRootGUIElement()->onEvent(clicked));
    clicked.GUIEvent.Caller = env().getRootGUIElement();
    EXPECT_FALSE(env().getRootGUIElement()->onEvent(clicked));
    EXPECT_EQ(receiver.kinds, (std::vector<s32>{5}));
    EXPECT_EQ(env().getElementByName("b"), b);
    EXPECT_EQ(env().getElementById(0), env().getRootGUIElement());
    env().setUserEventReceiver(nullptr);
}

TEST_F(CGUIEnvironmentTest, ToolTipShowsAfterTheHoverRestsAndLeavesWithIt)
{
    LoggingElement* c = add({100, 100, 300, 300}, "c");
    c->setToolTipText(L"tip");
    LoggingElement* d = add({900, 100, 960, 300}, "d");
    d->setToolTipText(L"right edge");
    IGUISkin* skin = env().getSkin();
    const core::dimension2d<s32> text = skin->getFont(EGDF_TOOLTIP)->getDimension(L"tip");
    const s32 w = text.width + 2 * skin->getSize(EGDS_TEXT_DISTANCE_X);
    const s32 h = text.height + 2 * skin->getSize(EGDS_TEXT_DISTANCE_Y);

    mouse(150, 200, EMIE_MOUSE_MOVED);
    os::Timer::setTime(999);
    env().drawAll();
    EXPECT_EQ(env().getToolTip(), nullptr);
    os::Timer::setTime(1000);
    env().drawAll();
    IGUIStaticText* tip = env().getToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(tip->getText(), L"tip");
    EXPECT_TRUE(tip->isSubElement());
    const rect<s32>& r = tip->getAbsolutePosition();
    EXPECT_EQ(r.upperLeftCorner, core::position2d<s32>(150, 199 - h));
    EXPECT_EQ(r.lowerRightCorner.x, 150 + w);
    EXPECT_EQ(r.getHeight(), tip->getTextHeight());
    env().drawAll();
    EXPECT_EQ(env().getRootGUIElement()->getChildren().back().get(), tip) << "drawn last";

    // Leaving takes the tip away, and the next one comes 500 ms sooner.
    log.clear();
    os::Timer::setTime(1200);
    mouse(950, 200, EMIE_MOUSE_MOVED);
    EXPECT_EQ(env().getToolTip(), nullptr);
    EXPECT_EQ(log, (Log{"c hoverLeft", "d hovered", "d mouse"}));
    os::Timer::setTime(1499);
    env().drawAll();
    EXPECT_EQ(env().getToolTip(), nullptr);
    os::Timer::setTime(1500);
    env().drawAll();
    ASSERT_NE(env().getToolTip(), nullptr);
    EXPECT_EQ(env().getToolTip()->getAbsolutePosition().lowerRightCorner.x, 960)
        << "kept on the screen";
}

}  // namespace
