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

constexpr s32 TEXT_SIZE_PX = 64;

/// The smallest rectangle (exclusive lower-right) of pixels whose red is lit.
rect<s32> inkBox(const video::CImage& image)
{
    rect<s32> box(TEXT_SIZE_PX, TEXT_SIZE_PX, -1, -1);
    for (s32 y = 0; y < TEXT_SIZE_PX; ++y)
    {
        for (s32 x = 0; x < TEXT_SIZE_PX; ++x)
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

/// A 64-pixel ES 2.0 scene with the built-in GUI font, a camera at (0, 0, -10) looking at the
/// origin and the white text "HAM" at (2, 1, 0).
struct TextScene
{
    TextScene()
    {
        driver = device->getVideoDriver();
        environment = adopt(new gui::CGUIEnvironment(fileSystem, driver, nullptr));
        font = environment->getBuiltInFont();
        manager =
            adopt(new scene::CSceneManager(driver, fileSystem.get(), nullptr, nullptr, nullptr));
        camera = manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10),
                                             core::vector3df(0, 0, 0));
        camera->updateAbsolutePosition(false);
        node = new scene::CTextSceneNode(-1, font, manager->getSceneCollisionManager(),
                                         core::vector3df(2, 1, 0), L"HAM",
                                         video::SColor(255, 255, 255, 255));
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        node->updateAbsolutePosition(false);
    }

    /// Where the text's position shows on the screen.
    core::position2di projected() const
    {
        return manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition({2, 1, 0},
                                                                                       camera);
    }

    /// Checks that frame's ink fits the text and is centred on the projected pixel.
    void expectInkCentred(const video::CImage& frame) const
    {
        const core::position2di pixel = projected();
        const rect<s32> ink = inkBox(frame);
        ASSERT_TRUE(ink.isValid()) << "the text left ink";
        const core::dimension2d<s32> size = font->getDimension(L"HAM");
        EXPECT_LE(ink.getWidth(), size.width);
        EXPECT_LE(ink.getHeight(), size.height);
        const s32 centreX = (ink.upperLeftCorner.x + ink.lowerRightCorner.x) / 2;
        const s32 centreY = (ink.upperLeftCorner.y + ink.lowerRightCorner.y) / 2;
        EXPECT_LE(std::abs(centreX - pixel.x), 2) << centreX << " vs " << pixel.x;
        EXPECT_LE(std::abs(centreY - pixel.y), 2) << centreY << " vs " << pixel.y;
    }

    boost::intrusive_ptr<testing_support::ES2Device> device{
        new testing_support::ES2Device(TEXT_SIZE_PX, TEXT_SIZE_PX), false};
    video::IVideoDriver* driver = nullptr;
    boost::intrusive_ptr<io::CFileSystem> fileSystem{new io::CFileSystem()};
    boost::intrusive_ptr<gui::CGUIEnvironment> environment;
    gui::IGUIFont* font = nullptr;
    boost::intrusive_ptr<scene::CSceneManager> manager;
    scene::ICameraSceneNode* camera = nullptr;
    scene::CTextSceneNode* node = nullptr;
};

TEST(CTextSceneNode_drawTest, TheSceneManagersDrawInksTheTextCentredOnTheProjectedPixel)
{
    TextScene scene;
    ASSERT_NE(scene.driver, nullptr);
    ASSERT_NE(scene.font, nullptr);
    const boost::intrusive_ptr<video::CImage> frame =
        testing_support::drawSceneFrame(*scene.driver, *scene.manager, video::SColor(255, 0, 0, 0));
    ASSERT_NE(frame, nullptr);
    // Off the middle: up and to the left (world +x is on this camera's left).
    EXPECT_LT(scene.projected().x, TEXT_SIZE_PX / 2 - 2);
    EXPECT_LT(scene.projected().y, TEXT_SIZE_PX / 2 - 2);
    scene.expectInkCentred(*frame);
    // The pass leaves the driver in 3D mode with the camera's projection.
    EXPECT_EQ(scene.driver->getSceneMode(), video::ESM_3D);
    EXPECT_EQ(scene.driver->getTransform(video::ETS_PROJECTION),
              scene.camera->getProjectionMatrix());
}

TEST(CTextSceneNode_drawTest, InsideACallersTwoDStageTheTextInksTheSame)
{
    TextScene scene;
    ASSERT_NE(
        testing_support::drawSceneFrame(*scene.driver, *scene.manager, video::SColor(255, 0, 0, 0)),
        nullptr);
    scene.driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
    ASSERT_TRUE(scene.driver->beginScene());
    ASSERT_TRUE(scene.driver->beginScene2D());
    scene.node->render(nullptr);
    EXPECT_EQ(scene.driver->getSceneMode(), video::ESM_2D) << "the caller's stage stays open";
    ASSERT_TRUE(scene.driver->endScene2D());
    ASSERT_TRUE(scene.driver->endScene());
    const boost::intrusive_ptr<video::CImage> frame = scene.driver->createScreenShot();
    ASSERT_NE(frame, nullptr);
    scene.expectInkCentred(*frame);
}

}  // namespace
