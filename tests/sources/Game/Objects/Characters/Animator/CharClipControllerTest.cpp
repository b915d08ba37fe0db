// The clip controller the game gives a character: the character's animation templates played by
// clip name on the animator of its scene, here the sample bundle's animated crate with its clip
// "walk" (0 to 2 s, events "step_left", "step_right" and "dust").
#include "Game/Objects/Characters/Animator/CharClipController.h"

#include "Game/Helpers/VisualObject.h"
#include "GameTestPaths.h"
#include "support/CharacterWorld.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ITimelineController.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// The sample bundle's template "walk" (played twice) and its clip row.
constexpr std::int32_t WALK_TEMPLATE = 2;
constexpr std::int32_t WALK_CLIP = 1;

/// A character that notes the animation events it raises ("40 dust" for a named one).
class ListeningCharacter : public Character
{
public:
    void RaiseEvent(int id, void* data) override
    {
        m_heard.push_back(id == CharAnimator::EVENT_NAMED
                              ? "40 " + std::string(static_cast<const char*>(data))
                              : std::to_string(id));
    }
    std::vector<std::string> m_heard;
};

class CharClipControllerTest : public CharacterWorld
{
protected:
    CharClipControllerTest()
    {
        const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animated_crate.bdae";
        m_root =
            ferrix::collada::CColladaDatabase::constructScene(m_driver.get(), path.c_str(), true);
        m_ch = new (MEMORY_HINT_DEFAULT) ListeningCharacter();
        m_manager.Add(m_ch, "crate_walker", "Character", -1, false);
    }
    /// The scene goes before the driver that made it.
    ~CharClipControllerTest() override { m_ch->SetVisualObject(std::unique_ptr<VisualObject>()); }

    /// Runs the crate's animator from fromMs to toMs in 100 ms steps.
    void Animate(unsigned fromMs, unsigned toMs) const
    {
        auto* animator =
            static_cast<ferrix::collada::ISceneNodeAnimator*>(m_root->getAnimators().front().get());
        for (unsigned t = fromMs; t <= toMs; t += 100)
        {
            animator->animateNode(m_root.get(), t);
        }
    }

    boost::intrusive_ptr<ferrix::collada::CResFileManager> m_files{
        new ferrix::collada::CResFileManager(nullptr), false};
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> m_root;
    ListeningCharacter* m_ch = nullptr;
};

TEST_F(CharClipControllerTest, TemplatesPlayTheirClipsByNameOnTheCharactersScene)
{
    ASSERT_TRUE(m_root);
    EXPECT_EQ(CharClipController::ClipName(WALK_CLIP), "walk");
    EXPECT_EQ(CharClipController::ClipName(-1), "");
    m_ch->SetVisualObject(std::make_unique<VisualObject>(m_ch, m_root));
    m_ch->m_stateFlags = CharStateMachine::FLAG_ANIMATES;
    m_ch->ANIM_Set(WALK_TEMPLATE);
    EXPECT_TRUE(m_root->isAnimated()) << "the walk clip plays";
    Animate(10000, 12400);
    m_ch->CharAnimator::Update();
    EXPECT_EQ(m_ch->m_heard, (std::vector<std::string>{"36", "38", "40 step_left", "40 step_right",
                                                       "40 dust", "39", "37", "35", "36", "38"}))
        << "the clip's events, then its end starts the second pass";
    m_ch->m_heard.clear();
    Animate(20000, 22400);
    m_ch->CharAnimator::Update();
    EXPECT_EQ(m_ch->m_heard, (std::vector<std::string>{"40 step_left", "40 step_right", "40 dust",
                                                       "39", "37", "34"}));
}

}  // namespace
