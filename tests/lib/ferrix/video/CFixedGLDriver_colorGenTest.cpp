#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/SceneFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 COLOR_GEN_SIZE_PX = 64;

/// A material whose only pass is an unlit fixed-function shader generating colour gen, with
/// the diffuse colour (60, 120, 180).
boost::intrusive_ptr<CMaterial> colorGenMaterial(IVideoDriver& driver, core::u32 gen)
{
    auto* shaders = dynamic_cast<CFixedGLShaderManager*>(driver.getShaderManager());
    if (shaders == nullptr)
    {
        return nullptr;
    }
    SFixedGLShaderVertexState vertex;
    vertex.setColorGen(gen);
    vertex.setShadeModel(ESM_SMOOTH);
    const SFixedGLShaderFragmentState fragment;
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    if (!renderers.beginMaterialRenderer("light vector", false) ||
        !renderers.beginTechnique("t", true) ||
        !renderers.addRenderPass(shaders->createShader("", vertex, fragment),
                                 detail::renderpass::SRenderState()))
    {
        return nullptr;
    }
    (void)renderers.endTechnique(true, 0);
    const boost::intrusive_ptr<CMaterial> material =
        renderers.getMaterialInstance(renderers.endMaterialRenderer(), false);
    (void)material->setParameterCvt(material->getRenderer()->getParameterID(ESPT_DIFFUSE_COLOR), 0,
                                    SColor(255, 60, 120, 180));
    return material;
}

/// The centre pixel of a cube (moved to x = 3, its front face toward the camera and a point
/// light straight in front of it) drawn with colour generation gen.
const core::u8* drawCube(testing_support::GLDriverOnContext& gl, core::u32 gen,
                         boost::intrusive_ptr<CImage>& picture)
{
    IVideoDriver& driver = *gl.driver;
    const boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
    const boost::intrusive_ptr<scene::CSceneManager> manager(
        new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
    const boost::intrusive_ptr<CMaterial> material = colorGenMaterial(driver, gen);
    if (!material)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<scene::IMesh> mesh =
        scene::createCubeMesh(1u << EVA_NORMAL, &driver, 2.0f);
    mesh->setMaterial(0, material, nullptr);
    manager->addCameraSceneNode(nullptr, core::vector3df(3, 0, -6), core::vector3df(3, 0, 0));
    manager->addLightSceneNode(nullptr, core::vector3df(3, 0, -10), SColorf(1, 1, 1, 1), 1000.0f);
    manager->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(3, 0, 0));
    picture = testing_support::drawSceneFrame(driver, *manager, SColor(255, 0, 0, 255));
    return picture ? picture->getData() + (COLOR_GEN_SIZE_PX / 2) * picture->getPitch() +
                         COLOR_GEN_SIZE_PX / 2 * 3
                   : nullptr;
}

TEST(CFixedGLDriverColorGenTest, LightVectorsBecomeVertexColours)
{
    struct SCase
    {
        core::u32 gen;
        int rgb[3];
    };
    // From the front face to the light is -z in object space, whatever the cube's position:
    // (0.5, 0.5, 0). The light node's direction is +z. Tangent-space colours of a mesh without
    // tangents fall back to the material colour.
    const SCase cases[] = {{ECG_OBJECTSPACE_POINT, {128, 128, 0}},
                           {ECG_OBJECTSPACE_DIRECTIONAL, {128, 128, 255}},
                           {ECG_TANGENTSPACE_POINT, {60, 120, 180}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.gen);
        testing_support::GLDriverOnContext gl(1, COLOR_GEN_SIZE_PX, COLOR_GEN_SIZE_PX);
        ASSERT_NE(gl.driver, nullptr);
        boost::intrusive_ptr<CImage> picture;
        const core::u8* centre = drawCube(gl, c.gen, picture);
        ASSERT_NE(centre, nullptr);
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(centre[channel], c.rgb[channel], 4) << "channel " << channel;
        }
    }
}

}  // namespace
