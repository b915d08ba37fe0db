#include "ferrix/video/IVideoDriver.h"

#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix::video;
using testing_support::RecordingDriver;

/// A recording driver whose features and dynamic lights a test chooses.
class TestDriver : public RecordingDriver
{
public:
    explicit TestDriver(CallLog& log) : RecordingDriver(log, nullptr) {}
    void setFeatureBits(ferrix::core::u32 features) { setFeatures(features); }
};

struct TestDriverDeleter
{
    void operator()(IVideoDriver* driver) const { driver->drop(); }
};

class IVideoDriverTest : public ::testing::Test
{
protected:
    RecordingDriver::CallLog m_log;
    std::unique_ptr<TestDriver, TestDriverDeleter> m_driver{new TestDriver(m_log)};
};

TEST_F(IVideoDriverTest, CreateTextureChecksTypeSizeAndBlocks)
{
    struct Case
    {
        ferrix::core::u32 features;
        ferrix::core::u8 type;
        E_PIXEL_FORMAT format;
        ferrix::core::s32 width;
        ferrix::core::s32 height;
        const char* message;
    };
    const ferrix::core::u32 base = EDF_TEXTURE_2D | EDF_TEXTURE_RECTANGLE;
    const ferrix::core::u32 all = base | EDF_NON_SQUARE_TEXTURE | EDF_NON_POWER_OF_TWO_TEXTURE;
    const Case cases[] = {
        {base, ETT_CUBE_MAP, EPF_R8G8B8A8, 64, 64, "adding texture t: Cube Map type not supported"},
        {base, 255, EPF_R8G8B8A8, 64, 64, "adding texture t: unknown type not supported"},
        {base, ETT_2D, EPF_R8G8B8A8, 0, 64,
         "adding texture t: null dimension not supported (provided: 0x64x1)"},
        {base, ETT_2D, EPF_R8G8B8A8, 256, 128,
         "adding texture t: non square dimension not supported (provided: 256x128x1)"},
        {all, ETT_2D, EPF_R8G8B8A8, 256, 128, nullptr},
        {base, ETT_2D, EPF_R8G8B8A8, 100, 100,
         "adding texture t: non power-of-two dimension not supported (provided: 100x100x1)"},
        {base, ETT_RECTANGLE, EPF_R8G8B8A8, 100, 100, nullptr},
        {all, ETT_2D, EPF_COMPRESSED_RGBA_S3TC_DXT5, 30, 30,
         "adding texture t: texture size is not a multiple of its pixel format's "
         "(COMPRESSED_RGBA_S3TC_DXT5) block size (4x4x1)"},
    };
    for (const Case& c : cases)
    {
        testing_support::CapturingLogger logger;
        m_driver->setFeatureBits(c.features);
        STextureDesc desc;
        desc.Type = c.type;
        desc.PixelFormat = static_cast<ferrix::core::u8>(c.format);
        desc.Width = c.width;
        desc.Height = c.height;
        const auto texture = m_driver->createTexture("t", desc);
        if (c.message == nullptr)
        {
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->getName(), "t");
            EXPECT_TRUE(logger.lines.empty());
            continue;
        }
        EXPECT_FALSE(texture);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, c.message);
        EXPECT_EQ(logger.lines[0].level, ferrix::ELL_ERROR);
    }
}

TEST_F(IVideoDriverTest, RedundantMaterialCommitsAreSkipped)
{
    // The same with dynamic batching: these renderers have no batch baker, so the materials
    // themselves are committed and a changed value must still reach the driver.
    for (const bool batching : {false, true})
    {
        SCOPED_TRACE(batching ? "dynamic batching" : "no batching");
        m_driver->setOption(EDO_DYNAMIC_BATCHING, batching);
        m_driver->commits.clear();
        CMaterialRendererManager& renderers = *m_driver->getMaterialRendererManager();
        const auto a = renderers.createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
        const auto b = renderers.createMaterialInstance(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
        const auto force = renderers.createMaterialInstance(EMT_FORCE_COMMIT_TEXTURE);
        ASSERT_TRUE(a && b && force);

        m_driver->setMaterial(a, 0, nullptr);
        m_driver->setMaterial(a, 0, nullptr);
        m_driver->setMaterial(b, 0, nullptr);
        m_driver->setMaterial(a, 0, nullptr);
        m_driver->setMaterial(a, 0, nullptr);
        // A changed value makes the material dirty again.
        STextureDesc desc;
        desc.Width = desc.Height = 4;
        EXPECT_TRUE(a->setParameter(0, 0, m_driver->createTexture("x", desc)));
        m_driver->setMaterial(a, 0, nullptr);
        m_driver->setMaterial(a, 0, nullptr);
        // Another technique of the same material commits; a marked-changed first pass only
        // re-applies the renderer.
        force->setTechnique(1);
        m_driver->setMaterial(force, 1, nullptr);
        m_driver->setMaterial(force, 1, nullptr);
        force->getRenderer()->getRenderPass(1, 0)->Changed = 1;
        m_driver->setMaterial(force, 1, nullptr);
        m_driver->setMaterial(nullptr, 0, nullptr);

        const std::vector<std::string> expected = {
            "Unlit Textured Blend No Depth/0", "Unlit Non Textured Blend No Depth/0",
            "Unlit Textured Blend No Depth/0", "Unlit Textured Blend No Depth/0",
            "Force Commit Texture/1",          "renderer Force Commit Texture"};
        EXPECT_EQ(m_driver->commits, expected);
        EXPECT_EQ(m_driver->getCurrentMaterial(), nullptr);
        EXPECT_EQ(m_driver->getCurrentTechnique(), 255);
        EXPECT_EQ(m_driver->getLastCommittedMaterial(), force.get());
        force->getRenderer()->getRenderPass(1, 0)->Changed = 0;
    }
}

TEST_F(IVideoDriverTest, DynamicLightsFillUpToTheMaximumAndFallBackToTheDefault)
{
    // The null driver starts with one dynamic light slot.
    const auto& parameters = *m_driver->getGlobalMaterialParameterManager();
    EXPECT_EQ(parameters.getId("DynamicLight0"), m_driver->getFirstDynamicLightParameterId());
    EXPECT_EQ(parameters.getId("DynamicLight1"), 0xFFFF);
    ASSERT_EQ(m_driver->getMaxDynamicLights(), 1);

    const auto first = CLight::allocate();
    const auto second = CLight::allocate();
    m_driver->addDynamicLight(first);
    m_driver->addDynamicLight(second);
    EXPECT_EQ(m_driver->getDynamicLightCount(), 1);
    EXPECT_EQ(m_driver->getDynamicLight(0), first);
    EXPECT_FALSE(m_driver->getDynamicLight(1));

    m_driver->deleteAllDynamicLights();
    EXPECT_EQ(m_driver->getDynamicLightCount(), 0);
    EXPECT_FALSE(m_driver->getDynamicLight(0));
    boost::intrusive_ptr<CLight> stored;
    ASSERT_TRUE(parameters.getParameter(m_driver->getFirstDynamicLightParameterId(), 0, stored));
    EXPECT_EQ(stored, m_driver->getDefaultLight());
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(m_driver->getDefaultLight()->Type, ELT_AMBIENT);
    EXPECT_EQ(m_driver->getDefaultLight()->Radius, 0.0f);
}

TEST_F(IVideoDriverTest, InitRegistersAmbientAndFogParametersWithTheirValues)
{
    const auto& parameters = *m_driver->getGlobalMaterialParameterManager();
    EXPECT_EQ(parameters.getId("SceneAmbientLight"), m_driver->getSceneAmbientLightParameterId());
    EXPECT_EQ(parameters.getId("FogColor3"), m_driver->getFogColorParameterId(3));
    EXPECT_EQ(parameters.getId("FogStartEnd3"), m_driver->getFogColorParameterId(3) + 2);

    SColor fogColor;
    ASSERT_TRUE(parameters.getParameter(m_driver->getFogColorParameterId(2), 0, fogColor));
    EXPECT_EQ(fogColor.getRed(), 255u);
    EXPECT_EQ(fogColor.getGreen(), 0u);
    EXPECT_EQ(fogColor.getBlue(), 128u);
    EXPECT_EQ(fogColor.getAlpha(), 255u);
    ferrix::core::f32 density = 0;
    ASSERT_TRUE(parameters.getParameter(
        static_cast<ferrix::core::u16>(m_driver->getFogColorParameterId(2) + 1), 0, density));
    EXPECT_EQ(density, 1.0f);
    ferrix::core::vector2df startEnd;
    ASSERT_TRUE(parameters.getParameter(
        static_cast<ferrix::core::u16>(m_driver->getFogColorParameterId(2) + 2), 0, startEnd));
    EXPECT_EQ(startEnd, ferrix::core::vector2df(0.0f, 1.0f));
    EXPECT_EQ(parameters.getInternalReferenceCount(m_driver->getSceneAmbientLightParameterId()), 1);
}

TEST_F(IVideoDriverTest, FrameCountersReachTheFrameCounterAtEndScene)
{
    (void)m_driver->beginScene();
    auto streams = CVertexStreams::allocate(0u);
    m_driver->draw(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 9), nullptr, nullptr);
    m_driver->draw(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 0), nullptr, nullptr);
    (void)m_driver->endScene();
    EXPECT_EQ(m_driver->draws, std::vector<std::string>{"6 9"});
    EXPECT_EQ(m_driver->getDrawCallCount(), 1u);
    EXPECT_EQ(m_driver->getPrimitiveCountDrawn(0), 3u);
    EXPECT_EQ(m_driver->getPrimitiveCountDrawn(2), 3u);
}

TEST_F(IVideoDriverTest, ForceCommitTextureNeedsItsOption)
{
    STextureDesc desc;
    desc.Width = desc.Height = 4;
    const auto texture = m_driver->createTexture("x", desc);
    m_driver->forceCommitTexture(texture);
    EXPECT_TRUE(m_driver->commits.empty());
    m_driver->setOption(EDO_FORCE_COMMIT_TEXTURE | EDO_DYNAMIC_BATCHING, true);
    m_driver->forceCommitTexture(texture);
    EXPECT_EQ(m_driver->commits, std::vector<std::string>{"Force Commit Texture/0"});
    EXPECT_NE(m_driver->getOptions() & EDO_DYNAMIC_BATCHING, 0u);
}

TEST_F(IVideoDriverTest, ForceCommitTextureDrawsWithTheRenderersResetSharedInstance)
{
    m_driver->setFeatureBits(EDF_TEXTURE_2D | EDF_TEXTURE_CUBE_MAP);
    STextureDesc desc;
    desc.Width = desc.Height = 4;
    const auto texture = m_driver->createTexture("x", desc);
    desc.Type = ETT_CUBE_MAP;
    const auto cube = m_driver->createTexture("cube", desc);
    CMaterialRendererManager& renderers = *m_driver->getMaterialRendererManager();
    const auto shared = renderers.getMaterialInstance(
        renderers.createMaterialRenderer(EMT_FORCE_COMMIT_TEXTURE), false);
    ASSERT_TRUE(texture && cube && shared);
    ferrix::core::u16 samplers[ETT_COUNT] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (ferrix::core::u16 id = 0; id < shared->getRenderer()->getParameterCount(); ++id)
    {
        const ferrix::core::u8 type = shared->getRenderer()->getParameterDef(id).ValueType;
        if (type >= ESPVT_SAMPLER2D && type <= ESPVT_SAMPLERRECT)
        {
            samplers[type - ESPVT_SAMPLER2D] = id;
        }
    }
    // A value another user of the shared instance left behind.
    ASSERT_TRUE(shared->setParameter(samplers[ETT_CUBE_MAP], 0, cube));

    m_driver->setOption(EDO_FORCE_COMMIT_TEXTURE, true);
    m_driver->forceCommitTexture(texture);
    m_driver->forceCommitTexture(texture);
    const std::vector<std::string> expected = {"Force Commit Texture/0", "Force Commit Texture/0"};
    EXPECT_EQ(m_driver->commits, expected);
    EXPECT_EQ(m_driver->getLastCommittedMaterial(), shared.get());
    boost::intrusive_ptr<ITexture> held;
    for (const ferrix::core::u32 type : {ETT_2D, ETT_CUBE_MAP})
    {
        ASSERT_TRUE(shared->getParameter(samplers[type], 0, held));
        EXPECT_FALSE(held) << "texture type " << type;
    }
    EXPECT_EQ(texture->getReferenceCount(), 1);
    EXPECT_EQ(cube->getReferenceCount(), 1);
}

}  // namespace
