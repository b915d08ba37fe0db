#include "scene/CSceneNodeAnimatorTexture.h"

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/ITexture.h"
#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::u32;
using ferrix::scene::CSceneNodeAnimatorTexture;
using ferrix::video::CMaterial;
using ferrix::video::CMaterialRenderer;
using ferrix::video::ITexture;
using TextureRef = boost::intrusive_ptr<ITexture>;

/// A node whose one material has a colour parameter and then a texture slot.
class TexturedNode : public testing_support::TestNode
{
public:
    TexturedNode()
    {
        CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters(2);
        parameters[0].Name = "tint";
        parameters[0].Type = ferrix::video::ESPT_DIFFUSE_COLOR;
        parameters[0].ValueType = ferrix::video::ESPVT_COLOR;
        parameters[1].Name = "base";
        parameters[1].Type = ferrix::video::ESPT_TEXTURE;
        parameters[1].ValueType = ferrix::video::ESPVT_SAMPLER2D;
        CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
        techniques[0].Passes.resize(1);
        material = CMaterial::allocate(
            new CMaterialRenderer("textured", std::move(parameters), std::move(techniques)),
            "textured", 0);
    }
    boost::intrusive_ptr<CMaterial> getMaterial(u32) const override { return material; }

    /// The texture in the slot now.
    TextureRef shown() const
    {
        TextureRef texture;
        EXPECT_TRUE(material->getParameter(1, 0, texture));
        return texture;
    }

    boost::intrusive_ptr<CMaterial> material;
};

TextureRef makeTexture(const char* name)
{
    ferrix::video::STextureDesc desc;
    desc.Width = 4;
    desc.Height = 4;
    return TextureRef(new ITexture(name, nullptr, desc));
}

TEST(CSceneNodeAnimatorTextureTest, ShowsEachFrameInTurnAndHoldsTheLastUnlessLooping)
{
    const std::vector<TextureRef> frames = {makeTexture("a"), makeTexture("b"), makeTexture("c")};
    const auto node = ferrix::adopt(new TexturedNode());
    struct SCase
    {
        bool loop;
        u32 timeMs;
        std::size_t frame;
    };
    const SCase cases[] = {{false, 1000, 0}, {false, 1249, 0}, {false, 1250, 1}, {false, 1500, 2},
                           {false, 1750, 2}, {false, 9000, 2}, {true, 1750, 0},  {true, 2000, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.timeMs);
        const auto animator =
            ferrix::adopt(new CSceneNodeAnimatorTexture(frames, 250, c.loop, 1000));
        animator->animateNode(node.get(), c.timeMs);
        EXPECT_EQ(node->shown(), frames[c.frame]);
    }
}

TEST(CSceneNodeAnimatorTextureTest, ReadingReplacesTheFramesAndSkipsEmptyOnes)
{
    const TextureRef a = makeTexture("a");
    const TextureRef b = makeTexture("b");
    const auto animator = ferrix::adopt(new CSceneNodeAnimatorTexture({a}, 100, false, 0));
    const auto attributes = ferrix::adopt(new ferrix::io::CAttributes());
    attributes->addInt("TimePerFrame", 200);
    attributes->addBool("Loop", false);
    attributes->addTexture("Texture\x01", b);
    attributes->addTexture("Texture\x02", nullptr);
    attributes->addTexture("Texture\x03", a);
    attributes->addTexture("Texture\x05", b);
    animator->deserializeAttributes(attributes.get(), nullptr);
    animator->deserializeAttributes(attributes.get(), nullptr);

    const auto written = ferrix::adopt(new ferrix::io::CAttributes());
    animator->serializeAttributes(written.get(), nullptr);
    EXPECT_EQ(written->getInt("TimePerFrame"), 200);
    EXPECT_EQ(written->getTexture("Texture\x01"), b);
    EXPECT_EQ(written->getTexture("Texture\x02"), a);
    EXPECT_FALSE(written->existsAttribute("Texture\x03"));

    // The end follows the frames read: two frames of 200 ms end at 400.
    const auto node = ferrix::adopt(new TexturedNode());
    animator->animateNode(node.get(), 399);
    EXPECT_EQ(node->shown(), a);
    animator->animateNode(node.get(), 5000);
    EXPECT_EQ(node->shown(), a);
    animator->animateNode(node.get(), 100);
    EXPECT_EQ(node->shown(), b);
}

}  // namespace
