#include "gui/CGUITabControl.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUITab.h"
#include "ferrix/gui/IGUITabControl.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

struct CGUITabControlTest : ::testing::Test
{
    CGUITabControlTest()
    {
        env().setUserEventReceiver(&receiver);
        control = static_cast<CGUITabControl*>(env().addTabControl({10, 10, 210, 110}));
    }
    CGUIEnvironment& env() { return *device->environment; }
    Kinds tabKinds()
    {
        Kinds out;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            if (kind == EGUI_EVENT_KIND::tabChanged)
                out.push_back(kind);
        return out;
    }
    void click(s32 x, s32 y)
    {
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_LEFT_UP));
    }
    s32 buttonWidth(const wchar_t* caption)
    {
        return env().getSkin()->getFont()->getDimension(caption).width +
               control->getTabExtraWidth();
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    CGUITabControl* control = nullptr;
};

TEST_F(CGUITabControlTest, TheFirstTabIsActiveAndClicksSwitchPages)
{
    IGUITab* first = control->addTab(L"Stats");
    IGUITab* second = control->addTab(L"Gear");
    EXPECT_EQ(control->getActiveTab(), 0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getNumber(), 1);
    EXPECT_EQ(second->getRelativePosition(), rect<s32>(1, control->getTabHeight(), 199, 99));
    EXPECT_TRUE(control->setActiveTab(0));
    EXPECT_TRUE(tabKinds().empty()) << "the active tab again";
    click(10 + 2 + buttonWidth(L"Stats") + 3, 15);
    EXPECT_EQ(control->getActiveTab(), 1);
    EXPECT_EQ(tabKinds(), Kinds{EGUI_EVENT_KIND::tabChanged});
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(control->setActiveTab(2));
    EXPECT_FALSE(control->setActiveTab(static_cast<IGUIElement*>(control)));
    EXPECT_EQ(control->getTab(2), nullptr);

    first->remove();
    EXPECT_EQ(control->getTabCount(), 1);
    EXPECT_EQ(second->getNumber(), 0) << "renumbered";
    EXPECT_EQ(control->getActiveTab(), 1) << "kept as it was";
    control->setTabHeight(-4);
    control->setTabExtraWidth(-4);
    EXPECT_EQ(control->getTabHeight(), 0);
    EXPECT_EQ(control->getTabExtraWidth(), 0);
}

TEST_F(CGUITabControlTest, ArrowsScrollARowThatDoesNotFit)
{
    for (const wchar_t* caption : {L"Inventory", L"Equipment", L"Abilities", L"Quests"})
        (void)control->addTab(caption);
    ASSERT_TRUE(control->hasScrollControl());
    IGUIButton* up = nullptr;
    IGUIButton* down = nullptr;
    for (const auto& child : control->getChildren())
        if (child->getType() == EGUIET_BUTTON)
            (up == nullptr ? up : down) = static_cast<IGUIButton*>(child.get());
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(up->isVisible());
    const auto press = [&](IGUIButton* button)
    {
        SEvent clicked{};
        clicked.EventType = EET_GUI_EVENT;
        clicked.GUIEvent.Caller = button;
        clicked.GUIEvent.Kind = EGUI_EVENT_KIND::buttonClicked;
        EXPECT_TRUE(control->onEvent(clicked));
    };
    press(up);
    EXPECT_EQ(control->getFirstShownTab(), 0) << "the up arrow stops at the first tab";
    for (int i = 0; i < 6; ++i)
        press(down);
    const s32 first = control->getFirstShownTab();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 3) << "stops once the rest fits left of the arrows";
    // The remaining buttons fit left of the arrow area; one step earlier they did not.
    s32 rest = 0;
    for (s32 i = first; i < control->getTabCount(); ++i)
        rest += buttonWidth(control->getTab(i)->getText());
    EXPECT_LE(10 + 2 + rest, 210 - 40 + 2);
    control->setTabExtraWidth(0);
    EXPECT_TRUE(control->hasScrollControl()) << "still scrolled";
}

TEST_F(CGUITabControlTest, TabsComeBackThroughAGUIFile)
{
    control->setID(3);
    (void)control->addTab(L"Stats");
    IGUITab* gear = control->addTab(L"Gear");
    gear->setID(4);
    gear->setDrawBackground(true);
    gear->setBackgroundColor(video::SColor(255, 1, 2, 3));
    (void)control->setActiveTab(1);
    const testing_support::TempDir folder;
    const std::string path = folder / "tabs.gui";
    ASSERT_TRUE(env().saveGUI(path.c_str()));
    env().clear();
    ASSERT_TRUE(env().loadGUI(path.c_str()));
    auto* back = static_cast<IGUITabControl*>(env().getElementById(3));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getTabCount(), 2);
    EXPECT_EQ(back->getActiveTab(), 1);
    EXPECT_STREQ(back->getTab(1)->getText(), L"Gear");
    EXPECT_TRUE(back->getTab(1)->isDrawingBackground());
    EXPECT_EQ(back->getTab(1)->getBackgroundColor().color, video::SColor(255, 1, 2, 3).color);
    EXPECT_FALSE(back->getTab(0)->isVisible());
}

}  // namespace
