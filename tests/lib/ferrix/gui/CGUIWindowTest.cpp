#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIWindow.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;

/// Consumes closeRequested when asked to, and logs every GUI event kind.
struct CloseKeeper : GUIEventLog
{
    bool onEvent(const SEvent& event) override
    {
        (void)GUIEventLog::onEvent(event);
        return keep && event.EventType == EET_GUI_EVENT &&
               event.GUIEvent.Kind == EGUI_EVENT_KIND::closeRequested;
    }
    bool keep = false;
};

struct CGUIWindowTest : ::testing::Test
{
    CGUIWindowTest() { env().setUserEventReceiver(&receiver); }
    CGUIEnvironment& env() { return *device->environment; }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }
    /// Clicks the middle of the window's close button.
    void clickClose(IGUIWindow* window)
    {
        const core::position2d<s32> at =
            window->getCloseButton()->getAbsolutePosition().getCenter();
        (void)post(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)post(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_LEFT_UP));
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    CloseKeeper receiver;
};

TEST_F(CGUIWindowTest, WithoutASkinTheCloseButtonIsFifteenPixelsWideAndHasNoIcon)
{
    env().setSkin(nullptr);
    IGUIWindow* window = env().addWindow({0, 0, 200, 100});
    IGUIButton* close = window->getCloseButton();
    EXPECT_EQ(close->getRelativePosition(), rect<s32>(181, 3, 196, 18));
    EXPECT_EQ(close->getToolTipText(), L"Close");
    EXPECT_TRUE(close->isSubElement());
    EXPECT_FALSE(window->getMinimizeButton()->isVisible());
    EXPECT_EQ(window->getMinimizeButton()->getRelativePosition(), rect<s32>(147, 3, 162, 18));
    EXPECT_EQ(window->getMaximizeButton()->getToolTipText(), L"Restore");
    device->driver().quads.clear();
    testing_support::CapturingLogger logger;
    window->draw();
    window->draw();
    EXPECT_TRUE(device->driver().quads.empty()) << "nothing is drawn without a skin";
    EXPECT_EQ(logger.text(), "GUI element drawn without a skin draws nothing: window\n");
}

TEST_F(CGUIWindowTest, DraggingOutsideTheParentWaitsAndCatchesUp)
{
    IGUIWindow* window = env().addWindow({100, 100, 300, 200});
    ASSERT_TRUE(post(GUIEventLog::mouse(150, 150, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(post(GUIEventLog::mouse(160, 170, EMIE_MOUSE_MOVED)));
    EXPECT_EQ(window->getAbsolutePosition(), rect<s32>(110, 120, 310, 220));
    const s32 right = env().getRootGUIElement()->getAbsolutePosition().lowerRightCorner.x;
    EXPECT_TRUE(post(GUIEventLog::mouse(right + 50, 170, EMIE_MOUSE_MOVED)));
    EXPECT_EQ(window->getAbsolutePosition(), rect<s32>(110, 120, 310, 220)) << "outside: waits";
    EXPECT_TRUE(post(GUIEventLog::mouse(200, 180, EMIE_MOUSE_MOVED)));
    EXPECT_EQ(window->getAbsolutePosition(), rect<s32>(150, 130, 350, 230)) << "catches up";
    EXPECT_TRUE(post(GUIEventLog::mouse(200, 180, EMIE_LMOUSE_LEFT_UP)));
    EXPECT_FALSE(post(GUIEventLog::mouse(250, 250, EMIE_MOUSE_MOVED))) << "no drag: passed on";
    EXPECT_EQ(window->getAbsolutePosition(), rect<s32>(150, 130, 350, 230)) << "released";
}

TEST_F(CGUIWindowTest, AConsumedCloseRequestKeepsTheWindow)
{
    IGUIWindow* window = env().addWindow({10, 10, 200, 100});
    const boost::intrusive_ptr<IGUIWindow> watch(window);
    receiver.keep = true;
    clickClose(window);
    EXPECT_EQ(window->getParent(), env().getRootGUIElement());
    EXPECT_EQ(receiver.take().back(), EGUI_EVENT_KIND::closeRequested);
    receiver.keep = false;
    clickClose(window);
    EXPECT_EQ(window->getParent(), nullptr) << "an unanswered request closes it";
    EXPECT_TRUE(env().getRootGUIElement()->getChildren().empty());
}

TEST_F(CGUIWindowTest, AFocusedChildBringsTheWindowToTheFront)
{
    IGUIWindow* back = env().addWindow({0, 0, 200, 200});
    IGUIButton* inner = env().addButton({10, 40, 60, 70}, back);
    env().addWindow({300, 0, 500, 200});
    ASSERT_TRUE(env().setFocus(inner));
    EXPECT_EQ(env().getRootGUIElement()->getChildren().back().get(), back);
}

}  // namespace
