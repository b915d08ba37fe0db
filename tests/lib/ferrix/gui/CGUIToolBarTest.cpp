#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIContextMenu.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIToolBar.h"
#include "ferrix/video/ITexture.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using testing_support::GUIEventLog;

struct CGUIToolBarTest : ::testing::Test
{
    CGUIEnvironment& env() { return *device->environment; }
    /// A 16 × 16 texture.
    boost::intrusive_ptr<video::ITexture> icon()
    {
        video::STextureDesc desc;
        desc.Type = video::ETT_2D;
        desc.PixelFormat = video::EPF_A8R8G8B8;
        desc.Layout = video::ETL_LINEAR;
        desc.Width = 16;
        desc.Height = 16;
        desc.Depth = 1;
        device->driver().setFeatures(video::EDF_TEXTURE_2D);
        return device->driver().createTexture("icon", desc);
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

TEST_F(CGUIToolBarTest, BarsStackBelowTheMenuBar)
{
    IGUIElement* window = env().addStaticText(L"", {0, 0, 300, 200});
    IGUIContextMenu* bar = env().addMenu(window);
    const s32 menuBottom = bar->getAbsolutePosition().lowerRightCorner.y;
    const s32 height = env().getSkin()->getSize(EGDS_MENU_HEIGHT);
    IGUIToolBar* first = env().addToolBar(window);
    IGUIToolBar* second = env().addToolBar(window);
    EXPECT_EQ(first->getAbsolutePosition(),
              core::rect<s32>(0, menuBottom, 300, menuBottom + height));
    EXPECT_EQ(second->getAbsolutePosition().upperLeftCorner.y, menuBottom + height);

    IGUIToolBar* alone = env().addToolBar(nullptr);
    EXPECT_EQ(alone->getAbsolutePosition().upperLeftCorner.y, 0);
}

TEST_F(CGUIToolBarTest, ButtonsFollowTheirImages)
{
    IGUIToolBar* bar = env().addToolBar(nullptr);
    IGUIButton* a = bar->addButton(1, nullptr, L"tip", icon());
    IGUIButton* b = bar->addButton(2, nullptr, nullptr, icon());
    EXPECT_EQ(a->getRelativePosition(), core::rect<s32>(8, 2, 32, 24));
    EXPECT_EQ(b->getRelativePosition(), core::rect<s32>(35, 2, 59, 24));
    EXPECT_EQ(a->getToolTipText(), L"tip");
    // Without an image a button is as large as one with an empty image, after the others.
    IGUIButton* c = bar->addButton(3, L"text");
    EXPECT_EQ(c->getRelativePosition(), core::rect<s32>(62, 2, 70, 8));
    IGUIButton* d = bar->addButton(4, nullptr, nullptr, icon());
    EXPECT_EQ(d->getRelativePosition().upperLeftCorner.x, 73);
}

TEST_F(CGUIToolBarTest, PressesBetweenButtonsStopAtTheBar)
{
    IGUIToolBar* bar = env().addToolBar(nullptr);
    (void)bar->addButton(1, nullptr, nullptr, icon());
    const s32 y = bar->getAbsolutePosition().upperLeftCorner.y + 5;
    EXPECT_TRUE(bar->onEvent(GUIEventLog::mouse(200, y, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_FALSE(bar->onEvent(GUIEventLog::mouse(200, y, EMIE_LMOUSE_LEFT_UP)));
}

}  // namespace
