#include "video/CFixedGLBaker.h"

#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "support/video/BatchingScene.h"
#include "support/video/GLDriverOnContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// The renderer of one pass over a fixed-function shader with texture unit 0 in use and lights
/// lights, with colour material when colorMaterial, binding materialLights of them as material
/// parameters; made on first request.
CMaterialRenderer* fixedRenderer(IVideoDriver& driver, core::u32 lights, bool colorMaterial,
                                 core::u16 materialLights = 0)
{
    auto* shaders = dynamic_cast<CFixedGLShaderManager*>(driver.getShaderManager());
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    const std::string name = "lights " + std::to_string(lights) +
                             (colorMaterial ? " colour material" : "") + " material lights " +
                             std::to_string(materialLights);
    if (CMaterialRenderer* made = renderers.getRenderer(renderers.getId(name.c_str())))
    {
        return made;
    }
    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(lights);
    vertex.setColorMaterialEnable(colorMaterial);
    SFixedGLShaderFragmentState fragment;
    fragment.setActiveUnitCount(1);
    if (shaders == nullptr || !renderers.beginMaterialRenderer(name.c_str(), true) ||
        !renderers.beginTechnique("t", true) ||
        !renderers.addRenderPass(shaders->createShader("", vertex, fragment),
                                 detail::renderpass::SRenderState()))
    {
        return nullptr;
    }
    (void)renderers.endTechnique(true, materialLights);
    return renderers.getRenderer(renderers.endMaterialRenderer());
}

/// The looks the batching cases draw with: fixed-function configurations made here, and two
/// of the engine's renderers.
enum ELook
{
    UNLIT,
    LIT_COLOR_MATERIAL,
    LIT,
    BUILT_IN_TEXTURED,
    BUILT_IN_LIT
};

CMaterialRenderer* lookRenderer(IVideoDriver& driver, ELook look)
{
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    switch (look)
    {
        case BUILT_IN_TEXTURED:
            return renderers.getRenderer(
                renderers.createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND));
        case BUILT_IN_LIT:
            return renderers.getRenderer(renderers.createLitMaterialRenderer());
        default:
            return fixedRenderer(driver, look == UNLIT ? 0 : 1, look == LIT_COLOR_MATERIAL);
    }
}

TEST(CFixedGLBakerTest, DrawsJoinWhenOnlyBakedValuesDiffer)
{
    testing_support::GLDriverOnContext gl(1);
    ASSERT_NE(gl.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1));
    const boost::intrusive_ptr<ITexture> texture =
        gl.driver->getTextureManager()->addTexture("t", image, false);
    core::matrix4 moved;
    moved.setTranslation(core::vector3df(0.5f, 0, 0));

    struct SCase
    {
        ELook look;
        E_SHADER_PARAMETER_TYPE changed;
        bool joins;
    };
    // Texture matrices go into the coordinates; the diffuse colour goes into the vertex colours
    // without lights, and with lights only where colour material lights by those colours (as
    // the engine's lit look does). A texture cannot be baked.
    const SCase cases[] = {
        {UNLIT, ESPT_TEXTURE_MATRIX, true},
        {UNLIT, ESPT_DIFFUSE_COLOR, true},
        {UNLIT, ESPT_TEXTURE, false},
        {LIT_COLOR_MATERIAL, ESPT_TEXTURE_MATRIX, true},
        {LIT_COLOR_MATERIAL, ESPT_DIFFUSE_COLOR, true},
        {LIT_COLOR_MATERIAL, ESPT_SPECULAR_COLOR, false},
        {LIT, ESPT_TEXTURE_MATRIX, true},
        {LIT, ESPT_DIFFUSE_COLOR, false},
        {LIT, ESPT_AMBIENT_COLOR, false},
        {BUILT_IN_TEXTURED, ESPT_TEXTURE, false},
        {BUILT_IN_LIT, ESPT_DIFFUSE_COLOR, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("look " + std::to_string(c.look) + ", changed " + std::to_string(c.changed));
        CMaterialRenderer* renderer = lookRenderer(*gl.driver, c.look);
        ASSERT_NE(renderer, nullptr);
        const boost::intrusive_ptr<CMaterial> first = CMaterial::allocate(renderer, "a", 0);
        const boost::intrusive_ptr<CMaterial> second = CMaterial::allocate(renderer, "b", 0);
        const core::u16 id = renderer->getParameterID(c.changed);
        ASSERT_NE(id, 0xFFFF);
        if (c.changed == ESPT_TEXTURE)
        {
            ASSERT_TRUE(second->setParameter(id, 0, texture));
        }
        else if (c.changed == ESPT_TEXTURE_MATRIX)
        {
            ASSERT_TRUE(second->setParameter(id, 0, moved));
        }
        else
        {
            ASSERT_TRUE(second->setParameterCvt(id, 0, SColor(255, 255, 0, 0)));
        }

        const IShader* shader = renderer->getRenderPass(0, 0)->Shader.get();
        const boost::intrusive_ptr<IBatchBaker> baker =
            renderer->getRenderPass(0, 0)->Shader->getBatchBaker();
        ASSERT_NE(baker, nullptr);
        EXPECT_NE(dynamic_cast<CFixedGLBaker*>(baker.get()), nullptr);
        const boost::intrusive_ptr<CMaterial> batch = baker->getBatchMaterial(first.get(), 0);
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(baker->getBatchMaterial(first.get(), 0), batch);
        // The batch draws with the draw's own shader: the lit batch picks its technique by it.
        EXPECT_EQ(batch->getRenderer()->getRenderPass(batch->getTechnique(), 0)->Shader, shader);
        EXPECT_FALSE(baker->isCompatible(nullptr, 0));
        EXPECT_TRUE(baker->isCompatible(first.get(), 0));
        EXPECT_EQ(baker->isCompatible(second.get(), 0), c.joins);
    }
}

TEST(CFixedGLBakerTest, LitBatchesKeepATechniqueWithAndWithoutColourMaterial)
{
    testing_support::GLDriverOnContext gl(1);
    ASSERT_NE(gl.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
    CMaterialRenderer* renderer = fixedRenderer(*gl.driver, 1, false);
    ASSERT_NE(renderer, nullptr);
    auto* shader = static_cast<CFixedGLShader*>(renderer->getRenderPass(0, 0)->Shader.get());
    const boost::intrusive_ptr<IBatchBaker> baker = shader->getBatchBaker();
    auto* light = dynamic_cast<CFixedGLLightBaker*>(baker.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getShaderVariant(false), shader);
    const CFixedGLShader* variant = light->getShaderVariant(true);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(light->getShaderVariant(true), variant) << "made once";
    EXPECT_TRUE(variant->getVertexState().getColorMaterialEnable());
    EXPECT_EQ(variant->getVertexState().getLightCount(), 1u);
    EXPECT_EQ(&variant->getFragmentState(), &shader->getFragmentState());

    const boost::intrusive_ptr<CMaterial> draw = CMaterial::allocate(renderer, "a", 0);
    const boost::intrusive_ptr<CMaterial> batch = baker->getBatchMaterial(draw.get(), 0);
    ASSERT_NE(batch, nullptr);
    CMaterialRenderer& batchRenderer = *batch->getRenderer();
    ASSERT_EQ(batchRenderer.getTechniqueCount(), 2u);
    EXPECT_EQ(batchRenderer.getTechniqueID("NoColorMaterial"), 0u);
    EXPECT_EQ(batchRenderer.getTechniqueID("ColorMaterial"), 1u);
    EXPECT_EQ(batchRenderer.getRenderPass(1, 0)->Shader, variant);
    EXPECT_EQ(batch->getTechnique(), 0u);
    // A draw with colour material is drawn by the other technique of the same batch.
    CMaterialRenderer* colored = fixedRenderer(*gl.driver, 1, true);
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->getRenderPass(0, 0)->Shader, variant);
}

TEST(CFixedGLBakerTest, BatchesBindTheLightsOfTheirDraws)
{
    // A draw lit by its material's own light: the batch binds a material light too and takes
    // the draw's, so that draws lit by other lights do not join.
    testing_support::GLDriverOnContext gl(1);
    ASSERT_NE(gl.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
    CMaterialRenderer* renderer = fixedRenderer(*gl.driver, 1, false, 1);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->getBindedLightCount(0, 0), 1u);
    const core::u16 lightId = renderer->getParameterID(ESPT_LIGHT);
    ASSERT_NE(lightId, 0xFFFF);
    const boost::intrusive_ptr<CLight> lights[] = {CLight::allocate(), CLight::allocate()};
    const boost::intrusive_ptr<CMaterial> first = CMaterial::allocate(renderer, "a", 0);
    const boost::intrusive_ptr<CMaterial> other = CMaterial::allocate(renderer, "b", 0);
    ASSERT_TRUE(first->setParameter(lightId, 0, lights[0]));
    ASSERT_TRUE(other->setParameter(lightId, 0, lights[1]));

    const boost::intrusive_ptr<IBatchBaker> baker =
        renderer->getRenderPass(0, 0)->Shader->getBatchBaker();
    ASSERT_NE(baker, nullptr);
    const boost::intrusive_ptr<CMaterial> batch = baker->getBatchMaterial(first.get(), 0);
    ASSERT_NE(batch, nullptr);
    CMaterialRenderer& batchRenderer = *batch->getRenderer();
    EXPECT_EQ(batchRenderer.getBindedLightCount(batch->getTechnique(), 0), 1u);
    boost::intrusive_ptr<CLight> taken;
    ASSERT_TRUE(batch->getParameter(batchRenderer.getParameterID(ESPT_LIGHT), 0, taken));
    EXPECT_EQ(taken, lights[0]);
    EXPECT_TRUE(baker->isCompatible(first.get(), 0));
    EXPECT_FALSE(baker->isCompatible(other.get(), 0));
}

TEST(CFixedGLBakerTest, BatchesDrawWhatTheirDrawsDrawOneByOne)
{
    // Cubes of the engine's textured material on the fixed pipeline, each pair differing in a
    // value the baker moves into the vertices: the batched picture is the picture of the draws
    // one by one, in which each material shows its own texture matrix and tint.
    constexpr core::s32 SIZE_PX = 64;
    testing_support::GLDriverOnContext gl(1, SIZE_PX, SIZE_PX);
    ASSERT_NE(gl.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
    CMaterialRenderer* renderer = lookRenderer(*gl.driver, BUILT_IN_TEXTURED);
    ASSERT_NE(renderer, nullptr);
    // A 4 x 4 texture of sixteen colours, so that any shift of the coordinates shows.
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(4, 4));
    for (core::s32 i = 0; i < 16; ++i)
    {
        core::u8* texel = image->getData() + (i / 4) * image->getPitch() + (i % 4) * 4;
        texel[0] = static_cast<core::u8>(i * 16);
        texel[1] = static_cast<core::u8>(255 - i * 16);
        texel[2] = static_cast<core::u8>((i % 2) * 255);
        texel[3] = 255;
    }
    const boost::intrusive_ptr<ITexture> texture =
        gl.driver->getTextureManager()->addTexture("sixteen", image, false);
    ASSERT_NE(texture, nullptr);
    // The engine's 2D texture matrix: scale in elements 0 and 5, translation in 8 and 9.
    const auto textureMatrix = [](core::f32 su, core::f32 sv, core::f32 tu, core::f32 tv)
    {
        core::matrix4 matrix;
        matrix[0] = su;
        matrix[5] = sv;
        matrix[8] = tu;
        matrix[9] = tv;
        return matrix;
    };
    const core::matrix4 matrices[] = {textureMatrix(2.0f, 0.5f, 0.25f, 0.5f),
                                      textureMatrix(0.5f, 2.0f, 0.5f, 0.25f)};
    const SColor tints[] = {SColor(255, 255, 128, 64), SColor(255, 64, 255, 128)};

    struct SCase
    {
        const char* name;
        E_SHADER_PARAMETER_TYPE changed;
    };
    const SCase cases[] = {{"texture matrix", ESPT_TEXTURE_MATRIX},
                           {"tinted diffuse", ESPT_DIFFUSE_COLOR}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing_support::BatchingScene scene(*gl.driver);
        // Both materials carry a value of their own, so that the batch starts with a draw
        // whose value is not the default either.
        const boost::intrusive_ptr<CMaterial> materials[] = {
            CMaterial::allocate(renderer, "first", 0), CMaterial::allocate(renderer, "second", 0)};
        const core::u16 id = renderer->getParameterID(c.changed);
        ASSERT_NE(id, 0xFFFF);
        // Material i gets its own value, or the default when off.
        const auto change = [&](int i, bool on)
        {
            return c.changed == ESPT_TEXTURE_MATRIX
                       ? materials[i]->setParameter(id, 0, on ? matrices[i] : core::IdentityMatrix)
                       : materials[i]->setParameterCvt(id, 0,
                                                       on ? tints[i] : SColor(255, 255, 255, 255));
        };
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(
                materials[i]->setParameter(renderer->getParameterID(ESPT_TEXTURE), 0, texture));
            ASSERT_TRUE(change(i, true));
        }
        const core::quaternion turned = core::quaternion(0.3f, 0.5f, 0.0f, 1.0f).normalize();
        scene.addCube(1u << EVA_TEXCOORD0, materials[0], core::vector3df(-2.5f, 0, 0), turned,
                      3.0f);
        scene.addCube(1u << EVA_TEXCOORD0, materials[1], core::vector3df(2.5f, 0, 0), turned, 3.0f);

        core::u32 separateCalls = 0;
        core::u32 batchedCalls = 0;
        const boost::intrusive_ptr<CImage> separate = scene.draw(false, separateCalls);
        const boost::intrusive_ptr<CImage> batched = scene.draw(true, batchedCalls);
        ASSERT_NE(separate, nullptr);
        ASSERT_NE(batched, nullptr);
        EXPECT_EQ(separateCalls, 2u);
        EXPECT_EQ(batchedCalls, 1u);
        EXPECT_EQ(testing_support::differingBytes(*separate, *batched), 0);
        // Both cubes are drawn (one each side of the middle), and the second material's value
        // shows when it is drawn on its own after the first.
        for (const core::s32 x : {SIZE_PX / 3, SIZE_PX * 2 / 3})
        {
            EXPECT_NE(testing_support::pixelAt(*batched, x, SIZE_PX / 2), SColor(255, 0, 0, 0))
                << x;
        }
        ASSERT_TRUE(change(1, false));
        const boost::intrusive_ptr<CImage> unchanged = scene.draw(false, separateCalls);
        ASSERT_NE(unchanged, nullptr);
        EXPECT_GT(testing_support::differingBytes(*separate, *unchanged), SIZE_PX);
    }
}

}  // namespace
