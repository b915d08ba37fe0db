#include "scene/CSkyBoxSceneNode.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/SceneFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 SKY_SIZE_PX = 32;

boost::intrusive_ptr<ITexture> solidTexture(IVideoDriver& driver, const char* name, SColor color)
{
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1));
    const core::u8 bytes[4] = {
        static_cast<core::u8>(color.getRed()), static_cast<core::u8>(color.getGreen()),
        static_cast<core::u8>(color.getBlue()), static_cast<core::u8>(color.getAlpha())};
    std::memcpy(image->getData(), bytes, 4);
    return driver.getTextureManager()->addTexture(name, image, false);
}

/// The colour at the middle of a frame drawn from the camera at position looking at target.
SColor middle(IVideoDriver& driver, scene::CSceneManager& manager, const core::vector3df& position,
              const core::vector3df& target)
{
    scene::ICameraSceneNode* camera = manager.getActiveCamera();
    camera->setPosition(position);
    camera->setTarget(target);
    const boost::intrusive_ptr<CImage> picture =
        testing_support::drawSceneFrame(driver, manager, SColor(255, 0, 0, 0));
    return picture ? picture->getPixel(SKY_SIZE_PX / 2, SKY_SIZE_PX / 2) : SColor(0);
}

TEST(CSkyBoxSceneNodeTest, TheBoxFollowsTheCameraAndDrawsItsTexturedFaces)
{
    testing_support::ES2DriverFixture gl(SKY_SIZE_PX, SKY_SIZE_PX);
    ASSERT_TRUE(gl.ready());
    IVideoDriver& driver = *gl.driver;
    const boost::intrusive_ptr<io::CFileSystem> fileSystem(new io::CFileSystem());
    const boost::intrusive_ptr<scene::CSceneManager> manager(
        new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
    manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    const SColor front(255, 255, 0, 0);
    const SColor back(255, 0, 0, 255);
    const boost::intrusive_ptr<ITexture> backTexture = solidTexture(driver, "back", back);
    auto* sky = new scene::CSkyBoxSceneNode(&driver, nullptr, nullptr, nullptr, nullptr,
                                            solidTexture(driver, "front", front), backTexture, -1);
    manager->getRootSceneNode()->addChild(sky);
    sky->drop();
    EXPECT_EQ(backTexture->getWrapS(), ETC_CLAMP_TO_EDGE);
    EXPECT_EQ(backTexture->getWrapT(), ETC_CLAMP_TO_EDGE);

    // Looking along +z shows the face at z = 10 around the camera, wherever the camera is and
    // wherever the node is.
    EXPECT_EQ(middle(driver, *manager, {0, 0, 0}, {0, 0, 1}), back);
    sky->setPosition(-300.0f, 0.0f, 0.0f);
    EXPECT_EQ(middle(driver, *manager, {500, 40, 0}, {500, 40, 1}), back);
    EXPECT_EQ(middle(driver, *manager, {500, 40, 0}, {500, 40, -1}), front);
    // Faces without a texture are not drawn.
    EXPECT_EQ(middle(driver, *manager, {0, 0, 0}, {1, 0, 0}), SColor(255, 0, 0, 0));

    // A copy of the scene keeps the box, sharing its face materials.
    const boost::intrusive_ptr<scene::CSceneManager> copy = manager->createNewSceneManager(true);
    const scene::ISceneNode* clone = nullptr;
    for (const scene::ISceneNode& child : copy->getRootSceneNode()->getChildren())
    {
        clone = child.getType() == sky->getType() ? &child : clone;
    }
    ASSERT_NE(clone, nullptr);
    for (core::u32 face = 0; face < 6; ++face)
    {
        EXPECT_EQ(clone->getMaterial(face), sky->getMaterial(face));
    }
    EXPECT_EQ(sky->getMaterial(6), nullptr);
}

}  // namespace
