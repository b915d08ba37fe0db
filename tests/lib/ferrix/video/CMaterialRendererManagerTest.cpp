#include "ferrix/video/CMaterialRendererManager.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 SIZE_PX = 64;

/// Pixel (x, y), top row first, of the driver's screenshot.
SColor pixelAt(const CImage& image, core::s32 x, core::s32 y)
{
    const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                        static_cast<std::size_t>(x) * 3;
    return SColor(255, p[0], p[1], p[2]);
}

/// A 1 x 1 texture of color.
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

/// A camera, a light and a lit cube in a scene manager over the fixture's driver. The camera
/// looks at the cube's vertical edge (1, y, -1) along the diagonal, so that the face of -z fills
/// the right of the centre and the face of +x the left.
class LitScene
{
public:
    explicit LitScene(ES2DriverFixture& gl)
        : driver(*gl.driver),
          fileSystem(new io::CFileSystem()),
          manager(new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr),
                  false)
    {
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        material = renderers.getMaterialInstance(renderers.createLitMaterialRenderer(), false);
        mesh = scene::createCubeMesh(1u << EVA_NORMAL, &driver, 2.0f);
        mesh->setMaterial(0, material, nullptr);
        manager->addCameraSceneNode(nullptr, core::vector3df(4, 0, -4), core::vector3df(0, 0, 0));
        light = manager->addLightSceneNode(nullptr, core::vector3df(0, 0, -10), SColorf(1, 1, 1, 1),
                                           1000.0f);
        manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
        cube = manager->addMeshSceneNode(mesh);
    }

    /// Draws one frame and reads back the pixels of the -z face and of the +x face.
    void draw(SColor& minusZ, SColor& plusX)
    {
        driver.setClearColor(SColor(255, 0, 0, 0));
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        ASSERT_TRUE(driver.beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        ASSERT_TRUE(driver.endScene());
        drawCalls = driver.getDrawCallCount();
        const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
        ASSERT_NE(shot, nullptr);
        plusX = pixelAt(*shot, SIZE_PX / 2 - 5, SIZE_PX / 2);
        minusZ = pixelAt(*shot, SIZE_PX / 2 + 5, SIZE_PX / 2);
    }

    IVideoDriver& driver;
    boost::intrusive_ptr<io::CFileSystem> fileSystem;
    boost::intrusive_ptr<scene::CSceneManager> manager;
    boost::intrusive_ptr<CMaterial> material;
    boost::intrusive_ptr<scene::IMesh> mesh;
    scene::CLightSceneNode* light = nullptr;
    scene::IMeshSceneNode* cube = nullptr;
    core::u32 drawCalls = 0;
};

TEST(CMaterialRendererManagerTest, LitCubeThroughTheSceneManagerFollowsItsLight)
{
    ES2DriverFixture gl(SIZE_PX, SIZE_PX);
    ASSERT_TRUE(gl.ready());
    LitScene scene(gl);
    ASSERT_NE(scene.material, nullptr);

    // The light in front of the -z face: that face is lit fully, the +x face only by the
    // ambient light (0.2 of white).
    SColor minusZ;
    SColor plusX;
    scene.draw(minusZ, plusX);
    EXPECT_EQ(minusZ, SColor(255, 255, 255, 255));
    EXPECT_NEAR(plusX.getRed(), 51, 2);
    EXPECT_EQ(scene.drawCalls, 1u);

    // Moved beside the +x face, the light turns the picture around.
    scene.light->setPosition(core::vector3df(10, 0, 0));
    scene.draw(minusZ, plusX);
    EXPECT_NEAR(minusZ.getRed(), 51, 2);
    EXPECT_EQ(plusX, SColor(255, 255, 255, 255));

    // Without any light the material keeps the ambient part alone.
    scene.light->setVisible(false);
    scene.draw(minusZ, plusX);
    EXPECT_NEAR(minusZ.getRed(), 51, 2);
    EXPECT_NEAR(plusX.getRed(), 51, 2);
}

TEST(CMaterialRendererManagerTest, LitRendererBindsItsLightsAndColoursOnItsOwn)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
    const core::u16 id = manager.createLitMaterialRenderer();
    ASSERT_NE(id, 0xFFFF);
    EXPECT_EQ(manager.createLitMaterialRenderer(), id) << "made once";
    EXPECT_EQ(manager.getId("Lit"), id);
    const CMaterialRenderer& renderer = *manager.getRenderer(id);
    // The diffuse colour is the material's; light 0 and the ambient light are the driver's.
    ASSERT_EQ(renderer.getParameterCount(), 1u);
    EXPECT_EQ(renderer.getParameterDef(0).Name, "DiffuseColor");
    EXPECT_EQ(renderer.getParameterDef(0).Type, ESPT_DIFFUSE_COLOR);
    EXPECT_EQ(renderer.getParameterDef(0).ValueType, ESPVT_FLOAT4);
    const SRenderPass& pass = *const_cast<CMaterialRenderer&>(renderer).getRenderPass(0, 0);
    EXPECT_EQ(pass.MaterialBindingCount, 1u);
    const CGlobalMaterialParameterManager& globals =
        *gl.driver->getGlobalMaterialParameterManager();
    std::vector<std::string> bound;
    for (std::size_t i = pass.MaterialBindingCount; i < pass.Bindings.size(); ++i)
    {
        bound.push_back(globals.getParameterDef(pass.Bindings[i].SourceParameter)->Name.c_str());
    }
    std::sort(bound.begin(), bound.end());
    EXPECT_EQ(bound,
              (std::vector<std::string>{"DynamicLight0", "DynamicLight0", "SceneAmbientLight"}));
}

}  // namespace
