// A hero of the sample level on a headless ES 2.0 device: its animation set built by the
// animator from its animation rows, its clips played by id through the blended set controller
// of its visual, and the real ends of those clips moving it through its states as it walks,
// attacks, is hit and dies.
#include "Core/Application/Application.h"
#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"
#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/StateMachine/CharState.h"
#include "Game/ObjectsSub/Animations/BlendedAnimSetController.h"
#include "GameTestPaths.h"
#include "support/CharacterWorld.h"
#include "support/SampleCharacter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr unsigned FRAME_MS = 33;

class CharAnimator_walkTest : public CharacterWorld
{
protected:
    CharAnimator_walkTest() { Singleton<Application>::s_inst.m_dt = FRAME_MS; }
    /// The scene goes before the device that made it: every character drops its visual.
    ~CharAnimator_walkTest() override
    {
        Singleton<Application>::s_inst.m_dt = 0;
        for (Character* c : m_manager.GetCharacters())
        {
            c->SetVisualObject(std::unique_ptr<VisualObject>());
        }
    }

    /// Loads the sample level's characters; the hero gets the sample character's scene.
    void LoadGallery(const char* hero)
    {
        TiXmlDocument document(
            (std::string(SAMPLE_BUNDLE_DIR) + "/data/scene/character_gallery.xml").c_str());
        ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
             element != nullptr; element = element->NextSiblingElement())
        {
            ASSERT_EQ(m_manager.LoadFromXML(element, nullptr, {}, -1),
                      ObjectManager::XmlLoad::LOADED);
        }
        InitLevel();
        for (Character* c : m_manager.GetCharacters())
        {
            m_byName[c->GetName()] = c;
        }
        m_hero = m_byName.at(hero);
        m_root = SampleCharacter::BuildScene(m_gl);
        ASSERT_NE(m_root, nullptr);
        m_hero->SetVisualObject(std::make_unique<VisualObject>(m_hero, m_root));
        for (Character* c : m_manager.GetCharacters())
        {
            c->InitFinal();
        }
    }

    /// The stem of the clip file the hero's current animator set plays (the blender's current
    /// one when cross-fading).
    std::string PlayingClip() const
    {
        const auto* front =
            m_root->getAnimators().empty() ? nullptr : m_root->getAnimators().front().get();
        const auto* blender = dynamic_cast<const AnimatorBlender*>(front);
        const auto* set = dynamic_cast<const AnimatorSet*>(
            blender != nullptr ? blender->getAnimator(blender->GetCurrent()) : front);
        const Animation* played = set != nullptr ? set->GetCurrentRecord() : nullptr;
        return played != nullptr ? std::filesystem::path(played->Name).stem().string() : "none";
    }
    std::string StateName() const
    {
        const CharStateMachine::StateInfo* info = m_hero->_GetStateInfo(m_hero->SM_GetState());
        return info != nullptr ? info->state->GetName() : "none";
    }
    /// Runs up to frames frames (level update, then the scene's animation), noting each new
    /// "state clip" of the hero; stops early once done says so.
    void Run(
        int frames, const std::function<bool()>& done = [] { return false; })
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            Updates(1);
            m_clock += FRAME_MS;
            m_root->onAnimate(m_clock);
            Note();
        }
    }
    void Note()
    {
        const std::string now = StateName() + " " + PlayingClip();
        if (m_story.empty() || m_story.back() != now)
        {
            m_story.push_back(now);
        }
    }

    GameGLDevice m_gl{64};
    std::map<std::string, Character*> m_byName;
    Character* m_hero = nullptr;
    boost::intrusive_ptr<RootSceneNode> m_root;
    ferrix::core::u32 m_clock = 0;
    std::vector<std::string> m_story;
};

TEST_F(CharAnimator_walkTest, AHeroWalksAttacksIsHitAndDiesThroughTheBlendedController)
{
    ASSERT_NE(m_gl.device, nullptr) << "no device on a headless context";
    LoadGallery("Hero_Knight");
    Character* goblin = m_byName.at("Goblin_Camp");
    AnimSetManager& sets = Singleton<AnimSetManager>::s_inst;
    const std::int32_t setId = m_hero->GetCharUniqueAnimSetId();
    EXPECT_EQ(m_hero->ANIM_GetAnimSetId(), setId);
    ASSERT_TRUE(sets.Exists(setId)) << "built when the hero was initialised";
    EXPECT_TRUE(sets.GetSet(setId)->IsCached(SampleCharacter::Id("template")))
        << "the template clip is loaded at once";
    auto* controller =
        dynamic_cast<BlendedAnimSetController*>(m_hero->GetVisualObject()->GetAnimController());
    ASSERT_NE(controller, nullptr) << "the hero plays through a blended set controller";
    EXPECT_EQ(controller->m_setId, setId);
    EXPECT_EQ(controller->GetAnimationSet().get(), sets.GetSet(setId));
    Note();

    m_hero->GetController()->Cmd_HeadTowards({1, 0, 0});
    Run(3);
    EXPECT_EQ(controller->m_blendTime, 200) << "the walk fades in over the step's blend time";
    m_hero->GetController()->Cmd_HeadTowards({0, 0, 0});
    Run(2);

    m_hero->AI_SetTarget(goblin, false);
    m_hero->SM_SetAttackState(goblin, false);
    Note();
    // The attack clip's own end brings the hero back to idle.
    Run(200, [&] { return StateName() == "CSIdle"; });
    Run(2);

    m_hero->SM_SetInjureState(static_cast<GameObject*>(goblin), false);
    Note();
    Run(200, [&] { return StateName() == "CSIdle"; });
    Run(2);

    m_hero->m_isDead = true;
    m_hero->SM_SetDeadState(false, static_cast<GameObject*>(goblin), false);
    Note();
    Run(10);

    EXPECT_EQ(m_story, (std::vector<std::string>{"CSIdle idle", "CSMove walk", "CSIdle idle",
                                                 "CSAttack attack", "CSIdle idle", "CSInjured hit",
                                                 "CSIdle idle", "CSDead death"}));
}

TEST_F(CharAnimator_walkTest, AnAnimatingHeroCountsAsAUserOfItsAnimationSet)
{
    ASSERT_NE(m_gl.device, nullptr) << "no device on a headless context";
    LoadGallery("Hero_Knight");
    AnimationSet* set = Singleton<AnimSetManager>::s_inst.GetSet(m_hero->ANIM_GetAnimSetId());
    ASSERT_NE(set, nullptr);
    std::vector<int> users;
    const auto look = [&] { users.push_back(set->GetUsers()); };
    Run(2);
    look();
    // Out of the world the animator stops and gives its use back; spawning it takes it again.
    m_hero->SM_SetLimbusState(false);
    Run(2);
    look();
    m_hero->SM_SetSpawnState(false, false);
    Run(2);
    look();
    // The despawn gives it back at once.
    m_hero->_SetState(CharStateMachine::STATE_DESPAWN, -1, nullptr);
    Run(1);
    look();
    m_hero->_SetState(CharStateMachine::STATE_LIMBUS, -1, nullptr);
    look();
    Run(2);
    look();
    EXPECT_EQ(users, (std::vector<int>{1, 0, 1, 1, 0, 0}));
}

TEST_F(CharAnimator_walkTest, AFaeryPlaysThroughAPlainSetController)
{
    ASSERT_NE(m_gl.device, nullptr) << "no device on a headless context";
    LoadGallery("Fairy");
    ASSERT_TRUE(m_hero->IsFaerie());
    AnimController* controller = m_hero->GetVisualObject()->GetAnimController();
    EXPECT_NE(dynamic_cast<AnimSetController*>(controller), nullptr);
    EXPECT_EQ(dynamic_cast<BlendedAnimSetController*>(controller), nullptr) << "no cross-fades";
    Note();
    EXPECT_EQ(m_story, (std::vector<std::string>{"CSIdle idle"}));
}

}  // namespace
