#include "Game/Objects/Characters/StateMachine/CharStates.h"

#include "Core/Application/Application.h"
#include "Game/Controllers/v2Controller.h"
#include "GameTestPaths.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"
#include "support/RecordingClips.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using SM = CharStateMachine;

class CharStatesTest : public CharacterWorld
{
protected:
    CharStatesTest() { Singleton<Application>::s_inst.m_dt = FRAME_MS; }
    ~CharStatesTest() override { Singleton<Application>::s_inst.m_dt = 0; }

    static constexpr int FRAME_MS = 100;

    /// Watches character: its clips go through a recording controller.
    void Watch(Character* character) { m_clips[character] = RecordingClips::Attach(*character); }
    /// The state's class name, "none" without one.
    static std::string StateName(const Character* character)
    {
        const SM::StateInfo* info = character->_GetStateInfo(character->SM_GetState());
        return info != nullptr ? info->state->GetName() : "none";
    }
    /// "Name State [clips started since the last look]" of each watched character, in the
    /// order given.
    std::string Look(std::initializer_list<Character*> characters)
    {
        std::string text;
        for (Character* c : characters)
        {
            text += (text.empty() ? "" : "; ") + c->GetName() + " " + StateName(c) + " [";
            std::string clips;
            for (const std::string& entry : m_clips.at(c)->TakeLog())
            {
                clips += (clips.empty() ? "" : ", ") + entry;
            }
            text += clips + "]";
        }
        return text;
    }
    /// The clip that character plays now reaches its end.
    void EndClip(Character* character) { m_clips.at(character)->EndClip(); }

    std::map<Character*, RecordingClips*> m_clips;
};

TEST_F(CharStatesTest, AMonsterLivesDiesAndRespawnsByItsTimersAlone)
{
    const ScopedRowValue respawn(Row("Skeleton"), 11, 30 << 8);  // 30 s
    Character* skeleton = MakeCharacter("skeleton", "Skeleton");
    Watch(skeleton);
    skeleton->m_spawnDelay = {500, 500};
    skeleton->SM_SetPreSpawnState();
    skeleton->SM_SetSpawnState(true, false);
    std::vector<std::string> lives{"0 CSPreSpawn"};
    bool killed = false;
    for (int frame = 1; frame <= 400; ++frame)
    {
        Updates(1);
        const std::string state = StateName(skeleton);
        if (lives.back().substr(lives.back().find(' ') + 1) != state)
        {
            lives.push_back(std::to_string(frame * FRAME_MS) + " " + state);
        }
        if (state == "CSIdle" && !killed)
        {
            // The killing blow, the one outside request.
            killed = true;
            skeleton->m_isDead = true;
            skeleton->SM_SetDeadState(false, nullptr, false);
            lives.push_back(std::to_string(frame * FRAME_MS) + " " + StateName(skeleton));
        }
        // Every clip lasts one frame.
        if (!m_clips.at(skeleton)->TakeLog().empty())
        {
            EndClip(skeleton);
        }
    }
    EXPECT_EQ(lives, (std::vector<std::string>{"0 CSPreSpawn", "500 CSSpawn", "600 CSIdle",
                                               "600 CSDead", "2700 CSDespawn", "2800 CSLimbus",
                                               "32800 CSSpawn", "32900 CSIdle"}));
    EXPECT_FALSE(skeleton->IsDead()) << "revived on leaving limbus";
    EXPECT_TRUE(skeleton->IsVisible());
}

/// Running timers of character that last ms.
int TimersOf(const Character* character, std::uint32_t ms)
{
    const auto* timers = static_cast<const CharTimers*>(character);
    int count = 0;
    for (std::uint32_t id = 0; id < timers->GetSlotCount(); ++id)
    {
        std::uint32_t elapsed = 0;
        std::uint32_t duration = 0;
        count += timers->TMR_TimeLeft(id, elapsed, duration) && duration == ms ? 1 : 0;
    }
    return count;
}

TEST_F(CharStatesTest, OnlyAnOfflineOrHostingDeviceTimesARespawnInLimbus)
{
    const ScopedRowValue respawn(Row("Skeleton"), 11, 30 << 8);  // 30 s
    struct Case
    {
        const char* name;
        bool online;
        bool hosting;
        bool timed;
    };
    const Case cases[] = {
        {"offline", false, false, true},
        {"online host", true, true, true},
        {"online client", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* skeleton = MakeCharacter(c.name, "Skeleton");
        m_players.m_localHosting = c.hosting;
        GetOnline()->m_isOnlineGame = c.online;
        skeleton->SM_SetLimbusState(true);
        GetOnline()->m_isOnlineGame = false;
        EXPECT_TRUE(skeleton->SM_IsInLimbus());
        EXPECT_EQ(TimersOf(skeleton, 30000), c.timed ? 1 : 0);
    }
}

TEST_F(CharStatesTest, ADespawnDeletesWhatCannotComeBackAndOnlineDropsThePendingSend)
{
    const ScopedRowValue noRespawn(Row("Goblin"), 11, 0);
    Character* watcher = MakeCharacter("watcher", "Goblin");
    m_players.GetLocalPlayer(0, false).m_character = watcher;
    struct Case
    {
        const char* name;
        std::int32_t ai;
        bool spawned;
        bool online;
        /// Dropped as the local player's object of interest; marked for deletion.
        bool forgotten;
        bool deleted;
    };
    const Case cases[] = {
        {"monster", SampleAI::MELEE, true, false, true, true},
        {"monster_online", SampleAI::MELEE, true, true, true, true},
        {"monster_placed", SampleAI::MELEE, false, true, true, false},
        {"PlayerCharacter_7", SampleAI::UNDECIDED, true, false, true, true},
        {"PlayerCharacter_8", SampleAI::UNDECIDED, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* dying = MakeOfAI(c.name, c.ai);
        ASSERT_EQ(dying->IsPlayer(), c.ai == SampleAI::UNDECIDED);
        dying->m_isSpawned = c.spawned;
        watcher->m_objectOfInterest = dying->GetHandle();
        dying->m_needsSending = true;
        GetOnline()->m_isOnlineGame = c.online;
        dying->_SetState(SM::STATE_DESPAWN, -1, nullptr);
        dying->_SetState(SM::STATE_LIMBUS, -1, nullptr);
        GetOnline()->m_isOnlineGame = false;
        EXPECT_EQ(watcher->GetObjectOfInterest() == nullptr, c.forgotten);
        EXPECT_EQ(dying->IsMarkedForDeletion(), c.deleted);
        EXPECT_EQ(dying->m_needsSending, !c.online) << "online the replication mark is cleared";
    }
}

TEST_F(CharStatesTest, AnInterruptedReviverLeavesItsTargetDead)
{
    Character* knight = MakeCharacter("knight", "KnightPlayerBase");
    Character* mage = MakeCharacter("mage", "MagePlayerBase");
    Watch(knight);
    Watch(mage);
    mage->SM_SetIdleState(false);
    knight->m_isDead = true;
    knight->SM_SetDeadState(false, nullptr, true);
    EXPECT_NE(knight->SM_GetCurrentStateFlags() & SM::FLAG_INTERACTIVE, 0u) << "a dead player";

    mage->AI_SetTarget(knight, false);
    mage->SM_SetInteractState(SM::INTERACTION_REVIVE, false, knight, false);
    EXPECT_EQ(Look({mage, knight}),
              "mage CSReviving [play idle_staff, play revive]; knight CSDead [play death]");
    EXPECT_EQ(mage->AI_GetTarget(), nullptr) << "the target became the revive target";
    mage->SM_SetInjureState(nullptr, false);
    EXPECT_EQ(Look({mage, knight}), "mage CSInjured [play hit]; knight CSDead []");

    mage->AI_SetTarget(knight, false);
    mage->SM_SetInteractState(SM::INTERACTION_REVIVE, false, knight, true);
    EndClip(mage);
    Updates(1);
    EXPECT_EQ(Look({mage, knight}),
              "mage CSIdle [play revive, play idle_staff]; knight CSRevived [play revive]");
    EXPECT_TRUE(knight->IsDead()) << "alive once it stood up";
    EndClip(knight);
    Updates(1);
    EXPECT_EQ(Look({knight}), "knight CSIdle [play idle]");
    EXPECT_FALSE(knight->IsDead());
    EXPECT_FALSE(knight->GetController()->IsBlocked());
}

TEST_F(CharStatesTest, TwoPlayersStandingCloseWalkApartByThreeQuartersOfTheOverlap)
{
    Character* knight = MakeCharacter("knight", "KnightPlayerBase");
    Character* mage = MakeCharacter("mage", "MagePlayerBase");
    Character* goblin = MakeCharacter("goblin", "Goblin");
    knight->SetPosition({0, 0, 0}, true);
    mage->SetPosition({100, 0, 0}, true);
    goblin->SetPosition({50, 50, 0}, true);
    m_players.AddPlayer(knight);
    m_players.AddPlayer(mage);
    for (Character* c : {knight, mage, goblin})
    {
        c->SM_SetIdleState(false);
    }
    Updates(14);
    EXPECT_FALSE(knight->m_pfObject.HasPath()) << "not yet 1500 ms";
    Updates(1);
    EXPECT_NEAR(knight->m_pfObject.GetGoal().x, -37.5f, 1e-3f);
    EXPECT_NEAR(mage->m_pfObject.GetGoal().x, 137.5f, 1e-3f);
    EXPECT_FALSE(goblin->m_pfObject.HasPath()) << "only players make room";
}

TEST_F(CharStatesTest, AStandingPlayerSentOnWalksThoughAnotherStandsCloseAndOnlineNoneMakesRoom)
{
    struct Case
    {
        const char* name;
        bool online;
        /// How far the mage stands beside the knight.
        float apart;
        /// Whether the knight first walks off to make room.
        bool makesRoom;
    };
    const Case cases[] = {
        {"offline, well within reach", false, 100.0f, true},
        // Room a hair's breadth short: the step to make it is too short to walk.
        {"offline, a hair within reach", false, 149.9f, false},
        {"online, well within reach", true, 100.0f, false},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each pair stands far from the others.
        x += 5000.0f;
        Character* knight = MakeCharacter("knight", "KnightPlayerBase");
        Character* mage = MakeCharacter("mage", "MagePlayerBase");
        knight->SetPosition({x, 0, 0}, true);
        mage->SetPosition({x + c.apart, 0, 0}, true);
        m_players.AddPlayer(knight);
        m_players.AddPlayer(mage);
        knight->SM_SetIdleState(false);
        mage->SM_SetIdleState(false);
        GetOnline()->m_isOnlineGame = c.online;
        Updates(15);
        EXPECT_EQ(knight->m_pfObject.HasPath() && knight->m_pfObject.GetGoal().x < x - 1.0f,
                  c.makesRoom);
        // Sent on while it stands (a tap on the floor): the walk is the player's, not the
        // room making's.
        const Point3D<float> goal(x, 1000, 0);
        knight->GetController()->Cmd_MoveTo(goal);
        Updates(2);
        GetOnline()->m_isOnlineGame = false;
        EXPECT_EQ(StateName(knight), "CSMove") << "the knight walks where it was sent";
        EXPECT_EQ(knight->GetDestination().y, goal.y);
    }
}

TEST_F(CharStatesTest, AHeroAndAMonsterOfALevelWalkAttackAreHitDieAndRevive)
{
    TiXmlDocument document(
        (std::string(SAMPLE_BUNDLE_DIR) + "/data/scene/character_gallery.xml").c_str());
    ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
         element != nullptr; element = element->NextSiblingElement())
    {
        ASSERT_EQ(m_manager.LoadFromXML(element, nullptr, {}, -1), ObjectManager::XmlLoad::LOADED);
    }
    InitLevel();
    std::map<std::string, Character*> byName;
    for (Character* c : m_manager.GetCharacters())
    {
        byName[c->GetName()] = c;
        Watch(c);
        c->InitFinal();
    }
    Character* knight = byName.at("Hero_Knight");
    Character* mage = byName.at("Hero_Mage");
    Character* goblin = byName.at("Goblin_Camp");
    EXPECT_EQ(StateName(byName.at("Skeleton_Crypt")), "CSPreSpawn");
    EXPECT_EQ(StateName(byName.at("Spider_Nest")), "CSPreSpawn") << "from limbus";
    EXPECT_FALSE(byName.at("Spider_Nest")->IsVisible()) << "ai_state_visible false";

    std::vector<std::string> story;
    const auto look = [&](const char* what) {
        story.push_back(std::string(what) + ": " + Look({knight, goblin, mage}));
    };
    look("placed");
    knight->GetController()->Cmd_HeadTowards({1, 0, 0});
    Updates(2);
    look("walks");
    knight->GetController()->Cmd_HeadTowards({0, 0, 0});
    Updates(1);
    look("stops");
    knight->AI_SetTarget(goblin, false);
    knight->SM_SetAttackState(goblin, false);
    goblin->SM_SetInjureState(static_cast<GameObject*>(knight), false);
    look("attacks, hit");
    EndClip(knight);
    EndClip(goblin);
    Updates(1);
    look("recover");
    goblin->m_isDead = true;
    goblin->SM_SetDeadState(false, static_cast<GameObject*>(knight), false);
    EndClip(goblin);
    Updates(21);
    look("goblin dies");
    EndClip(goblin);
    Updates(1);
    look("goblin despawns");
    knight->m_isDead = true;
    knight->SM_SetDeadState(false, nullptr, false);
    EndClip(knight);
    Updates(30);
    look("knight dies");
    mage->AI_SetTarget(knight, false);
    mage->SM_SetInteractState(SM::INTERACTION_REVIVE, false, knight, false);
    EndClip(mage);
    Updates(1);
    look("mage revives knight");
    EndClip(knight);
    Updates(1);
    look("knight stands");
    const std::vector<std::string> expected = {
        "placed: Hero_Knight CSIdle [play idle]; Goblin_Camp CSIdle [play idle]; "
        "Hero_Mage CSIdle [play idle_staff]",
        "walks: Hero_Knight CSMove [play walk]; Goblin_Camp CSIdle []; Hero_Mage CSIdle []",
        "stops: Hero_Knight CSIdle [play idle]; Goblin_Camp CSIdle []; Hero_Mage CSIdle []",
        "attacks, hit: Hero_Knight CSAttack [play attack]; Goblin_Camp CSInjured [play hit]; "
        "Hero_Mage CSIdle []",
        "recover: Hero_Knight CSIdle [play idle]; Goblin_Camp CSIdle [play idle]; "
        "Hero_Mage CSIdle []",
        "goblin dies: Hero_Knight CSIdle []; Goblin_Camp CSDespawn [play death, play death]; "
        "Hero_Mage CSIdle []",
        "goblin despawns: Hero_Knight CSIdle []; Goblin_Camp CSLimbus [purge]; Hero_Mage CSIdle []",
        "knight dies: Hero_Knight CSDead [play death]; Goblin_Camp CSLimbus []; "
        "Hero_Mage CSIdle []",
        "mage revives knight: Hero_Knight CSRevived [play revive]; Goblin_Camp CSLimbus []; "
        "Hero_Mage CSIdle [play revive, play idle_staff]",
        "knight stands: Hero_Knight CSIdle [play idle]; Goblin_Camp CSLimbus []; "
        "Hero_Mage CSIdle []",
    };
    EXPECT_EQ(story, expected);
    EXPECT_FALSE(knight->IsDead());
    EXPECT_FALSE(goblin->IsVisible()) << "waiting in limbus for its respawn";
}

}  // namespace
