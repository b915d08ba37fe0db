// The actor commands on characters of the sample bundle's rows walking a flat floor: walks and
// their waits, placing the party, staging and scripted animations, each in normal and in skip
// mode.
#include "Game/Scripts/ScriptCmdActors.h"

#include "Game/Controllers/v2Controller.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/CapturingLogger.h"
#include "support/ProjectileWorld.h"
#include "support/ScriptCommandWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr Point3D<float> SPOT(600.0f, 0.0f, 0.0f);
constexpr Point3D<float> FAR_SPOT(-900.0f, 400.0f, 0.0f);

/// The first step's clip of every animation template.
std::vector<std::int32_t> FirstClips()
{
    std::vector<std::int32_t> clips;
    for (std::uint32_t row = 0; row < Arrays::AnimTable::size; ++row)
    {
        const Structs::AnimTpl& tpl = Arrays::AnimTable::members[row];
        clips.push_back(tpl.StepsSize > 0 ? tpl.Steps[0].Anim : -1);
    }
    return clips;
}

float Distance2D(const Point3D<float>& a, const Point3D<float>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

class ScriptCmdActorsTest : public ProjectileWorld, protected CommandCases
{
protected:
    ScriptCmdActorsTest()
        : m_hero(Character::CreatePlayer(0, 0, 0, "PlayerCharacter_0", false, false)),
          m_goblin(Fighter("goblin", 0, 0, MONSTERS)),
          m_clips(FirstClips())
    {
        m_players.GetLocalPlayer(0, false).m_character = m_hero;
        Marker("spot", SPOT);
        Marker("far_spot", FAR_SPOT);
    }
    ~ScriptCmdActorsTest() override
    {
        for (std::uint32_t row = 0; row < Arrays::AnimTable::size; ++row)
        {
            if (Arrays::AnimTable::members[row].StepsSize > 0)
            {
                Arrays::AnimTable::members[row].Steps[0].Anim = m_clips[row];
            }
        }
    }
    void Marker(const char* name, const Point3D<float>& at)
    {
        auto* marker = Make<GameObject>("Decor", name);
        marker->SetPosition(at, true);
    }
    /// Puts the goblin back at the origin, standing.
    void Reset(bool isStatic)
    {
        m_goblin->SetPosition({0, 0, 0}, true);
        m_goblin->ForceUpdatePosition();
        m_goblin->SetStatic(isStatic);
        m_goblin->SM_SetIdleState(false);
    }
    static constexpr std::int32_t MONSTERS = 1;

    Character* m_hero;
    Character* m_goblin;
    const std::vector<std::int32_t> m_clips;
};

TEST_F(ScriptCmdActorsTest, AWaitedWalkHoldsTheScriptWhileTheWalkerHasAPath)
{
    EXPECT_TRUE(RunCase("Walk"));
    EXPECT_TRUE(m_goblin->m_pfObject.HasPath());
    EXPECT_EQ(m_goblin->SM_GetState(), CharStateMachine::STATE_MOVE) << "set walking";
    EXPECT_TRUE(PassCase("Walk"));
    // The walker arrives: its path is used up.
    Singleton<PFWorld>::s_inst.DropPath(m_goblin->m_pfObject);
    EXPECT_FALSE(PassCase("Walk"));
    EXPECT_FALSE(m_goblin->IsHeadingValid()) << "stopped at the end of the walk";

    EXPECT_FALSE(RunCase("WalkNowhere")) << "no destination: no wait";
    EXPECT_FALSE(m_goblin->m_pfObject.HasPath());
}

TEST_F(ScriptCmdActorsTest, SkippedAndStaticWalkersWarpStayOrWalkByTheirWait)
{
    const struct
    {
        const char* what;
        const char* script;
        bool isStatic;
        bool skip;
        /// Whether the walker is at the spot after the run, and whether the script waits.
        bool atSpot;
        bool waits;
    } cases[] = {
        {"a skipped walk warps", "Walk", false, true, true, false},
        {"a skipped walk warps a static walker too", "Walk", true, true, true, false},
        {"a static walker without Wait stays", "WalkForced", true, false, false, false},
        {"a static walker with Wait walks", "Walk", true, false, false, true},
    };
    for (const auto& c : cases)
    {
        Reset(c.isStatic);
        EXPECT_EQ(RunCase(c.script, c.skip), c.waits) << c.what;
        EXPECT_EQ(Distance2D(m_goblin->GetPosition(), SPOT) < 1.0f, c.atSpot) << c.what;
        EXPECT_EQ(m_goblin->IsStatic(), c.isStatic && !c.waits) << c.what;
        EXPECT_EQ(m_goblin->m_pfObject.HasPath(), c.waits) << c.what;
        Scripts().StopScript(Case(c.script));
    }

    Reset(true);
    EXPECT_TRUE(RunCase("Walk"));
    EXPECT_EQ(m_goblin->GetPhysicalObject(), nullptr) << "the body stays behind";
    Singleton<PFWorld>::s_inst.DropPath(m_goblin->m_pfObject);
    EXPECT_FALSE(PassCase("Walk"));
    EXPECT_TRUE(m_goblin->IsStatic()) << "static again at the end";
    EXPECT_NE(m_goblin->GetPhysicalObject(), nullptr) << "with a new body";
}

TEST_F(ScriptCmdActorsTest, AForcedWalkLeavesTheWalkersCollisionsOff)
{
    ASSERT_NE(m_goblin->GetPhysicalObject(), nullptr);
    ASSERT_FALSE(m_goblin->GetPhysicalObject()->isFilterDisabled());
    EXPECT_FALSE(RunCase("WalkForced"));
    Singleton<PFWorld>::s_inst.DropPath(m_goblin->m_pfObject);
    Frames(2);
    EXPECT_TRUE(m_goblin->GetPhysicalObject()->isFilterDisabled());
}

TEST_F(ScriptCmdActorsTest, PlacingThePlayerPlacesThePartyAroundTheMarker)
{
    std::vector<Character*> party;
    for (int i = 1; i <= 3; ++i)
    {
        party.push_back(Fighter(("friend" + std::to_string(i)).c_str(), 0, 0, MONSTERS));
        m_players.AddPlayer(party.back());
    }
    for (const bool skip : {false, true})
    {
        EXPECT_FALSE(RunCase("PlaceHero", skip));
        EXPECT_LT(Distance2D(m_hero->GetPosition(), SPOT), 1.0f);
        EXPECT_LT(Distance2D(party[0]->GetPosition(), {SPOT.x - 200, SPOT.y, 0}), 1.0f);
        EXPECT_LT(Distance2D(party[1]->GetPosition(), {SPOT.x + 200, SPOT.y, 0}), 1.0f);
        EXPECT_LT(Distance2D(party[2]->GetPosition(), {SPOT.x, SPOT.y - 200, 0}), 1.0f);

        EXPECT_FALSE(RunCase("PlaceGoblin", skip));
        EXPECT_LT(Distance2D(m_goblin->GetPosition(), FAR_SPOT), 1.0f);
        EXPECT_LT(Distance2D(party[0]->GetPosition(), {SPOT.x - 200, SPOT.y, 0}), 1.0f)
            << "a monster is placed alone";
    }
}

TEST_F(ScriptCmdActorsTest, LookingTurnsTheLookerAndAPlayersPartyTowardTheObject)
{
    Character* other = Fighter("friend", 0, 0, MONSTERS);
    m_players.AddPlayer(other);
    m_hero->SetPosition({0, 0, 0}, true);
    auto* probe = Make<GameObject>("Decor", "probe");
    probe->LookAt(FAR_SPOT);
    const float toFarSpot = probe->GetTargetYaw();
    for (const bool skip : {false, true})
    {
        for (Character* turner : {m_goblin, m_hero, other})
        {
            turner->LookAt(SPOT);
            ASSERT_NE(turner->GetTargetYaw(), toFarSpot);
        }
        EXPECT_FALSE(RunCase("LookAtNothing", skip));
        EXPECT_NE(m_goblin->GetTargetYaw(), toFarSpot);
        EXPECT_FALSE(RunCase("Look", skip));
        EXPECT_FLOAT_EQ(m_goblin->GetTargetYaw(), toFarSpot);
        EXPECT_NE(other->GetTargetYaw(), toFarSpot) << "a monster turns alone";
        EXPECT_FALSE(RunCase("PlayerLooks", skip));
        EXPECT_FLOAT_EQ(m_hero->GetTargetYaw(), toFarSpot);
        EXPECT_FLOAT_EQ(other->GetTargetYaw(), toFarSpot) << "the party turns with its player";
    }
}

TEST_F(ScriptCmdActorsTest, StagingCommandsActTheSameInEveryMode)
{
    for (const bool skip : {false, true})
    {
        const std::string mode = skip ? " skipped" : "";
        m_goblin->SetVisible(true);
        EXPECT_FALSE(RunCase("Hide", skip));
        EXPECT_FALSE(m_goblin->IsVisible()) << mode;
        EXPECT_FALSE(RunCase("Show", skip));
        EXPECT_TRUE(m_goblin->IsVisible()) << mode;

        EXPECT_FALSE(RunCase("Master", skip));
        EXPECT_EQ(m_goblin->AI_GetMaster(), m_hero) << mode;

        m_goblin->PathTo(FAR_SPOT);
        ASSERT_TRUE(m_goblin->m_pfObject.HasPath());
        v2Controller::s_blocked = true;
        EXPECT_FALSE(RunCase("StopAll", skip));
        v2Controller::s_blocked = false;
        EXPECT_FALSE(m_goblin->m_pfObject.HasPath())
            << "\"all\" in any case, blocked or not" << mode;
    }
    EXPECT_FALSE(RunCase("Kill", true));
    EXPECT_TRUE(m_goblin->IsDead());
}

TEST_F(ScriptCmdActorsTest, AScriptedAnimationWritesOnlyItsSlotsRowsAndHoldsWhileItPlays)
{
    EXPECT_FALSE(RunCase("Anim", true)) << "nothing in skip mode";
    EXPECT_EQ(FirstClips(), m_clips);
    EXPECT_NE(m_goblin->SM_GetState(), CharStateMachine::STATE_ANIM);

    testing_support::CapturingLogger log;
    EXPECT_FALSE(RunCase("AnimBadSlot"));
    EXPECT_EQ(FirstClips(), m_clips) << "slot 5 is no slot: no row is written";
    EXPECT_NE(log.text().find("slot 5"), std::string::npos) << log.text();

    EXPECT_TRUE(RunCase("Anim"));
    EXPECT_EQ(m_goblin->SM_GetState(), CharStateMachine::STATE_ANIM);
    std::vector<std::int32_t> expected = m_clips;
    expected[16] = 1;
    expected[21] = 2;
    EXPECT_EQ(FirstClips(), expected) << "slot 1's rows";
    EXPECT_TRUE(PassCase("Anim"));
    m_goblin->SM_SetIdleState(false);
    EXPECT_FALSE(PassCase("Anim")) << "released when the character leaves the state";

    EXPECT_TRUE(RunCase("Anim"));
    m_manager.MarkForDeletion(m_goblin);
    Frames(10);
    EXPECT_FALSE(PassCase("Anim")) << "released when the character is gone";
}

}  // namespace
