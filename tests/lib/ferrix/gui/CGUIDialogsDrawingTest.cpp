// Windows, check boxes and message boxes on a real OpenGL ES 2.0 context: a GUI file is saved,
// read back and drawn, then the window is dragged and a message box answered by mouse events
// injected into the environment. The last frame stays in the test temp folder as
// "gui_dialogs.ppm" for a look.
#include "ferrix/SEvent.h"
#include "ferrix/gui/EMessageBoxFlags.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUICheckBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIWindow.h"
#include "gui/GUIEventLog.h"
#include "gui/GUIGLDevice.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;
using testing_support::GUIGLDevice;
using video::SColor;

constexpr s32 WIDTH_PX = 320;
constexpr s32 HEIGHT_PX = 240;
constexpr core::u32 FACE_RED = 90;
constexpr core::u32 TITLE_RED = 200;
constexpr core::u32 SQUARE_RED = 150;

/// The title bar runs from its colour down to a fifth darker.
bool isTitleBar(core::u32 red)
{
    return red <= TITLE_RED && red >= TITLE_RED * 4 / 5;
}

/// Writes the frame of a failed case where the failure message says.
void keepForALook(const video::CImage& image)
{
    const std::string path =
        ::testing::TempDir() + "gui_dialogs_" + std::to_string(getpid()) + ".ppm";
    ADD_FAILURE() << "the frame is in " << path;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << WIDTH_PX << " " << HEIGHT_PX << "\n255\n";
    for (s32 y = 0; y < HEIGHT_PX; ++y)
        out.write(reinterpret_cast<const char*>(image.getData()) +
                      static_cast<std::size_t>(y) * image.getPitch(),
                  WIDTH_PX * 3);
}

TEST(CGUIDialogsDrawingTest, ASavedWindowIsReadBackDrawnDraggedAndAMessageBoxAnswered)
{
    const boost::intrusive_ptr<GUIGLDevice> device(new GUIGLDevice(WIDTH_PX, HEIGHT_PX), false);
    ASSERT_NE(device->environment, nullptr);
    CGUIEnvironment& env = *device->environment;
    GUIEventLog receiver;
    env.setUserEventReceiver(&receiver);
    const boost::intrusive_ptr<IGUISkin> skin = env.createSkin(EGST_WINDOWS_CLASSIC);
    env.setSkin(skin.get());
    skin->setColor(EGDC_3D_FACE, SColor(255, FACE_RED, 0, 0));
    skin->setColor(EGDC_ACTIVE_BORDER, SColor(255, TITLE_RED, 0, 0));
    skin->setColor(EGDC_ACTIVE_CAPTION, SColor(255, SQUARE_RED, 0, 0));
    skin->setSize(EGDS_MESSAGE_BOX_WIDTH, 200);

    IGUIWindow* window = env.addWindow({20, 20, 140, 120}, false, L"Stats");
    env.addCheckBox(true, {10, 30, 110, 60}, window, -1, L"Loud");
    const testing_support::TempDir folder;
    const std::string path = folder / "gui_dialogs.gui";
    ASSERT_TRUE(env.saveGUI(path.c_str()));
    env.clear();
    env.setSkin(env.createSkin(EGST_WINDOWS_METALLIC).get());
    ASSERT_TRUE(env.loadGUI(path.c_str()));
    ASSERT_EQ(env.getRootGUIElement()->getChildren().size(), 1u);
    window = static_cast<IGUIWindow*>(env.getRootGUIElement()->getChildren().front().get());
    ASSERT_EQ(window->getType(), EGUIET_WINDOW);

    const auto loaded = device->frame([&] { env.drawAll(); });
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GUIGLDevice::red(*loaded, 80, 110), FACE_RED) << "window background";
    EXPECT_TRUE(isTitleBar(GUIGLDevice::red(*loaded, 24, 23))) << "title bar";
    EXPECT_EQ(GUIGLDevice::red(*loaded, 200, 200), 0u) << "outside";
    // The check box's square: left edge of the box, centred in its 30-pixel height.
    const s32 square = skin->getSize(EGDS_CHECK_BOX_WIDTH);
    EXPECT_EQ(GUIGLDevice::red(*loaded, 30 + 3, 50 + (30 - square) / 2 + 3), SQUARE_RED);

    // Drag by the title bar: 50 right and 60 down.
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(60, 25, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(110, 85, EMIE_MOUSE_MOVED)));
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(110, 85, EMIE_LMOUSE_LEFT_UP)));
    const auto dragged = device->frame([&] { env.drawAll(); });
    EXPECT_EQ(GUIGLDevice::red(*dragged, 24, 23), 0u) << "the old place is empty";
    EXPECT_TRUE(isTitleBar(GUIGLDevice::red(*dragged, 74, 83))) << "title bar moved";
    EXPECT_EQ(GUIGLDevice::red(*dragged, 130, 170), FACE_RED) << "background moved";

    // A modal box in the middle: a click beside it does nothing, its OK button answers.
    IGUIWindow* box =
        env.addMessageBox(L"Quit?", L"Leave the level now?", true, EMBF_OK | EMBF_CANCEL);
    ASSERT_NE(box, nullptr);
    const rect<s32> boxRect = box->getAbsolutePosition();
    EXPECT_EQ(boxRect.upperLeftCorner.x, 60);
    const auto asked = device->frame([&] { env.drawAll(); });
    EXPECT_TRUE(isTitleBar(
        GUIGLDevice::red(*asked, boxRect.upperLeftCorner.x + 3, boxRect.upperLeftCorner.y + 3)))
        << "box title bar";
    EXPECT_EQ(
        GUIGLDevice::red(*asked, boxRect.lowerRightCorner.x - 4, boxRect.lowerRightCorner.y - 4),
        FACE_RED)
        << "box background";
    if (HasFailure())
    {
        keepForALook(*asked);
    }

    const rect<s32> windowRect = window->getAbsolutePosition();
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(130, 170, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(150, 190, EMIE_MOUSE_MOVED)));
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(150, 190, EMIE_LMOUSE_LEFT_UP)));
    EXPECT_EQ(window->getAbsolutePosition(), windowRect) << "the window behind is not dragged";
    EXPECT_EQ(box->getParent()->getType(), EGUIET_MODAL_SCREEN) << "and the box still asks";
    receiver.take();
    IGUIButton* ok = nullptr;
    for (const auto& child : box->getChildren())
        if (child->getType() == EGUIET_BUTTON && child.get() != box->getCloseButton() && !ok)
            ok = static_cast<IGUIButton*>(child.get());
    ASSERT_NE(ok, nullptr);
    const core::position2d<s32> at = ok->getAbsolutePosition().getCenter();
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(env.postEventFromUser(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_LEFT_UP)));
    bool answeredOk = false;
    for (const EGUI_EVENT_KIND kind : receiver.take())
        answeredOk = answeredOk || kind == EGUI_EVENT_KIND::messageBoxOk;
    EXPECT_TRUE(answeredOk);
    EXPECT_EQ(env.getRootGUIElement()->getChildren().size(), 1u) << "box and modal screen gone";
    const auto answered = device->frame([&] { env.drawAll(); });
    EXPECT_EQ(
        GUIGLDevice::red(*answered, boxRect.lowerRightCorner.x - 4, boxRect.lowerRightCorner.y - 4),
        0u)
        << "the box is no longer drawn";
}

}  // namespace
