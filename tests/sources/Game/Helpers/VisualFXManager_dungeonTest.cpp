// The effect manager in the running sample dungeon on a real OpenGL ES 2.0 context: a hit on a
// skeleton plays its sparks and the hero's level-up its glow where the player sees them; the
// sample table's rows of each mode play in the order their modes give, pools stop at six
// instances, grabbed effects come back, loops and timers end effects, effects left where
// something happened end by themselves, and every play's data is freed when it ends; every
// effect the dictionary names loads from the bundle with its clip.
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Shell/Screenshot.h"
#include "Utils/Random.h"
#include "support/LevelGame.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Rgb = std::array<int, 3>;

class VisualFXManagerDungeonTest : public LevelGame
{
protected:
    static VisualFXManager& FX() { return Singleton<VisualFXManager>::s_inst; }
    static std::int32_t Effect(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::EffectDict>(name);
    }
    static std::int32_t Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(name);
    }
    static const VisualFXManager::AnimatedFXInfo& Pool(const char* effect)
    {
        return FX().GetPools().at(static_cast<std::size_t>(Effect(effect)));
    }
    static Character* Named(const char* name)
    {
        return dynamic_cast<Character*>(
            App().m_objectManager->GetObjectByName(name, -1, false).GetObject());
    }
    bool StartDungeon() { return StartToFirstMenu() && StartLevel("dungeon_crypt.mlx"); }
    static std::string NameOf(std::int32_t effect)
    {
        for (const char* name : {"spark", "glow", "portal"})
        {
            if (Effect(name) == effect)
            {
                return name;
            }
        }
        return "other";
    }
    /// The names of the effects playing now, in pool order.
    static std::vector<std::string> Playing()
    {
        std::vector<std::string> names;
        for (std::size_t e = 0; e < FX().GetPools().size(); ++e)
        {
            for (const AnimatedFX* fx : FX().GetPools()[e].inUse)
            {
                // The hero's interaction markers loop hidden until something is aimed at.
                if (fx->IsPlaying() && fx->IsVisible())
                {
                    names.push_back(NameOf(static_cast<std::int32_t>(e)));
                }
            }
        }
        return names;
    }
    /// Runs frames until nothing plays (at most limit); the effects seen playing, each run of
    /// frames showing the same effects written once.
    std::vector<std::string> PlayedOrder(int limit)
    {
        std::vector<std::string> order;
        std::vector<std::string> last;
        for (int i = 0; i < limit; ++i)
        {
            const std::vector<std::string> now = Playing();
            if (now.empty())
            {
                break;
            }
            if (now != last)
            {
                order.insert(order.end(), now.begin(), now.end());
                last = now;
            }
            Frame();
        }
        return order;
    }
    /// Whether a pixel within radius of the screen point of world passes match.
    template <class Match>
    bool SeenNear(const Point3D<float>& world, int radius, const Match& match)
    {
        const boost::intrusive_ptr<ferrix::video::CImage> shot =
            TakeScreenshot(*App().m_device->getVideoDriver());
        if (!shot)
        {
            return false;
        }
        const ferrix::core::position2di at =
            App()
                .m_device->getSceneManager()
                ->getSceneCollisionManager()
                ->getScreenCoordinatesFrom3DPosition(world.toVector(), nullptr);
        const auto size = shot->getDimension();
        for (int y = std::max(0, at.y - radius); y < std::min(size.height, at.y + radius); ++y)
        {
            for (int x = std::max(0, at.x - radius); x < std::min(size.width, at.x + radius); ++x)
            {
                const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
                if (match(Rgb{p[0], p[1], p[2]}))
                {
                    return true;
                }
            }
        }
        return false;
    }
};

/// The spark's orange and the glow's pale gold.
bool IsSpark(const Rgb& c)
{
    return c[0] > 200 && c[1] > 90 && c[1] < 180 && c[2] < 60;
}
bool IsGlow(const Rgb& c)
{
    return c[0] > 200 && c[1] > 200 && c[2] > 90 && c[2] < 190;
}

TEST_F(VisualFXManagerDungeonTest, AHitShowsItsSparksAndALevelUpItsGlow)
{
    ASSERT_TRUE(StartDungeon());
    ASSERT_TRUE(FX().IsBuilt()) << "built at loading step 4";
    Character* hero = Named("PlayerCharacter_0");
    Character* skeleton = Named("skeleton_01");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(skeleton, nullptr);
    // The skeleton steps up beside the hero, in the camera's view.
    skeleton->SetPosition(hero->GetPosition() + Point3D<float>(150.0f, 0.0f, 0.0f), true);
    Frame();
    EXPECT_FALSE(SeenNear(skeleton->GetTargetPosition(), 40, IsSpark)) << "no spark before";

    // A melee attack's roll, made a sure hit: its request bits ask for the blood effect.
    Character::AttackResult hit;
    Character::F_MeleeAttack(hit, hero, skeleton, false, false);
    hit.damage = 256;
    hit.results = Character::RESULT_CRITICAL;
    Character::F_ApplyResult(hit, hero, skeleton, false);
    ASSERT_EQ(Pool("spark").inUse.size(), 1u) << "the skeleton's hit effect";
    const AnimatedFX* spark = Pool("spark").inUse.front();
    for (int i = 0; i < 5; ++i)
    {
        Frame();
    }
    const Point3D<float> at(spark->GetVisualObject()->GetSceneNode()->getAbsolutePosition());
    EXPECT_LT((at - skeleton->GetTargetPosition()).length(), 1.0f) << "where it was hit";
    EXPECT_TRUE(SeenNear(at, 40, IsSpark));
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_TRUE(Pool("spark").inUse.empty()) << "back in its pool once played";
    EXPECT_EQ(Pool("spark").free.size(), 1u);
    EXPECT_FALSE(SeenNear(at, 40, IsSpark));

    // The hero's multiplayer glow, hidden while it plays alone, comes from the same file.
    const std::size_t glowsBefore = Pool("glow").inUse.size();
    hero->LevelUp(0);
    ASSERT_EQ(Pool("glow").inUse.size(), glowsBefore + 1);
    for (int i = 0; i < 6; ++i)
    {
        Frame();
    }
    EXPECT_TRUE(SeenNear(hero->GetTargetPosition(), 60, IsGlow)) << "around the hero";
    if (const char* path = std::getenv("FX_SCREENSHOT"))
    {
        const boost::intrusive_ptr<ferrix::video::CImage> shot =
            TakeScreenshot(*App().m_device->getVideoDriver());
        ASSERT_TRUE(shot);
        EXPECT_TRUE(
            WriteScreenshot(*App().m_device->getVideoDriver()->getTextureManager(), shot, path));
    }
    for (int i = 0; i < 30; ++i)
    {
        Frame();
    }
    EXPECT_EQ(Pool("glow").inUse.size(), glowsBefore);
    EXPECT_EQ(FX().GetSetPlayCount(Row("level_up")), 0u) << "the play's data are freed";
}

TEST_F(VisualFXManagerDungeonTest, SetsPlayByTheirModesAndPoolsStopAtSix)
{
    ASSERT_TRUE(StartDungeon());
    const Point3D<float> origin;

    // A sequence plays its elements in order, the last one twice (loop 1), and repeats once.
    FX().PlayAnimFXSet(Row("spark_sequence"), origin, nullptr, nullptr);
    EXPECT_EQ(PlayedOrder(300),
              (std::vector<std::string>{"spark", "glow", "spark", "glow", "spark"}));
    EXPECT_EQ(FX().GetSetPlayCount(Row("spark_sequence")), 0u);

    // A nested sequence hands over to its parent only once it is over.
    FX().PlayAnimFXSet(Row("nested_sequence"), origin, nullptr, nullptr);
    EXPECT_EQ(PlayedOrder(400),
              (std::vector<std::string>{"spark", "glow", "spark", "glow", "spark", "portal"}));
    EXPECT_EQ(FX().GetSetPlayCount(Row("nested_sequence")), 0u);
    EXPECT_EQ(FX().GetSetPlayCount(Row("spark_sequence")), 0u);

    // A random pick draws from the shared sequence: seed 0 gives 177149, element 2.
    Random::s_seed = 0;
    const std::uint32_t draws = Random::s_debugRandomCounters[0];
    FX().PlayAnimFXSet(Row("spark_pick"), origin, nullptr, nullptr);
    EXPECT_EQ(Random::s_seed, 177149u);
    EXPECT_EQ(Random::s_debugRandomCounters[0], draws + 1);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"spark"}));
    (void)PlayedOrder(100);

    // An element without an effect ends its sequence rather than leave it waiting.
    FX().PlayAnimFXSet(Row("spark_empty_step"), origin, nullptr, nullptr);
    EXPECT_EQ(PlayedOrder(100), (std::vector<std::string>{"spark"}));
    EXPECT_EQ(FX().GetSetPlayCount(Row("spark_empty_step")), 0u);

    // A timer cuts a play that would loop for ever.
    FX().PlayAnimFXSet(Row("spark_timed"), origin, nullptr, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        Frame();
    }
    EXPECT_EQ(Playing(), (std::vector<std::string>{"spark"})) << "330 ms in";
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_TRUE(Playing().empty()) << "ended at the first loop end after 500 ms";

    // Six instances of one effect at most; a released one is reused with its scale reset.
    for (int i = 0; i < 7; ++i)
    {
        FX().PlayAnimFXSet(Row("portal_loop"), origin, nullptr, nullptr);
    }
    EXPECT_EQ(Pool("portal").instances.size(), VisualFXManager::MAX_INSTANCES);
    EXPECT_EQ(Pool("portal").inUse.size(), 6u) << "the seventh play shows nothing";
    EXPECT_EQ(FX().GetSetPlayCount(Row("portal_loop")), 6u);
    for (int i = 0; i < 40; ++i)
    {
        Frame();
    }
    EXPECT_EQ(Pool("portal").inUse.size(), 6u) << "a loop for ever keeps playing";
    AnimatedFX* first = Pool("portal").inUse.front();
    first->GetVisualObject()->SetScaling(3.0f);
    FX().DropAnimatedFX(first);
    EXPECT_EQ(first, nullptr);
    FX().PlayAnimFXSet(Row("portal_loop"), origin, nullptr, nullptr);
    EXPECT_EQ(Pool("portal").instances.size(), 6u);
    EXPECT_EQ(Pool("portal").inUse.back()->GetVisualObject()->GetSceneNode()->getScale(),
              ferrix::core::vector3df(1.0f, 1.0f, 1.0f));

    // Stopping by row returns every instance of its effect, and their plays end.
    FX().DropAnimatedFXSetByID(Row("portal_loop"));
    EXPECT_TRUE(Pool("portal").inUse.empty());
    EXPECT_EQ(Pool("portal").free.size(), 6u);
    EXPECT_EQ(FX().GetSetPlayCount(Row("portal_loop")), 0u);
}

TEST_F(VisualFXManagerDungeonTest, EffectsLeftWhereSomethingHappenedPlayOnceAndEnd)
{
    ASSERT_TRUE(StartDungeon());
    // Hits, deaths, steps, swings, chests, barrels, arrivals and impacts: nothing stops them
    // once played, so each ends by itself and gives its instance back.
    const char* const once[] = {"blood_hit",       "blood_death",         "blood_hit_fire",
                                "blood_hit_water", "blood_hit_lightning", "blood_hit_earth",
                                "blood_hit_air",   "footprint",           "swoosh",
                                "chest_open",      "barrel_break",        "spawn_smoke",
                                "arrow_impact",    "fireball_impact"};
    for (const char* row : once)
    {
        SCOPED_TRACE(row);
        FX().PlayAnimFXSet(Row(row), Point3D<float>(), nullptr, nullptr);
        ASSERT_EQ(FX().GetSetPlayCount(Row(row)), 1u);
        for (int frame = 0; frame < 300 && FX().GetSetPlayCount(Row(row)) > 0; ++frame)
        {
            Frame();
        }
        EXPECT_EQ(FX().GetSetPlayCount(Row(row)), 0u) << "still playing after ten seconds";
    }
}

TEST_F(VisualFXManagerDungeonTest, AGrabbedEffectFollowsItsOwnerUntilDropped)
{
    ASSERT_TRUE(StartDungeon());
    Character* hero = Named("PlayerCharacter_0");
    ASSERT_NE(hero, nullptr);
    AnimatedFX* fx = FX().GrabAnimFX(Row("portal_loop"), hero);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetOwner(), hero);
    EXPECT_EQ(fx->GetLoops(), -1);
    EXPECT_EQ(fx->GetFileName(), Pool("portal").file) << "a copy of the dictionary's name";
    EXPECT_NE(fx->GetFileName().c_str(), Pool("portal").file.c_str());
    for (int i = 0; i < 60; ++i)
    {
        Frame();
    }
    EXPECT_TRUE(fx->IsPlaying());
    const Point3D<float> at(fx->GetVisualObject()->GetSceneNode()->getAbsolutePosition());
    EXPECT_LT((at - hero->GetTargetPosition()).length(), 1.0f);
    EXPECT_EQ(FX().GetSetPlayCount(Row("portal_loop")), 1u);

    AnimatedFX* held = fx;
    FX().DropAnimatedFX(fx);
    EXPECT_EQ(fx, nullptr);
    EXPECT_EQ(held->GetOwner(), nullptr);
    EXPECT_FALSE(held->IsVisible());
    EXPECT_EQ(FX().GetSetPlayCount(Row("portal_loop")), 0u);
    AnimatedFX* again = held;
    FX().DropAnimatedFX(again);
    EXPECT_EQ(Pool("portal").free.size(), 1u) << "not added twice";
    AnimatedFX* none = nullptr;
    FX().DropAnimatedFX(none);
    EXPECT_EQ(FX().GrabAnimFX(Row("portal_loop"), hero), held) << "reused";
}

TEST_F(VisualFXManagerDungeonTest, EveryEffectTheDictionaryNamesLoadsWithItsClip)
{
    ASSERT_TRUE(StartDungeon());
    Character* hero = Named("PlayerCharacter_0");
    ASSERT_NE(hero, nullptr);
    // Each dictionary effect and a set row that plays it: hits, deaths, damage over time,
    // states, markers and spells.
    const std::pair<const char*, const char*> effects[] = {
        {"blood", "blood_hit"},
        {"blood_death", "blood_death"},
        {"footprint", "footprint"},
        {"swoosh", "swoosh"},
        {"circle", "move_target"},
        {"glow", "fairy_glow"},
        {"fire", "AUTO_DOT_01_FIRE"},
        {"water", "AUTO_DOT_02_WATER"},
        {"lightning", "AUTO_DOT_03_LIGHTNING"},
        {"earth", "AUTO_DOT_04_EARTH"},
        {"air", "AUTO_DOT_05_AIR"},
        {"stun", "state_stunned"},
        {"fear", "state_feared"},
        {"slow", "state_slowed"},
        {"marker", "quest_marker"},
        {"spark", "arrow_impact"},
        {"smoke", "spawn_smoke"},
        {"heal", "heal"},
        {"portal", "portal_loop"},
        {"target_circle_00", "target_circle_00_chest"},
        {"target_circle_01", "target_circle_01_chest"},
        {"target_circle_02", "target_circle_02_chest"},
        {"target_circle_03", "target_circle_03_chest"},
        {"target_circle_04", "target_circle_04_chest"},
        {"target_circle_05", "target_circle_05_chest"},
        {"target_circle_06", "target_circle_06_chest"},
        {"target_circle_07", "target_circle_07_chest"},
        {"target_circle_08", "target_circle_08_chest"},
    };
    ASSERT_EQ(std::size(effects), Arrays::EffectDict::size) << "every dictionary entry listed";
    for (const auto& [effect, row] : effects)
    {
        SCOPED_TRACE(effect);
        // A pool the level keeps full (the markers) already holds its instances.
        AnimatedFX* fx = FX().GrabAnimFX(Row(row), hero);
        ASSERT_FALSE(Pool(effect).instances.empty()) << "the set plays the effect";
        const AnimatedFX& made = *Pool(effect).instances.front();
        ASSERT_NE(made.GetVisualObject(), nullptr);
        EXPECT_NE(made.GetVisualObject()->GetSceneNode(), nullptr) << "its file is in the bundle";
        EXPECT_NE(made.GetAnimController(), nullptr) << "with its clip";
        FX().DropAnimatedFX(fx);
    }
}

}  // namespace
