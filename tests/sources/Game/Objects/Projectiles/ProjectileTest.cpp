// Projectiles of the sample bundle's rows flying through the real physics world: what the
// launcher's hit callback answers decides what a hit does, and flights end by range, by leaving
// the navigation world, or at a blocked room.
#include "Game/Objects/Projectiles/Projectile.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "support/BundleModels.h"
#include "support/NavigationScene.h"
#include "support/ProjectileWorld.h"

#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// What the callbacks of one flight saw.
struct Flight
{
    int hitAnswer = 0;
    int endAnswer = 0;
    std::vector<std::string> hits;
    /// The hit object's name at each end call ("-" after an expiry).
    std::vector<std::string> ends;
};

/// Records the hit object, once for each run of calls about the same object (an ignored hit is
/// asked about again at every update of the overlap).
int OnHit(Projectile* p, void* data)
{
    auto* flight = static_cast<Flight*>(data);
    const std::string& name = p->GetHitObject()->GetName();
    if (flight->hits.empty() || flight->hits.back() != name)
    {
        flight->hits.push_back(name);
    }
    return flight->hitAnswer;
}

int OnEnd(Projectile* p, void* data)
{
    auto* flight = static_cast<Flight*>(data);
    flight->ends.push_back(p->GetHitObject() != nullptr ? p->GetHitObject()->GetName() : "-");
    return flight->endAnswer;
}

class ProjectileTest : public ProjectileWorld
{
protected:
    ProjectileTest()
    {
        m_archer = Fighter("archer", 0, 0, SampleFaction::PLAYERS);
        m_friend = Fighter("friend", 150, 0, SampleFaction::PLAYERS);
        m_wolf = Fighter("wolf", 300, 0, SampleFaction::MONSTERS);
        m_bear = Fighter("bear", 600, 0, SampleFaction::MONSTERS);
    }
    /// Launches an arrow of the archer along its facing, then runs frames until the flight is
    /// over or max frames have passed; answers the frames run.
    int Shoot(Flight& flight, int row = SampleProjectiles::ARROW, int max = 200)
    {
        Projectile* p = m_pool.Spawn(row, m_archer, nullptr, &OnHit, &OnEnd, &flight, false);
        EXPECT_NE(p, nullptr);
        m_shot = p;
        int frames = 0;
        while (frames < max && !p->IsDead())
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    Character* m_archer = nullptr;
    Character* m_friend = nullptr;
    Character* m_wolf = nullptr;
    Character* m_bear = nullptr;
    Projectile* m_shot = nullptr;
};

TEST_F(ProjectileTest, TheHitCallbackDecidesWhatAHitDoes)
{
    const int arrowImpact = Arrays::ProjectileTable::members[SampleProjectiles::ARROW].ImpactFX;
    struct Case
    {
        int answer;
        std::vector<std::string> hits;
        std::vector<std::string> ends;
        std::vector<int> effects;
    };
    const Case cases[] = {
        // Taken: the end callback sees the wolf, the impact shows on it, the flight ends.
        {0, {"wolf"}, {"wolf"}, {arrowImpact}},
        // Ignored: the arrow flies past both enemies and ends by its range (no expiry effect).
        {1, {"wolf", "bear"}, {"-"}, {}},
        // Passes through: each enemy once, the impact at each, then the range ends it.
        {2, {"wolf", "bear"}, {"wolf", "bear", "-"}, {arrowImpact, arrowImpact}},
        // Expires on the hit: no impact effect, the end callback sees an expiry.
        {3, {"wolf"}, {"-"}, {}},
    };
    for (const Case& c : cases)
    {
        Singleton<VisualFXManager>::s_inst.ClearPlayedSets();
        Flight flight;
        flight.hitAnswer = c.answer;
        Shoot(flight);
        SCOPED_TRACE("hit callback answers " + std::to_string(c.answer));
        // The archer and its friend stand in the line of fire and are never hit.
        EXPECT_EQ(flight.hits, c.hits);
        EXPECT_EQ(flight.ends, c.ends);
        EXPECT_EQ(PlayedSets(), c.effects);
        EXPECT_TRUE(m_shot->IsDead());
        EXPECT_EQ(m_pool.GetInUseCount(false), 0u) << "back in its pool";
        EXPECT_FALSE(m_shot->IsVisible());
    }
}

TEST_F(ProjectileTest, AFlightWithoutTargetEndsAtItsRange)
{
    m_wolf->SetPosition({0, 5000, 0}, true);
    m_bear->SetPosition({0, -5000, 0}, true);
    m_friend->SetPosition({0, 3000, 0}, true);
    Flight flight;
    const int frames = Shoot(flight);
    // 2500 units at 2000 units per second.
    EXPECT_NEAR(frames * FRAME_MS, 1250, 3 * FRAME_MS);
    EXPECT_EQ(flight.ends, std::vector<std::string>{"-"});
    const Point3D<float> end = m_shot->GetPosition();
    EXPECT_NEAR(end.x, 2500, 40);
    EXPECT_NEAR(end.y, 0, 1) << "straight along the archer's facing";
}

TEST_F(ProjectileTest, AFlightWithoutRangeEndsByItsLifetime)
{
    m_wolf->SetPosition({0, 5000, 0}, true);
    m_bear->SetPosition({0, -5000, 0}, true);
    m_friend->SetPosition({0, 3000, 0}, true);
    Flight flight;
    const int frames = Shoot(flight, SampleProjectiles::DART);
    // 400 ms at 1000 units per second, far from the world's edges.
    EXPECT_NEAR(frames * FRAME_MS, 400, 2 * FRAME_MS);
    EXPECT_EQ(flight.ends, std::vector<std::string>{"-"});
    EXPECT_NEAR(m_shot->GetPosition().x, 400, 40);
}

TEST_F(ProjectileTest, AHitObjectRemovedBeforeTheNextUpdateIsNoLongerHeld)
{
    // The end callback asks again next update: the hit waits with its object over a frame.
    Flight flight;
    flight.endAnswer = 5;
    Projectile* p =
        m_pool.Spawn(SampleProjectiles::ARROW, m_archer, nullptr, &OnHit, &OnEnd, &flight, false);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 200 && flight.hits.empty(); ++i)
    {
        Frames(1);
    }
    ASSERT_EQ(flight.ends, std::vector<std::string>{"wolf"});
    ASSERT_TRUE(p->IsImpactPending());
    flight.endAnswer = 0;
    Singleton<VisualFXManager>::s_inst.ClearPlayedSets();
    m_manager.Remove(ObjectHandle(m_wolf));
    m_wolf = nullptr;
    EXPECT_EQ(p->GetHitObject(), nullptr);
    Frames(1);
    EXPECT_EQ(flight.ends, (std::vector<std::string>{"wolf", "-"})) << "ended like an expiry";
    EXPECT_TRUE(PlayedSets().empty()) << "no impact on the removed object";
    EXPECT_TRUE(p->IsDead());
}

TEST_F(ProjectileTest, ALauncherRemovedMidFlightIsNoLongerItsOwner)
{
    Flight flight;
    Projectile* p =
        m_pool.Spawn(SampleProjectiles::ARROW, m_archer, nullptr, &OnHit, &OnEnd, &flight, false);
    ASSERT_NE(p, nullptr);
    Frames(1);
    m_manager.Remove(ObjectHandle(m_archer));
    m_archer = nullptr;
    EXPECT_EQ(p->GetOwner(), nullptr);
    // The arrow flies on (its friend test has no owner to ask) and hits the archer's friend.
    for (int i = 0; i < 200 && !p->IsDead(); ++i)
    {
        Frames(1);
    }
    EXPECT_EQ(flight.hits, std::vector<std::string>{"friend"});
}

TEST_F(ProjectileTest, TheNavigationWorldStopsAFlight)
{
    m_wolf->SetPosition({0, 5000, 0}, true);
    m_bear->SetPosition({0, -5000, 0}, true);
    m_friend->SetPosition({0, 3000, 0}, true);
    const Structs::Projectile& fireball =
        Arrays::ProjectileTable::members[SampleProjectiles::FIREBALL];
    struct Case
    {
        const char* what;
        bool wall;
        std::vector<int> effects;
        float endsBelowX;
    };
    const Case cases[] = {
        {"leaving every room: no effect", false, {}, 440},
        {"a blocked room: the world-hit effect (the impact effect for this row)",
         true,
         {fireball.ImpactFX},
         440},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Singleton<VisualFXManager>::s_inst.ClearPlayedSets();
        testing_support::NavigationScene floors;
        ASSERT_NE(floors.Room("hall", {{"hall_floor", {{-100, -100, 400, 100, 0, 100}}}}), nullptr);
        if (c.wall)
        {
            // A solid decor's room: its box reaches over the flight, its floor lies aside.
            PFRoom* wall = floors.Room("wall", {{"wall_floor", {{400, 1000, 600, 1200, 0, 200}}}});
            ASSERT_NE(wall, nullptr);
            wall->AddToBox({400, -100, -1000, 600, 100, 1000});
            wall->m_flags = PFRoom::FLAG_BLOCKED;
            Singleton<PFWorld>::s_inst.GetBox().addInternalBox(wall->m_box);
        }
        Flight flight;
        Shoot(flight, SampleProjectiles::FIREBALL);
        EXPECT_EQ(PlayedSets(), c.effects);
        EXPECT_EQ(flight.ends, std::vector<std::string>{"-"});
        EXPECT_GT(m_shot->GetPosition().x, 400);
        EXPECT_LT(m_shot->GetPosition().x, c.endsBelowX);
    }
}

TEST_F(ProjectileTest, WhileItHasATargetAFlightHitsNoOtherObject)
{
    m_wolf->SetPosition({0, 5000, 0}, true);
    m_friend->SetPosition({0, 3000, 0}, true);
    GameObject* crate = Place("crate", 300, 0, 60, 60);
    Attach(crate, CollisionRules::DECOR);
    for (const bool targetDies : {false, true})
    {
        SCOPED_TRACE(targetDies ? "the target dies" : "the target lives");
        m_bear->m_isDead = false;
        Flight flight;
        Projectile* p = m_pool.Spawn(SampleProjectiles::FIREBALL, m_archer, m_bear, &OnHit, &OnEnd,
                                     &flight, false);
        ASSERT_NE(p, nullptr);
        Frames(1);
        m_bear->m_isDead = targetDies;
        for (int i = 0; i < 200 && !p->IsDead(); ++i)
        {
            Frames(1);
        }
        // A dead target is dropped and the flight goes straight on into the crate.
        EXPECT_EQ(flight.hits, std::vector<std::string>{targetDies ? "crate" : "bear"});
    }
}

/// Projectiles whose rows name a model: the bundle's chest (clip 0 "spawn") stands in for the
/// projectile models, which the sample bundle does not carry.
class ProjectileVisualTest : public ProjectileWorld, protected BundleModels
{
protected:
    ProjectileVisualTest()
    {
        UseModels();
        m_archer = Fighter("archer", 0, 0, SampleFaction::PLAYERS);
        Structs::ColladaFile& file = Arrays::ProjectileDict::members[ArrowModel()];
        m_savedName = file.Name;
        file.Name = m_chest.data();
    }
    ~ProjectileVisualTest() override
    {
        Arrays::ProjectileDict::members[ArrowModel()].Name = m_savedName;
        ReleaseModels();
    }
    static int ArrowModel()
    {
        return Arrays::ProjectileTable::members[SampleProjectiles::ARROW].Model;
    }
    static Structs::Projectile& Row(int row) { return Arrays::ProjectileTable::members[row]; }

    Character* m_archer = nullptr;

private:
    std::string m_chest = "data/3d/objects/chest.bdae";
    char* m_savedName = nullptr;
};

TEST_F(ProjectileVisualTest, AFlightPlaysClipZeroAndLivesItsLengthForTimerMinus666)
{
    struct Case
    {
        const char* what;
        int row;
        int timer;
        /// The lifetime expected; -1 for the length of the model's clip 0.
        int lifetime;
        const char* playing;
    };
    const Case cases[] = {
        {"a model and a timer of its own", SampleProjectiles::ARROW, 3000, 3000, "spawn loop"},
        {"a model and -666: the length of clip 0", SampleProjectiles::ARROW, -666, -1,
         "spawn loop"},
        {"no model and -666: nothing to live for", SampleProjectiles::DART, -666, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Row(c.row).Timer = c.timer;
        Projectile* p = m_pool.Spawn(c.row, m_archer, nullptr, nullptr, nullptr, nullptr, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Playing(p), c.playing);
        int lifetime = c.lifetime;
        if (lifetime < 0)
        {
            ASSERT_NE(p->GetVisualObject(), nullptr);
            lifetime = p->GetVisualObject()->GetAnimController()->GetClipDuration(0);
            EXPECT_GT(lifetime, 0);
        }
        EXPECT_EQ(p->GetLifetime(), lifetime);
        m_pool.DeSpawn(p, false);
    }
}

TEST_F(ProjectileVisualTest, ABeamsVisualIsDetachedAtTheOriginAndPlaysClipZero)
{
    // A beam is drawn by its bones in world space: its visual shows, plays clip 0 looping and
    // stays at the origin while the object flies.
    Row(SampleProjectiles::FROST_BEAM).Model = ArrowModel();
    m_archer->SetPosition({200, 100, 0}, true);
    Projectile* beam = m_pool.Spawn(SampleProjectiles::FROST_BEAM, m_archer, nullptr, nullptr,
                                    nullptr, nullptr, false);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->GetVisualObject(), nullptr);
    ferrix::scene::ISceneNode* node = beam->GetVisualObject()->GetSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(Playing(beam), "spawn loop");
    EXPECT_GT(beam->GetPosition().x, 100) << "the object starts at its launcher";
    Frames(3);
    EXPECT_GT(beam->GetPosition().x, 200) << "and flies";
    const ferrix::core::vector3df at = node->getPosition();
    EXPECT_EQ(at, ferrix::core::vector3df(0, 0, 0)) << at.x << " " << at.y << " " << at.z;
}

}  // namespace
