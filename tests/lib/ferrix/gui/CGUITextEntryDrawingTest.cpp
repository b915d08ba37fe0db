// The edit box and the context menu drawn on a real OpenGL ES 2.0 context: the marked text of
// a focused box and the item under the pointer are filled in the skin's highlight colour.
#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIContextMenu.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIEventLog.h"
#include "gui/GUIGLDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using testing_support::GUIEventLog;
using testing_support::GUIGLDevice;
using video::SColor;

constexpr s32 ENTRY_WIDTH_PX = 320;
constexpr s32 ENTRY_HEIGHT_PX = 240;
constexpr core::u32 WINDOW_RED = 60;
constexpr core::u32 HIGHLIGHT_RED = 220;

TEST(CGUITextEntryDrawingTest, MarkedTextAndTheHoveredItemAreHighlighted)
{
    const boost::intrusive_ptr<GUIGLDevice> device(new GUIGLDevice(ENTRY_WIDTH_PX, ENTRY_HEIGHT_PX),
                                                   false);
    ASSERT_NE(device->environment, nullptr);
    CGUIEnvironment& env = *device->environment;
    IGUISkin* skin = env.getSkin();
    skin->setColor(EGDC_WINDOW, SColor(255, WINDOW_RED, 0, 0));
    // Marked text is drawn in the highlight's own colour, so the whole mark reads as one.
    skin->setColor(EGDC_HIGH_LIGHT, SColor(255, HIGHLIGHT_RED, 0, 0));
    skin->setColor(EGDC_HIGH_LIGHT_TEXT, SColor(255, HIGHLIGHT_RED, 0, 0));
    os::Timer::setTime(400);

    IGUIEditBox* box = env.addEditBox(L"hello", {20, 20, 220, 50});
    ASSERT_TRUE(env.setFocus(box));
    SEvent markAll = GUIEventLog::key(65, true);
    markAll.KeyInput.Control = true;
    ASSERT_TRUE(env.postEventFromUser(markAll));
    const s32 textLeft = 20 + skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;

    const auto marked = device->frame([&] { env.drawAll(); });
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(GUIGLDevice::red(*marked, textLeft + 2, 35), HIGHLIGHT_RED) << "marked text";
    EXPECT_EQ(GUIGLDevice::red(*marked, 200, 35), WINDOW_RED) << "the box's background";

    IGUIContextMenu* menu = env.addContextMenu({40, 100, 50, 110});
    (void)menu->addItem(L"Open", 1);
    (void)menu->addItem(L"Save", 2);
    const s32 itemY = menu->getAbsolutePosition().upperLeftCorner.y + 6;
    ASSERT_TRUE(env.postEventFromUser(GUIEventLog::mouse(60, itemY, EMIE_MOUSE_MOVED)));
    const auto hovered = device->frame([&] { env.drawAll(); });
    ASSERT_NE(hovered, nullptr);
    EXPECT_EQ(GUIGLDevice::red(*hovered, 47, itemY), HIGHLIGHT_RED) << "the item under the pointer";
    EXPECT_EQ(GUIGLDevice::red(*marked, textLeft + 2, 35), HIGHLIGHT_RED);
    EXPECT_NE(GUIGLDevice::red(*hovered, textLeft + 2, 35), HIGHLIGHT_RED)
        << "the box lost the focus to the menu, and with it the mark";
}

}  // namespace
