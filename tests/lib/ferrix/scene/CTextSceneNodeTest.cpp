#include "scene/CTextSceneNode.h"

#include "ferrix/scene/ICameraSceneNode.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using scene::CTextSceneNode;

/// A font that records the wide texts it is asked to draw, with their rectangles and flags.
class RecordingFont : public gui::IGUIFont
{
public:
    struct Draw
    {
        std::wstring text;
        core::rect<core::s32> position;
        video::SColor color;
        bool hcenter;
        bool vcenter;
        bool clipped;
    };

    void draw(const wchar_t* text, const core::rect<core::s32>& position, video::SColor color,
              bool hcenter, bool vcenter, const core::rect<core::s32>* clip) override
    {
        draws.push_back({text, position, color, hcenter, vcenter, clip != nullptr});
    }
    void draw(const char*, const core::rect<core::s32>&, video::SColor, bool, bool,
              const core::rect<core::s32>*) override
    {
        ADD_FAILURE() << "the text node draws wide texts";
    }
    void drawInTexture(const wchar_t*, video::ITexture*, const core::rect<core::s32>&,
                       video::SColor, bool, bool) override
    {
    }
    void drawInTexture(const char*, video::ITexture*, const core::rect<core::s32>&, video::SColor,
                       bool, bool) override
    {
    }
    core::dimension2d<core::s32> getDimension(const wchar_t*) const override { return {}; }
    core::dimension2d<core::s32> getDimension(const char*) const override { return {}; }
    core::s32 getCharacterFromPos(const wchar_t*, core::s32) const override { return -1; }
    void setKerningWidth(core::s32) override {}
    void setKerningHeight(core::s32) override {}
    void setBorder(core::u32, video::SColor) override {}
    core::s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    core::s32 getKerningHeight() const override { return 0; }
    void setTracking(core::s32) override {}
    core::s32 getTracking() const override { return 0; }

    std::vector<Draw> draws;
};

TEST(CTextSceneNodeTest, TextIsCentredOnThePixelShowingItsPosition)
{
    testing_support::SceneNodeFixture f;
    f.sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10),
                                       core::vector3df(0, 0, 0));
    f.sceneManager->getActiveCamera()->updateAbsolutePosition(false);
    boost::intrusive_ptr<RecordingFont> font(new RecordingFont(), false);
    auto* node = new CTextSceneNode(-1, font.get(), f.sceneManager->getSceneCollisionManager(),
                                    core::vector3df(0, 0, 0), L"Gate", video::SColor(255, 1, 2, 3));
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    EXPECT_EQ(font->getReferenceCount(), 2);
    node->setText(L"Gate of Ash");
    node->render(nullptr);

    ASSERT_EQ(font->draws.size(), 1u);
    const RecordingFont::Draw& draw = font->draws[0];
    EXPECT_EQ(draw.text, L"Gate of Ash");
    // The camera looks at the node: the middle of the 960 × 640 screen.
    EXPECT_EQ(draw.position, core::rect<core::s32>(480, 320, 481, 321));
    EXPECT_EQ(draw.color, video::SColor(255, 1, 2, 3));
    EXPECT_TRUE(draw.hcenter);
    EXPECT_TRUE(draw.vcenter);
    EXPECT_FALSE(draw.clipped);
}

TEST(CTextSceneNodeTest, RegistersForTheTransparentPassEvenWithoutAFont)
{
    testing_support::SceneNodeFixture f;
    auto* node =
        new CTextSceneNode(-1, nullptr, f.sceneManager->getSceneCollisionManager(),
                           core::vector3df(0, 0, 0), L"example", video::SColor(100, 255, 255, 255));
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    EXPECT_TRUE(node->onRegisterSceneNode());
    EXPECT_EQ(f.sceneManager->passes(),
              std::vector<scene::E_SCENE_NODE_RENDER_PASS>{scene::RENDER_PASS_TRANSPARENT});
    node->render(nullptr);
    EXPECT_EQ(f.log, testing_support::RecordingDriver::CallLog{});
    EXPECT_EQ(node->getType(), scene::makeSceneNodeTypeCode('t', 'e', 'x', 't'));
    EXPECT_EQ(node->clone(), nullptr);
}

}  // namespace
