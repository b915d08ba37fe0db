#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "scene/CTextSceneNode.h"
#include "support/video/ES2Device.h"
#include "support/video/SceneFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using namespace ferrix;
using core::rect;
using core::s32;

constexpr s32 SIZE_PX = 64;

/// The smallest rectangle (exclusive lower-right) of pixels whose red is lit.
rect<s32> inkBox(const video::CImage& image)
{
    rect<s32> box(SIZE_PX, SIZE_PX, -1, -1);
    for (s32 y = 0; y < SIZE_PX; ++y)
    {
        for (s32 x = 0; x < SIZE_PX; ++x)
        {
            if (image.getPixel(static_cast<core::u32>(x), static_cast<core::u32>(y)).getRed() > 8)
            {
                box.upperLeftCorner.x = std::min(box.upperLeftCorner.x, x);
                box.upperLeftCorner.y = std::min(box.upperLeftCorner.y, y);
                box.lowerRightCorner.x = std::max(box.lowerRightCorner.x, x + 1);
                box.lowerRightCorner.y = std::max(box.lowerRightCorner.y, y + 1);
            }
        }
    }
    return box;
}

TEST(CTextSceneNode_drawTest, BuiltInFontInkIsCentredOnTheProjectedPixel)
{
    const boost::intrusive_ptr<testing_support::ES2Device> device(
        new testing_support::ES2Device(SIZE_PX, SIZE_PX), false);
    video::IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    const boost::intrusive_ptr<io::CFileSystem> fileSystem(new io::CFileSystem());
    const auto environment = adopt(new gui::CGUIEnvironment(fileSystem, driver, nullptr));
    gui::IGUIFont* font = environment->getBuiltInFont();
    ASSERT_NE(font, nullptr);
    const boost::intrusive_ptr<scene::CSceneManager> manager(
        new scene::CSceneManager(driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
    scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    camera->updateAbsolutePosition(false);
    auto* node = new scene::CTextSceneNode(-1, font, manager->getSceneCollisionManager(),
                                           core::vector3df(2, 1, 0), L"HAM",
                                           video::SColor(255, 255, 255, 255));
    manager->getRootSceneNode()->addChild(node);
    node->drop();
    node->updateAbsolutePosition(false);
    // A frame places the camera; the text then draws in the 2D stage of the next one.
    ASSERT_NE(testing_support::drawSceneFrame(*driver, *manager, video::SColor(255, 0, 0, 0)),
              nullptr);
    driver->setClearColor(video::SColor(255, 0, 0, 0));
    driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
    ASSERT_TRUE(driver->beginScene());
    ASSERT_TRUE(driver->beginScene2D());
    node->render(nullptr);
    ASSERT_TRUE(driver->endScene2D());
    ASSERT_TRUE(driver->endScene());
    const boost::intrusive_ptr<video::CImage> frame = driver->createScreenShot();
    ASSERT_NE(frame, nullptr);
    const core::position2di pixel =
        manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition({2, 1, 0}, camera);
    // Off the middle: up and to the left (world +x is on this camera's
    // left).
    EXPECT_LT(pixel.x, SIZE_PX / 2 - 2);
    EXPECT_LT(pixel.y, SIZE_PX / 2 - 2);

    const rect<s32> ink = inkBox(*frame);
    ASSERT_TRUE(ink.isValid()) << "the text left ink";
    const core::dimension2d<s32> size = font->getDimension(L"HAM");
    EXPECT_LE(ink.getWidth(), size.width);
    EXPECT_LE(ink.getHeight(), size.height);
    const s32 centreX = (ink.upperLeftCorner.x + ink.lowerRightCorner.x) / 2;
    const s32 centreY = (ink.upperLeftCorner.y + ink.lowerRightCorner.y) / 2;
    EXPECT_LE(std::abs(centreX - pixel.x), 2) << centreX << " vs " << pixel.x;
    EXPECT_LE(std::abs(centreY - pixel.y), 2) << centreY << " vs " << pixel.y;
}

}  // namespace
