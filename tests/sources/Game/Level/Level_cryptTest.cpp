// The sample crypt as the player meets it, on a real OpenGL ES 2.0 context: the hero's walk
// puts its feet down on the stone floors with a footprint and the stone's footstep sound at
// each foot in turn; its swings sound and show the swoosh of the weapon it wields, and nothing
// bare-handed; and the caster of the throne room, by its own Lua AI, casts its fireball at a
// hero who comes within its range, the fire bursting where it strikes; the skeleton king, by
// its own script, calls its two guards once a blow leaves it below half its health.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/AIScripts/AISExternal.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Shell/Screenshot.h"
#include "support/LevelGame.h"

#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class LevelCryptTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        FX().ClearPlayedSets();
    }
    void TearDown() override { FX().ClearPlayedSets(); }

    static VisualFXManager& FX() { return Singleton<VisualFXManager>::s_inst; }
    static std::int32_t EffectRow(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(name);
    }
    static Character* Named(const char* name)
    {
        return dynamic_cast<Character*>(
            App().m_objectManager->GetObjectByName(name, -1, false).GetObject());
    }
    /// Writes the screen to the file the variable names, when it is set.
    static void ScreenshotTo(const char* variable)
    {
        if (const char* path = std::getenv(variable))
        {
            const boost::intrusive_ptr<ferrix::video::CImage> shot =
                TakeScreenshot(*App().m_device->getVideoDriver());
            ASSERT_TRUE(shot);
            EXPECT_TRUE(WriteScreenshot(*App().m_device->getVideoDriver()->getTextureManager(),
                                        shot, path));
        }
    }

    Character* m_hero = nullptr;
};

TEST_F(LevelCryptTest, TheHerosWalkLeavesFootprintsAndStoneFootstepsFootAfterFoot)
{
    const std::int32_t footprint = EffectRow("footprint");
    const Structs::FootstepEffect* stone = Arrays::RowAt<Arrays::FootstepEffectTable>(
        Arrays::GetMemberIDByString<Arrays::FootstepEffectTable>("stone"));
    ASSERT_NE(stone, nullptr);
    ASSERT_GT(stone->WalkSoundSize, 0);
    ASSERT_GT(stone->RunSoundSize, 0);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    ASSERT_NE(sounds, nullptr);
    const std::int32_t walkSound = Arrays::Sounds::members[stone->WalkSound[0]].Id;
    const std::int32_t runSound = Arrays::Sounds::members[stone->RunSound[0]].Id;

    // Up the corridor from the stairs, on its stone, towards the hall.
    const Point3D<float> start = m_hero->GetPosition();
    m_hero->GetController()->Cmd_MoveTo(start + Point3D<float>(0.0f, 350.0f, 0.0f));
    bool stepHeard = false;
    for (int frame = 0; frame < 90; ++frame)
    {
        Frame();
        stepHeard = stepHeard || !sounds->EmittersOf(walkSound).empty() ||
                    !sounds->EmittersOf(runSound).empty();
    }
    EXPECT_GT(m_hero->GetPosition().y - start.y, 200.0f) << "the hero walked";
    ScreenshotTo("FOOTSTEPS_SCREENSHOT");

    // Each step plays the body's footprint and then the floor's footstep, at the foot down.
    std::vector<Point3D<float>> feet;
    const std::vector<VisualFXManager::PlayedSet>& played = FX().GetPlayedSets();
    for (std::size_t i = 0; i + 1 < played.size(); ++i)
    {
        if (played[i].set == footprint && played[i + 1].set == stone->Effect &&
            played[i + 1].position == played[i].position)
        {
            feet.push_back(played[i].position);
            ++i;
        }
    }
    ASSERT_GE(feet.size(), 3u) << "a step at each foot, twice a second of walking";
    // Feet alternate: each one is on the other side of the walk's line than the one before.
    for (std::size_t i = 1; i < feet.size(); ++i)
    {
        const float before = feet[i - 1].x - start.x;
        const float now = feet[i].x - start.x;
        EXPECT_LT(before * now, 0.0f)
            << "step " << i << " at x " << feet[i].x << ", before " << feet[i - 1].x;
    }
    EXPECT_TRUE(stepHeard) << "the stone's footstep sounds";
}

TEST_F(LevelCryptTest, TheHerosSwingsSoundAndShowTheSwooshOfTheWeaponItWields)
{
    const std::int32_t swoosh = EffectRow("swoosh");
    const std::int32_t swooshSound =
        Arrays::Sounds::members[Arrays::GetMemberIDByString<Arrays::Sounds>("sfx_swoosh")].Id;
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    ASSERT_NE(sounds, nullptr);
    const ItemInstance* sword = m_hero->GetEquippedItem(ItemInventory::SLOT_MAIN_HAND);
    ASSERT_NE(sword, nullptr) << "the knight starts with its sword";
    ASSERT_EQ(sword->GetItem().SwooshFX, swoosh);
    for (const bool armed : {true, false})
    {
        SCOPED_TRACE(armed ? "with the sword" : "bare-handed");
        if (!armed)
        {
            m_hero->INV_UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
            ASSERT_EQ(m_hero->GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
        }
        for (int frame = 0; frame < 60; ++frame)
        {
            Frame();  // the swings and their sounds before are over
        }
        FX().ClearPlayedSets();
        bool swung = false;
        bool heard = false;
        for (int frame = 0; frame < 45; ++frame)
        {
            m_hero->GetController()->Cmd_Attack(nullptr);  // at the air
            Frame();
            swung = swung || m_hero->SM_IsAttacking();
            heard = heard || !sounds->EmittersOf(swooshSound).empty();
        }
        ASSERT_TRUE(swung);
        bool shown = false;
        for (const VisualFXManager::PlayedSet& set : FX().GetPlayedSets())
        {
            shown = shown || set.set == swoosh;
        }
        EXPECT_EQ(shown, armed) << "the swoosh effect";
        EXPECT_EQ(heard, armed) << "the swoosh sound";
    }
}

TEST_F(LevelCryptTest, TheThroneCasterCastsItsFireballAtTheHeroInRange)
{
    Character* caster = Named("caster_throne");
    ASSERT_NE(caster, nullptr);
    // The hero comes into the throne room, 450 units from the caster: beyond its reach, within
    // its range.
    m_hero->SetPosition(caster->GetPosition() + Point3D<float>(0.0f, -450.0f, 0.0f), true);
    const std::int32_t hp = m_hero->PROPS_Get(PROP_HP);
    ProjectileManager& projectiles = Singleton<ProjectileManager>::s_inst;
    bool cast = false;
    bool flying = false;
    int frame = 0;
    for (; frame < 300 && m_hero->PROPS_Get(PROP_HP) == hp; ++frame)
    {
        Frame();
        cast = cast || caster->SM_IsUsingSkill();
        if (!flying && projectiles.GetInUseCount(false) > 0)
        {
            flying = true;
            ScreenshotTo("CASTER_SCREENSHOT");
        }
    }
    EXPECT_EQ(caster->AI_GetTarget(), m_hero);
    auto* script = dynamic_cast<AISExternal*>(caster->AI_GetScript());
    ASSERT_NE(script, nullptr) << "its AI is its Lua file, loaded once the hero came";
    ASSERT_NE(script->GetCurrentStateName(), nullptr);
    EXPECT_STREQ(script->GetCurrentStateName(), "cast");
    EXPECT_TRUE(cast) << "by its skill";
    EXPECT_TRUE(flying) << "the fireball flew";
    EXPECT_LT(m_hero->PROPS_Get(PROP_HP), hp) << "and struck the hero after " << frame;
    bool burst = false;
    for (const VisualFXManager::PlayedSet& set : FX().GetPlayedSets())
    {
        burst = burst || set.set == EffectRow("fireball_impact");
    }
    EXPECT_TRUE(burst) << "the fire bursts where it strikes";
}

TEST_F(LevelCryptTest, TheSkeletonKingCallsItsGuardsOnceABlowLeavesItBelowHalfHealth)
{
    Character* king = Named("skeleton_king");
    ASSERT_NE(king, nullptr);
    m_hero->SetPosition(king->GetPosition() + Point3D<float>(0.0f, -200.0f, 0.0f), true);
    for (int frame = 0; frame < 30 && king->AI_GetScript() == nullptr; ++frame)
    {
        Frame();
    }
    ASSERT_NE(king->AI_GetScript(), nullptr) << "its AI script loaded once the hero came";
    const auto guards = []
    {
        std::vector<std::string> spots;
        for (Character* c : ObjectManager::GetInstance()->GetCharacters())
        {
            if (c->m_summoned)
            {
                spots.push_back(std::to_string(std::lround(c->GetPosition().x)) + "," +
                                std::to_string(std::lround(c->GetPosition().y)));
            }
        }
        return spots;
    };
    const std::vector<std::string> calledGuards = {"-250,1400", "250,1400"};
    const std::int32_t maximum = king->PROPS_Get(PROP_MAX_HP);
    // Each case: the king's health before a sure blow of 4 points, and the guards afterwards.
    const struct
    {
        const char* what;
        std::int32_t health;
        std::vector<std::string> guards;
    } cases[] = {
        {"hit at full health", maximum, {}},
        {"left just above half", maximum / 2 + (8 << 8), {}},
        {"left below half", maximum / 2, calledGuards},
        {"hit again: no more guards", maximum / 3, calledGuards},
    };
    for (const auto& c : cases)
    {
        king->PROPS_Set(PROP_HP, c.health);
        Character::AttackResult hit;
        Character::F_MeleeAttack(hit, m_hero, king, false, false);
        hit.damage = 4 << 8;
        hit.results = 0;
        Character::F_ApplyResult(hit, m_hero, king, false);
        Frame();
        EXPECT_EQ(guards(), c.guards) << c.what;
    }
}

}  // namespace
