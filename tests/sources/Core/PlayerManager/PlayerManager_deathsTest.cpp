// Deaths and revives in an online game (the frame time is the application's): who counts as
// dead, a cut scene stopping a dead player's countdown, and, in a room the device hosts on a
// network namespace's loopback with two local players, a lone death that counts down 15 s and
// revives, and the everybody-dead sequence that runs its steps to a common revive after its
// pause.
#include "Core/Application/Application.h"
#include "Core/InputManager/InputManager.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptCmdCutScene.h"
#include "Utils/Singleton.h"
#include "support/CharacterWorld.h"
#include "support/HostChecks.h"

#include "Netlink/CMatching.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace
{

constexpr std::uint32_t FRAME_MS = 1000;

class PlayerManagerDeathsTest : public CharacterWorld
{
protected:
    PlayerManagerDeathsTest()
    {
        GetOnline()->SetIsOnlineGame(true);
        App().m_dt = FRAME_MS;
        m_hero = MakeLocalHero();
        m_players.m_numCreatedCharacters = 1;
        m_players.m_charactersEnabled = true;
    }
    ~PlayerManagerDeathsTest() override
    {
        GetOnline()->SetIsOnlineGame(false);
        App().m_dt = 0;
    }

    PlayerInfo& Local() { return m_players.GetLocalPlayer(0, false); }

    Character* m_hero = nullptr;
};

TEST_F(PlayerManagerDeathsTest, EverybodyCountsAsDeadOnlyWithACharacterDeadOrCountingDown)
{
    Character* other = MakeCharacter("other", "Goblin");
    PlayerInfo& second = AddLocalPlayer(m_players, other);
    const struct
    {
        bool heroDead;
        int heroTimer;
        bool otherDead;
        int otherTimer;
        bool otherHasCharacter;
        bool allDead;
    } cases[] = {
        {true, -1, true, -1, true, true},    {true, -1, false, -1, true, false},
        {true, -1, false, 3000, true, true}, {false, 0, false, 0, true, true},
        {true, -1, true, -1, false, false},
    };
    for (const auto& c : cases)
    {
        if (c.heroDead != m_hero->IsDead())
        {
            c.heroDead ? m_hero->Kill(nullptr, true) : m_hero->Revive(nullptr, true);
        }
        if (c.otherDead != other->IsDead())
        {
            c.otherDead ? other->Kill(nullptr, true) : other->Revive(nullptr, true);
        }
        ASSERT_TRUE(Local().m_deathTimer.SetValue(c.heroTimer));
        ASSERT_TRUE(second.m_deathTimer.SetValue(c.otherTimer));
        second.m_character = c.otherHasCharacter ? other : nullptr;
        EXPECT_EQ(m_players.AllPlayersDead(), c.allDead)
            << c.heroDead << c.heroTimer << c.otherDead << c.otherTimer << c.otherHasCharacter;
    }
}

TEST_F(PlayerManagerDeathsTest, AHostChangeWhileTheLevelIsReloadedGoesBackToTheReload)
{
    m_players.m_globalDeathState = PlayerManager::GLOBAL_DEATH_WAIT_LEVEL;
    m_players.OnHostChangedNotification(0);
    EXPECT_EQ(m_players.m_globalDeathState, PlayerManager::GLOBAL_DEATH_BLACK);
    EXPECT_TRUE(m_players.m_hostChangedInLevel);
}

TEST_F(PlayerManagerDeathsTest, ACutSceneStopsADeadLocalPlayersCountdownOnly)
{
    const struct
    {
        bool online;
        bool heroDead;
        int timerAfter;
    } cases[] = {{true, true, -1}, {true, false, 9000}, {false, true, 9000}};
    for (const auto& c : cases)
    {
        GetOnline()->SetIsOnlineGame(c.online);
        if (c.heroDead != m_hero->IsDead())
        {
            c.heroDead ? m_hero->Kill(nullptr, true) : m_hero->Revive(nullptr, true);
        }
        ASSERT_TRUE(Local().m_deathTimer.SetValue(9000));
        Script_CutSceneCmd(true).Execute(false, -1);
        EXPECT_EQ(Local().m_deathTimer.GetValue(), c.timerAfter) << c.online << c.heroDead;
        Script_CutSceneCmd(false).Execute(false, -1);
    }
    GetOnline()->SetIsOnlineGame(true);
}

/// The device hosts a room of its own on the namespace's loopback, with two local players of
/// two gamepads, so that the player manager takes its records from the network player manager.
class RoomOfOne
{
public:
    static constexpr int FRAME_MS = 5;

    RoomOfOne()
    {
        InputManager* input = InputManager::GetInstance();
        input->m_numGamepads = 2;
        input->m_gamepad.m_connected = true;
        // The menus choose multiplayer from a game that is not online yet.
        GetOnline()->SetIsOnlineGame(false);
        m_state = OnlineGameState::GetInstance();
        m_state->Init(OnlineGameState::CONNECTION_WIFI);
        m_state->m_currentState = OnlineGameState::STATE_CREATE_ROOM;
    }

    /// One frame of the application's order; the player manager's update when players is set.
    void Frame(PlayerManager* players)
    {
        COnline* online = GetOnline();
        online->ReceivePackets();
        COnlineImpl::Update(static_cast<float>(FRAME_MS));
        m_state->Update();
        if (players != nullptr)
        {
            players->Update();
        }
        online->SendPackets();
        const timespec pause = {0, FRAME_MS * 1000000};
        nanosleep(&pause, nullptr);
    }
    bool RunUntil(PlayerManager* players, const std::function<bool()>& done)
    {
        for (int frame = 0; frame < TIMEOUT_FRAMES; ++frame)
        {
            if (done())
            {
                return true;
            }
            Frame(players);
        }
        return false;
    }

    static constexpr int TIMEOUT_FRAMES = 4000;

    OnlineGameState* m_state = nullptr;
};

/// Makes the room and gives its two local players hero and second.
void EnterRoom(Checks& check, RoomOfOne& room, PlayerManager& players, Character& hero,
               Character& second)
{
    check(room.RunUntil(nullptr, [&]
                        { return room.m_state->m_currentState == OnlineGameState::STATE_LOBBY; }),
          "the room is made");
    CMatching* matching = CMatching::Get();
    check(
        GetNetPlayerMgr()->AddPlayer(matching->GetMemberId(), 1) == CNetPlayerManager::ADD_PRESENT,
        "entering the room gave the second gamepad's player a record");
    check(room.RunUntil(&players, [&] { return players.GetNumLocalPlayers(false) == 2; }),
          "both local players come from the network player manager");
    check(PlayerManager::IsNetworkRoster(), "the records are the network's");
    players.GetLocalPlayer(0, false).m_character = &hero;
    players.GetLocalPlayer(1, false).m_character = &second;
    players.m_charactersEnabled = true;
    players.m_numCreatedCharacters = 2;
}

int RunDeathsInARoom(PlayerManager& players, Character& hero, Character& second)
{
    Checks check;
    RoomOfOne room;
    EnterRoom(check, room, players, hero, second);
    check(players.IsLocalPlayerHosting(), "the room's creator hosts");

    // A lone death: 15000 ms on the frame clock, revived on the frame that goes below 0.
    Singleton<Application>::s_inst.m_dt = 1000;
    hero.Kill(nullptr, true);
    room.Frame(&players);
    check(players.m_localDeath, "the countdown runs");
    check(players.GetLocalPlayer(0, false).m_deathTimer.GetValue() == 15000, "from 15000 ms");
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE, "one player lives");
    for (int frame = 0; frame < 15; ++frame)
    {
        room.Frame(&players);
    }
    check(hero.IsDead() && players.GetLocalPlayer(0, false).m_deathTimer.GetValue() == 0,
          "still dead at 0 ms");
    room.Frame(&players);
    check(!hero.IsDead(), "revived after 15 s");
    check(players.GetLocalPlayer(0, false).m_deathTimer.GetValue() == -1, "no countdown left");
    check(!players.m_localDeath, "the lone death is over");

    // Everybody dead: fade, black screen, reload, the pause, all revive together.
    hero.Kill(nullptr, true);
    second.Kill(nullptr, true);
    room.Frame(&players);
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_FADING, "fading to black");
    room.Frame(&players);
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_FADING,
          "waits for the black screen");
    players.OnScreenBlack();
    int frames = 0;
    while (second.IsDead() && frames < 20)
    {
        room.Frame(&players);
        ++frames;
    }
    // Reload (to 3), ready (to 4), the pause starts (to 5), two frames of 1000 ms, then below 0.
    check(frames == 6, "the common revive waits out its pause");
    check(!hero.IsDead() && !second.IsDead(), "both revived together");
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE, "the sequence ended");
    return check.Result();
}

/// A client's common death: once the screen is black it lets its level objects go and waits,
/// its quests synchronised, until the host's reloaded objects have all arrived.
int RunClientReloadInARoom(HostingPlayers& players, Character& hero, Character& second)
{
    Checks check;
    RoomOfOne room;
    EnterRoom(check, room, players, hero, second);
    players.m_localHosting = false;
    ObjectManager& objects = *Singleton<Application>::s_inst.m_objectManager;
    objects.SetFullUpdateReceived(true);
    check(hero.m_playerSavegame != nullptr, "the hero has a player save");
    if (hero.m_playerSavegame != nullptr)
    {
        hero.m_playerSavegame->m_questSyncDone = true;
    }
    hero.Kill(nullptr, true);
    second.Kill(nullptr, true);
    room.Frame(&players);
    players.OnScreenBlack();
    room.Frame(&players);
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_WAIT_LEVEL,
          "waits for the level");
    check(!objects.IsFullUpdateReceived(), "the objects from before the death do not count");
    for (int frame = 0; frame < 5; ++frame)
    {
        room.Frame(&players);
    }
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_WAIT_LEVEL,
          "still waiting for the host's objects");
    objects.SetFullUpdateReceived(true);
    room.Frame(&players);
    check(players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_READY, "ready with them");
    return check.Result();
}

TEST_F(PlayerManagerDeathsTest, AClientIsReadyAgainOnlyWithTheHostsReloadedObjects)
{
    Character* second = MakeCharacter("second", "Goblin");
    ExpectHostsSucceeded(
        RunInNetworkNamespace([&] { return RunClientReloadInARoom(m_players, *m_hero, *second); }));
}

TEST_F(PlayerManagerDeathsTest, InARoomALoneDeathCountsDownAndACommonDeathRevivesEverybody)
{
    Character* second = MakeCharacter("second", "Goblin");
    ExpectHostsSucceeded(
        RunInNetworkNamespace([&] { return RunDeathsInARoom(m_players, *m_hero, *second); }));
}

}  // namespace
