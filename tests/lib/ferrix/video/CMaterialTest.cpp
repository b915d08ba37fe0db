#include "ferrix/video/CMaterial.h"

#include "ferrix/core/CMatrix4.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

enum EParameter : core::u16
{
    COLOR,
    BONES,
    TRANSFORM,
    TEXTURE,
    PARAMETER_COUNT
};

/// A renderer whose technique 0 has one pass over a shader of id shaderId binding the four
/// parameters above (and one global), technique 1 two passes, technique 2 one pass with a source
/// blend factor of SRC_ALPHA.
boost::intrusive_ptr<CMaterialRenderer> makeRenderer(core::u16 shaderId)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters(PARAMETER_COUNT);
    parameters[COLOR] = {"color", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4};
    parameters[BONES] = {"bones", ESPT_BONE_MATRICES, ESPVT_FLOAT4X4};
    parameters[TRANSFORM] = {"transform", ESPT_TEXTURE_MATRIX, ESPVT_FLOAT4X4};
    parameters[TEXTURE] = {"texture", ESPT_TEXTURE, ESPVT_SAMPLER2D};
    boost::intrusive_ptr<IShader> shader = new IShader(shaderId, "shader", nullptr);
    SRenderPass pass;
    pass.Shader = shader;
    pass.Bindings = {{0, COLOR}, {1, BONES}, {2, TRANSFORM}, {3, TEXTURE}, {4, 0}};
    pass.MaterialBindingCount = 3;
    pass.DrawBindingCount = 1;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(3);
    techniques[0].Passes = {pass};
    techniques[1].Passes = {pass, pass};
    techniques[2].Passes = {pass};
    techniques[2].Passes[0].RenderState.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA);
    return new CMaterialRenderer("renderer", std::move(parameters), std::move(techniques));
}

struct Pair
{
    boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(0x1234);
    boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(renderer, "a", 0);
    boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(renderer, "b", 0);
};

core::matrix4 translation(core::f32 x)
{
    core::matrix4 m;
    m.setTranslation(core::vector3df(x, 0.0f, 0.0f));
    return m;
}

TEST(CMaterialTest, HashPacksShaderTexturesBlendAndValues)
{
    Pair p;
    const core::u32 hash = p.a->getHashCode(0);
    EXPECT_FALSE(p.a->isHashStale(0));
    EXPECT_EQ(hash >> 24, 0x12u ^ 0x34u) << "shader byte";
    EXPECT_EQ((hash >> 8) & 0xFu, core::u32(EBF_ONE)) << "source blend factor";
    EXPECT_EQ((p.a->getHashCode(2) >> 8) & 0xFu, core::u32(EBF_SRC_ALPHA));
    EXPECT_EQ(p.a->getHashCode(1), 0xFFFFFFFFu) << "two passes";
    EXPECT_EQ(hash, p.b->getHashCode(0));

    // Skinning data changes per draw and leaves the hash alone; other values reach bits 0-7,
    // textures bits 12-23 only.
    ASSERT_TRUE(p.a->setParameter(BONES, 0, translation(3.0f)));
    EXPECT_EQ(p.a->getHashCode(0), hash);
    ASSERT_TRUE(p.a->setParameter(COLOR, 0, core::vector4df(0.5f, 0.25f, 1.0f, 1.0f)));
    const core::u32 colored = p.a->getHashCode(0);
    EXPECT_EQ(colored & 0xFFFFFF00u, hash & 0xFFFFFF00u);
    boost::intrusive_ptr<ITexture> texture = new ITexture();
    ASSERT_TRUE(p.a->setParameter(TEXTURE, 0, texture));
    EXPECT_EQ(p.a->getHashCode(0) & 0xFF000FFFu, colored & 0xFF000FFFu);

    // The driver's commit path refreshes a stale hash instead of only clearing the bit.
    const core::u32 before = p.a->getHashCode(0);
    p.a->markChanged();
    p.a->updateParametersHashCode(0);
    EXPECT_FALSE(p.a->isHashStale(0));
    EXPECT_EQ(p.a->getHashCode(0), before);
}

TEST(CMaterialTest, OrderingGoesByShaderThenTextureThenBlendThenValues)
{
    Pair p;
    EXPECT_FALSE(p.a->compare(0, 1, *p.b, 0));
    EXPECT_FALSE(p.b->compare(0, 1, *p.a, 0));
    EXPECT_FALSE(p.a->compare(0, 0, *p.b, 0)) << "no passes compared";

    // A smaller shader id sorts first whatever the values.
    boost::intrusive_ptr<CMaterial> early = CMaterial::allocate(makeRenderer(0x0001), "e", 0);
    ASSERT_TRUE(early->setParameter(COLOR, 0, core::vector4df(9.0f, 9.0f, 9.0f, 9.0f)));
    EXPECT_TRUE(early->compare(0, 1, *p.a, 0));
    EXPECT_FALSE(p.a->compare(0, 1, *early, 0));

    // The smaller texture address goes first, before a value that says otherwise.
    boost::intrusive_ptr<ITexture> textures[2] = {new ITexture(), new ITexture()};
    if (std::less<ITexture*>()(textures[1].get(), textures[0].get()))
    {
        std::swap(textures[0], textures[1]);
    }
    ASSERT_TRUE(p.a->setParameter(TEXTURE, 0, textures[0]));
    ASSERT_TRUE(p.b->setParameter(TEXTURE, 0, textures[1]));
    ASSERT_TRUE(p.a->setParameter(COLOR, 0, core::vector4df(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(p.a->compare(0, 1, *p.b, 0));
    EXPECT_FALSE(p.b->compare(0, 1, *p.a, 0));

    // Same textures: the blend factors decide before the values.
    ASSERT_TRUE(p.b->setParameter(TEXTURE, 0, textures[0]));
    EXPECT_TRUE(p.b->compare(0, 1, *p.a, 0)) << "zero colour bytes first";
    EXPECT_TRUE(p.a->compare(0, 1, *p.b, 2)) << "blend ONE before SRC_ALPHA";
}

TEST(CMaterialTest, EqualParametersTakeAMarkedIdentityForThePlainOne)
{
    Pair p;
    EXPECT_TRUE(p.a->areParametersEqual(0, 1, *p.b, 0));
    // An identity written with its mark equals one built from plain floats.
    core::matrix4 plainIdentity;
    plainIdentity.setTranslation(core::vector3df(1.0f, 0.0f, 0.0f));
    plainIdentity.setTranslation(core::vector3df(0.0f, 0.0f, 0.0f));
    ASSERT_FALSE(plainIdentity.getDefinitelyIdentityMatrix());
    ASSERT_TRUE(p.a->setParameter(TRANSFORM, 0, core::IdentityMatrix));
    ASSERT_TRUE(p.b->setParameter(TRANSFORM, 0, plainIdentity));
    EXPECT_TRUE(p.a->areParametersEqual(0, 1, *p.b, 0));
    ASSERT_TRUE(p.b->setParameter(TRANSFORM, 0, translation(2.0f)));
    EXPECT_FALSE(p.a->areParametersEqual(0, 1, *p.b, 0));
    EXPECT_TRUE(p.a->areParametersEqual(0, 0, *p.b, 0)) << "no passes compared";
}

TEST(CMaterialTest, ClonesAndResetMaterialsStartFresh)
{
    Pair p;
    p.a->setTechnique(2);
    ASSERT_TRUE(p.a->setParameter(COLOR, 0, core::vector4df(0.5f, 0.25f, 1.0f, 1.0f)));
    (void)p.a->getHashCode(0);
    p.a->clearDirty(0);
    EXPECT_FALSE(p.a->compare(0, 1, *p.a, 0)) << "nothing sorts before itself";

    // Without a name the clone takes the source's; its hash codes are computed afresh.
    const boost::intrusive_ptr<CMaterial> unnamed = p.a->clone(nullptr);
    EXPECT_EQ(unnamed->getName(), "a");
    EXPECT_EQ(unnamed->getTechnique(), 2u);
    EXPECT_TRUE(unnamed->isHashStale(0));
    EXPECT_TRUE(unnamed->isDirty(0));
    EXPECT_TRUE(unnamed->areParametersEqual(0, 1, *p.a, 0));
    EXPECT_EQ(unnamed->getHashCode(0), p.a->getHashCode(0));
    EXPECT_EQ(p.a->clone("named")->getName(), "named");

    // Reset brings technique 0 and the renderer's defaults back.
    ASSERT_TRUE(p.a->setParameter(TEXTURE, 0, boost::intrusive_ptr<ITexture>(new ITexture())));
    p.a->resetParameters();
    EXPECT_EQ(p.a->getTechnique(), 0u);
    EXPECT_TRUE(p.a->isHashStale(0));
    EXPECT_TRUE(p.a->areParametersEqual(0, 1, *p.b, 0));
    EXPECT_EQ(p.a->getHashCode(0), p.b->getHashCode(0));
}

TEST(CMaterialTest, ADestroyedMaterialIsNoLongerTheDriversCurrentOne)
{
    const boost::intrusive_ptr<IVideoDriver> driver = createNullDriver(nullptr, {16, 16});
    ASSERT_TRUE(driver);
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(
        driver->getMaterialRendererManager()->createPinkWireFrameMaterialRenderer("pink"), "m", 0);
    driver->setMaterial(material, 0, nullptr);
    ASSERT_EQ(driver->getCurrentMaterial(), material.get());
    material.reset();
    EXPECT_EQ(driver->getCurrentMaterial(), nullptr);
}

}  // namespace
