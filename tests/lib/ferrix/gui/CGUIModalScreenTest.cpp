#include "ferrix/SEvent.h"
#include "ferrix/gui/EMessageBoxFlags.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIWindow.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;

struct CGUIModalScreenTest : ::testing::Test
{
    CGUIModalScreenTest()
    {
        os::Timer::setTime(1000);
        env().setUserEventReceiver(&receiver);
        behind = env().addButton({0, 0, 100, 100});
        box = env().addMessageBox(L"Sure?", L"Leave the level?", true, EMBF_OK);
        modal = box->getParent();
    }
    ~CGUIModalScreenTest() override { os::Timer::setTime(0); }
    CGUIEnvironment& env() { return *device->environment; }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }
    /// The highlight quads the last frame drew one pixel around the box.
    std::size_t rims()
    {
        device->driver().quads.clear();
        env().drawAll();
        const core::recti r = box->getAbsolutePosition();
        const video::SColor highlight = env().getSkin()->getColor(EGDC_3D_HIGH_LIGHT);
        return static_cast<std::size_t>(std::count_if(
            device->driver().quads.begin(), device->driver().quads.end(),
            [&](const auto& q)
            {
                return q.colors[0] == highlight && q.dest.getWidth() == r.getWidth() + 2 &&
                       q.dest.getHeight() == r.getHeight() + 2;
            }));
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    IGUIButton* behind = nullptr;
    IGUIWindow* box = nullptr;
    IGUIElement* modal = nullptr;
};

TEST_F(CGUIModalScreenTest, CoversItsParentAndHoldsTheFocus)
{
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(modal->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(modal->getAbsolutePosition(), env().getRootGUIElement()->getAbsolutePosition());
    EXPECT_EQ(env().getFocus()->getParent(), box) << "the OK button holds the focus";
    EXPECT_FALSE(env().setFocus(behind)) << "the focus cannot leave the modal screen";
    EXPECT_EQ(env().getFocus()->getParent(), box);
}

TEST_F(CGUIModalScreenTest, AClickBesideTheBoxIsSwallowedAndBlinksOnTheVirtualClock)
{
    receiver.take();
    os::Timer::setTime(1350);
    EXPECT_TRUE(post(GUIEventLog::mouse(50, 50, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(post(GUIEventLog::mouse(50, 50, EMIE_LMOUSE_LEFT_UP)));
    EXPECT_FALSE(behind->isPressed());
    for (const EGUI_EVENT_KIND kind : receiver.take())
        EXPECT_NE(kind, EGUI_EVENT_KIND::buttonClicked) << "nothing behind sees the click";
    EXPECT_EQ(env().getFocus(), modal) << "the focus moved onto the modal screen itself";

    // Odd 70 ms steps within 300 ms of the click show the rim.
    const std::pair<core::u32, std::size_t> frames[] = {{1350, 1}, {1400, 0}, {1470, 1},
                                                        {1540, 0}, {1649, 1}, {1650, 0}};
    for (const auto& [time, shown] : frames)
    {
        os::Timer::setTime(time);
        EXPECT_EQ(rims(), shown) << time;
    }
}

TEST_F(CGUIModalScreenTest, GoesAwayWithItsLastChild)
{
    const boost::intrusive_ptr<IGUIElement> watch(modal);
    box->remove();
    EXPECT_EQ(modal->getParent(), nullptr);
    EXPECT_EQ(env().getRootGUIElement()->getChildren().size(), 1u);
}

}  // namespace
