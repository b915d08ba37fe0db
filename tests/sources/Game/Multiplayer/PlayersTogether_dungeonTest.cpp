// Two players in the sample crypt, each game a whole process of its own (real GL context, the
// sample bundle, its own save folder) on a device of a network the test makes: two network
// namespaces on a bridge, each device's link its Wi-Fi. The host chooses the local network,
// creates a room and starts the crypt; the guest finds the room, joins and follows into the
// crypt with the host's seed. Then: the guest's hero appears on the host where the guest moved
// it; the host's hero walks through its controller to a monster and kills it, and on the guest
// the monster dies with the host's hero beside it; the guest's lone death counts down and
// revives it beside the host; when both die, both fade out, the host reloads the checkpoint and
// both stand again. While the host's hero fights, each device's link counts the
// bytes it sends (the benchmark of bytes per second per member). In a second run the guest joins
// while the host already plays the crypt, arrives beside the host's hero, and plays on as its
// own host when the host leaves for the main menu, driving what the host drove. A device ends at
// its first failed check, and the test then hangs up on the other one, so that one failure ends the
// run with its reason.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Items/ItemObject.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/StreamBuffer.h"
#include "support/BridgeHosts.h"
#include "support/DeviceLines.h"
#include "support/HostChecks.h"
#include "support/ItemDrops.h"
#include "support/LevelGame.h"
#include "support/NetNamespace.h"
#include "support/SaveFolder.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int MAX_FRAMES = 3000;
/// Wall time a wait for what the other device does lasts at least (and MAX_FRAMES frames).
constexpr std::uint64_t WAIT_MS = 200000;
/// The game frames the fight of the benchmark lasts.
constexpr int FIGHT_FRAMES = 300;
/// Where the guest moves its hero, from where the host's hero stands.
const Point3D<float> GUEST_OFFSET(150.0f, 0.0f, 0.0f);

/// One device: the whole game on its link's Wi-Fi, with its checks and the pipe of the test's
/// commands.
class DungeonDevice : public LevelGame
{
public:
    DungeonDevice(const char* wifi, Checks& check, int fromParent)
        : LevelGame(true, nullptr, Network(wifi)), m_check(check), m_fromParent(fromParent)
    {
    }
    void TestBody() override {}
    using LevelGame::Frame;
    using LevelGame::FRAME_MS;
    using LevelGame::StartToFirstMenu;

    /// Runs game frames until done holds; whether it holds. It gives up only once MAX_FRAMES
    /// frames have run and WAIT_MS of wall time has passed: a wait on the other game lasts as
    /// long as that game, starved of the processor, needs, however fast this one's frames run.
    bool RunUntil(const std::function<bool()>& done)
    {
        const std::uint64_t deadlineUs = m_steady.nowUs() + WAIT_MS * 1000;
        for (int frame = 0;; ++frame)
        {
            EndIfOver();
            if (done())
            {
                return true;
            }
            if (frame >= MAX_FRAMES && m_steady.nowUs() >= deadlineUs)
            {
                return false;
            }
            Frame();
        }
    }
    /// Ends this device's process, with the result of its checks, once the run is over for it:
    /// at the first wait after a check of its own failed (what it printed since is kept), or once
    /// the test hung up on it because the other device ended. No wait outlives the other device.
    void EndIfOver()
    {
        if (m_check.Result() == 0 && !ParentHungUp(m_fromParent))
        {
            return;
        }
        m_check(false, "the other device plays on");
        std::fflush(nullptr);
        _exit(m_check.Result());
    }
    /// From the first menu: the local network, the session starting in state.
    static OnlineGameState* ChooseLocalNetwork(int state)
    {
        OnlineGameState* session = OnlineGameState::GetInstance();
        session->Init(OnlineGameState::CONNECTION_WIFI);
        session->m_currentState = state;
        return session;
    }
    static PlayerManager& Players() { return *App().m_playerManager; }
    static Character* Hero() { return LocalPlayerCharacter(App().m_playerManager, true); }
    /// The crypt runs: loaded, at its last step, with the local hero in it.
    static bool InCrypt()
    {
        const Level* level = App().GetCurrentLevel();
        return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE &&
               level->m_isLoaded && Hero() != nullptr;
    }
    static Character* Named(const std::string& name)
    {
        for (Character* character : ObjectManager::GetInstance()->GetCharacters())
        {
            if (character->GetName() == name)
            {
                return character;
            }
        }
        return nullptr;
    }
    /// The living replicated monster nearest to position; null when none.
    static Character* NearestMonster(const Point3D<float>& position)
    {
        Character* nearest = nullptr;
        float best = 0.0f;
        for (Character* character : ObjectManager::GetInstance()->GetCharacters())
        {
            const Point3D<float> off = character->GetPosition() - position;
            const float distance = std::hypot(off.x, off.y);
            if (character->IsMonster() && !character->IsDead() && character->m_networkId > 0 &&
                (nearest == nullptr || distance < best))
            {
                nearest = character;
                best = distance;
            }
        }
        return nearest;
    }
    /// "quests <bytes> <digest>" of the hero's packed online quest record: equal on two
    /// devices when one holds the other's quests.
    static std::string QuestRecord()
    {
        StreamBuffer packed;
        Hero()->m_playerSavegame->SG_GetQuestSG().PackQuests(PlayerSavegame::m_difficultyLevel,
                                                             &packed);
        std::vector<std::uint8_t> bytes(packed.size());
        packed.seek(0);
        static_cast<void>(packed.peek(bytes.data(), packed.size()));
        std::uint32_t digest = 2166136261u;
        for (const std::uint8_t byte : bytes)
        {
            digest = (digest ^ byte) * 16777619u;
        }
        return "quests " + std::to_string(bytes.size()) + " " + std::to_string(digest);
    }
    /// The bytes the link of this process's network namespace has sent so far; -1 unknown.
    static long long SentBytes(const char* link)
    {
        std::ifstream devices("/proc/self/net/dev");
        const std::string name = std::string(link) + ":";
        std::string word;
        while (devices >> word)
        {
            if (word != name)
            {
                continue;
            }
            // Eight received counters, then the bytes sent.
            long long value = -1;
            for (int field = 0; field < 9 && devices >> value; ++field)
            {
            }
            return value;
        }
        return -1;
    }

    testing_support::SaveFolder m_saves;

private:
    Checks& m_check;
    const int m_fromParent;

    static NetworkSettings Network(const char* wifi)
    {
        NetworkSettings network;
        network.wifiInterface = wifi;
        return network;
    }
};

void SendLine(int pipe, const std::string& line)
{
    const std::string text = line + "\n";
    static_cast<void>(write(pipe, text.data(), text.size()));
}

/// A line from the pipe within timeoutMs (without its end); empty when none came.
std::string ReadLine(int pipe, int timeoutMs)
{
    std::string line;
    char c = 0;
    pollfd input{pipe, POLLIN, 0};
    while (poll(&input, 1, timeoutMs) > 0 && read(pipe, &c, 1) == 1 && c != '\n')
    {
        line += c;
    }
    return line;
}

/// A line from the pipe read between game frames, which keep the session going meanwhile
/// (eachFrame runs before each). It waits as long as the other device needs to send it: that
/// device's own waits are bounded, and a device that fails ends, which ends this one.
std::string AwaitLine(
    DungeonDevice& game, int pipe, const std::function<void()>& eachFrame = [] {})
{
    for (;;)
    {
        game.EndIfOver();
        pollfd input{pipe, POLLIN, 0};
        if (poll(&input, 1, 0) > 0)
        {
            return ReadLine(pipe, 1000);
        }
        eachFrame();
        game.Frame();
    }
}

/// Keeps the game going until the parent says "end" (or hangs up).
void PlayOnUntilEnd(DungeonDevice& game, int fromParent)
{
    while (ReadLine(fromParent, 0) != "end")
    {
        game.EndIfOver();
        game.Frame();
    }
}

/// Keeps hero alive against the crypt's monsters while the other device plays alone.
void Unhurt(Character* hero)
{
    hero->PROPS_Set(PROP_HP, hero->PROPS_Get(PROP_MAX_HP));
}

/// The hero walks toward the monster, sent by its own controller as the player's input would,
/// until it stands within reach of a blow of the monster where it now is (woken, it comes to meet
/// the hero), and stops there; whether it came there. A blow the hero takes ends its walk, so,
/// like the player, the test sends it on whenever it stands short. Stopping at the end drops the
/// path: a hero still on its way keeps that path when sent within 200 units of its goal, and
/// would end there, short of the next monster.
bool WalkTo(DungeonDevice& game, Character* hero, const Character& monster)
{
    const Point3D<float> point = monster.GetPosition();
    constexpr float REACH = 150.0f;
    v2Controller* controller = hero->GetController();
    if (controller == nullptr)
    {
        return false;
    }
    controller->Cmd_MoveTo(point);
    const bool came = game.RunUntil(
        [&]
        {
            Unhurt(hero);
            const Point3D<float> off = monster.GetPosition() - hero->GetPosition();
            if (std::hypot(off.x, off.y) < REACH)
            {
                return true;
            }
            if (hero->SM_GetState() == CharStateMachine::STATE_IDLE)
            {
                controller->Cmd_MoveTo(monster.GetPosition());
            }
            return false;
        });
    if (came)
    {
        controller->Cmd_Stop();
    }
    else
    {
        const Level* level = App().GetCurrentLevel();
        const GameObject* followed =
            level != nullptr && level->m_camera != nullptr ? level->m_camera->GetTarget() : nullptr;
        std::fprintf(
            stderr,
            "the hero stays at %.0f %.0f in state %d for %d ms (driven by member %d, "
            "remote %d, controller blocked %d, commands pass %d, path %d to %.0f %.0f, heading %d, "
            "moving %d, updating %d, enabled %d, camera on it %d), short of %s's place "
            "%.0f %.0f (now at %.0f %.0f, state %d for %d ms, dead %d, driven by member %d)\n",
            hero->GetPosition().x, hero->GetPosition().y, hero->SM_GetState(),
            hero->SM_GetTimeInState(), hero->m_senderPeer, hero->IsRemotelyUpdated(),
            controller->IsBlocked(), controller->PassesCommandGate(), hero->m_pfObject.HasPath(),
            hero->m_pfObject.GetGoal().x, hero->m_pfObject.GetGoal().y, hero->IsHeadingValid(),
            hero->IsMoving(), hero->IsUpdating(), hero->IsEnabled(), followed == hero,
            monster.GetName().c_str(), point.x, point.y, monster.GetPosition().x,
            monster.GetPosition().y, monster.SM_GetState(), monster.SM_GetTimeInState(),
            monster.IsDead(), monster.m_senderPeer);
    }
    return came;
}

/// The bytes the link sent over fightFrames frames in which fight runs before each, as one line:
/// "bytes <count> <wall ms> <frames>".
std::string MeasureSending(DungeonDevice& game, const char* link,
                           const std::function<void()>& fight)
{
    const long long before = DungeonDevice::SentBytes(link);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < FIGHT_FRAMES; ++frame)
    {
        fight();
        game.Frame();
    }
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    return "bytes " + std::to_string(DungeonDevice::SentBytes(link) - before) + " " +
           std::to_string(wallMs) + " " + std::to_string(FIGHT_FRAMES);
}

/// Everybody dead: the hero dies, the fade menu's native reports the black screen once the fade
/// starts, and the hero stands again once the common revive is over; "revived" to the parent.
/// Then plays on until the parent ends the run.
void DieTogetherAndPlayOn(Checks& check, DungeonDevice& game, int toParent, int fromParent)
{
    PlayerManager& players = DungeonDevice::Players();
    Character* hero = DungeonDevice::Hero();
    check(AwaitLine(game, fromParent, [hero] { Unhurt(hero); }) == "die", "everybody dies now");
    hero->Kill(nullptr, true);
    check(game.RunUntil(
              [&] { return players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_FADING; }),
          "everybody dead: the screen fades");
    players.OnScreenBlack();
    check(game.RunUntil(
              [&] {
                  return !hero->IsDead() &&
                         players.m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE;
              }),
          "the checkpoint is reloaded and everybody stands again");
    if (hero->IsDead())
    {
        const PlayerSavegame* save = hero->m_playerSavegame;
        std::fprintf(stderr, "common death state %d, quests synced %d, pending %d\n",
                     players.m_globalDeathState, save != nullptr && save->m_questSyncDone,
                     players.m_questSyncPending);
    }
    SendLine(toParent, "revived");
    PlayOnUntilEnd(game, fromParent);
}

/// The host's road into the crypt: its first menu, its room's lobby, the start once members
/// devices are in the room, the crypt; then "seed <seed>" to the parent. Whether it plays there
/// (each step needs the one before, so the road ends at the first that fails).
bool HostTheCrypt(Checks& check, DungeonDevice& game, std::size_t members, int toParent)
{
    if (!check(game.StartToFirstMenu(), "the game reaches its first menu"))
    {
        return false;
    }
    OnlineGameState* state = DungeonDevice::ChooseLocalNetwork(OnlineGameState::STATE_CREATE_ROOM);
    if (!check(game.RunUntil([&] { return state->m_currentState == OnlineGameState::STATE_LOBBY; }),
               "the host is in its room's lobby") ||
        !check(game.RunUntil([&] { return CMatching::Get()->GetMemberIdList().size() == members; }),
               "the room holds its members"))
    {
        return false;
    }
    // The start native, then the level load that tells every device.
    state->m_currentState = OnlineGameState::STATE_IN_GAME;
    state->m_gameStarted = true;
    App().LoadLevel("dungeon_crypt.mlx", 0, 0, false, true, 0, false, 0, 0);
    if (!check(game.RunUntil(DungeonDevice::InCrypt), "the host plays the crypt"))
    {
        return false;
    }
    DungeonDevice::Hero()->SG_SetPlayerName("Hostess");
    SendLine(toParent, "seed " + std::to_string(GSLevel::s_lastLoad.seed));
    return true;
}

/// The guest's road from the first menu: the host's room found and joined, the host's start
/// (or, in a running level, the host's answer to the join) brings it into the crypt, where the
/// host's set-up, quests and objects make it ready; "seed <seed>" to the parent on arrival.
/// Whether it came there ready; the road ends at the first step that fails.
bool FollowIntoTheCrypt(Checks& check, DungeonDevice& game, int toParent)
{
    OnlineGameState* state = DungeonDevice::ChooseLocalNetwork(OnlineGameState::STATE_SEARCH_ROOM);
    if (!check(game.RunUntil([&] { return !state->m_roomList.empty(); }),
               "the host's room is listed"))
    {
        return false;
    }
    state->m_param = 0;
    state->m_currentState = OnlineGameState::STATE_JOIN_ROOM;
    if (!check(game.RunUntil([] { return CMatching::Get()->IsInRoom(); }), "the guest joined"))
    {
        return false;
    }
    if (!check(game.RunUntil(DungeonDevice::InCrypt),
               "the host's start brings the guest to the crypt"))
    {
        const Level* level = App().GetCurrentLevel();
        std::fprintf(stderr,
                     "guest: level %s at step %d (loaded %d), own hero %d, own player in the "
                     "room %d, a start waiting %d\n",
                     level != nullptr ? level->m_name.c_str() : "none",
                     level != nullptr ? level->m_loadStep : -1,
                     level != nullptr && level->m_isLoaded, DungeonDevice::Hero() != nullptr,
                     GetNetPlayerMgr()->GetLocalPlayer(0)->IsActive(),
                     CMessaging::Get()->IsMessageReceived("CMsgStartGame"));
        return false;
    }
    DungeonDevice::Hero()->SG_SetPlayerName("Guest");
    SendLine(toParent, "seed " + std::to_string(GSLevel::s_lastLoad.seed));
    PlayerManager& players = DungeonDevice::Players();
    return check(game.RunUntil([&] { return players.m_initialSetupReceived; }),
                 "the host's set-up arrives") &&
           check(game.RunUntil(
                     [&] { return players.GetLocalPlayer(0, false).m_readyToRoll.GetValue(); }),
                 "with the host's quests and objects the guest is ready to play");
}

int RunHost(int toParent, int fromParent)
{
    Checks check;
    DungeonDevice game("eth1", check, fromParent);
    if (!HostTheCrypt(check, game, 2, toParent))
    {
        return check.Result();
    }

    // The guest's hero appears on the host where the guest moved it.
    Character* hero = DungeonDevice::Hero();
    const Point3D<float> meeting = hero->GetPosition() + GUEST_OFFSET;
    SendLine(toParent, "meet " + std::to_string(meeting.x) + " " + std::to_string(meeting.y) + " " +
                           std::to_string(meeting.z));
    PlayerManager& players = DungeonDevice::Players();
    const auto guestThere = [&]
    {
        const Character* guest = players.GetRemotePlayer(0, true).m_character;
        if (guest == nullptr || !guest->IsVisible())
        {
            return false;
        }
        const Point3D<float> off = guest->GetPosition() - meeting;
        return std::hypot(off.x, off.y) < 30.0f;
    };
    check(game.RunUntil(guestThere), "the guest's hero stands on the host where the guest put it");
    const Character* guest = players.GetRemotePlayer(0, true).m_character;
    check(guest != nullptr && guest->GetName().rfind("PlayerCharacter_", 0) == 0,
          "it is the guest player's character");
    check(game.RunUntil([&]
                        { return players.GetRemotePlayer(0, false).m_name.GetValue() == "Guest"; }),
          "with the guest's name");
    check(guest != nullptr &&
              guest->SG_GetPlayerClass() == players.GetRemotePlayer(0, false).m_class.GetValue(),
          "and class");

    // A monster the host kills dies on both.
    Character* victim = DungeonDevice::NearestMonster(hero->GetPosition());
    check(victim != nullptr, "the crypt has a living monster");
    if (victim != nullptr)
    {
        // The host's hero walks up to it first, through its controller, so that it is awake in
        // the hero's room.
        check(WalkTo(game, hero, *victim), "the host's hero walks to the monster");
        std::printf("the host kills %s (network id %d, %.0f from its hero)\n",
                    victim->GetName().c_str(), victim->m_networkId,
                    std::hypot(victim->GetPosition().x - hero->GetPosition().x,
                               victim->GetPosition().y - hero->GetPosition().y));
        victim->Kill(hero, false);
        SendLine(toParent, "killed " + victim->GetName());
    }
    check(AwaitLine(game, fromParent, [hero] { Unhurt(hero); }) == "dead", "the guest saw it die");

    // The benchmark: the host's hero fights the next monster.
    Character* foe = DungeonDevice::NearestMonster(hero->GetPosition());
    check(foe != nullptr, "a second monster to fight");
    if (foe != nullptr)
    {
        check(WalkTo(game, hero, *foe), "the host's hero walks to the next one");
    }
    SendLine(toParent, "fight");
    SendLine(toParent, MeasureSending(game, "eth1",
                                      [&]
                                      {
                                          // The host's hero outlives the fight.
                                          Unhurt(hero);
                                          if (v2Controller* controller = hero->GetController())
                                          {
                                              controller->Cmd_Attack(nullptr);
                                          }
                                      }));
    DieTogetherAndPlayOn(check, game, toParent, fromParent);
    return check.Result();
}

int RunGuest(int toParent, int fromParent)
{
    Checks check;
    DungeonDevice game("eth2", check, fromParent);
    if (!check(game.StartToFirstMenu(), "the game reaches its first menu") ||
        !FollowIntoTheCrypt(check, game, toParent))
    {
        return check.Result();
    }
    PlayerManager& players = DungeonDevice::Players();

    // Moves its hero where the host expects it.
    const std::string meet = AwaitLine(game, fromParent);
    Point3D<float> meeting;
    check(std::sscanf(meet.c_str(), "meet %f %f %f", &meeting.x, &meeting.y, &meeting.z) == 3,
          "the meeting point");
    Character* hero = DungeonDevice::Hero();
    hero->SetPosition(meeting, true);
    const std::string killed = AwaitLine(game, fromParent);
    check(killed.rfind("killed ", 0) == 0, "the host names its kill");
    const std::string victimName = killed.size() > 7 ? killed.substr(7) : std::string();
    check(game.RunUntil(
              [&]
              {
                  const Character* victim = DungeonDevice::Named(victimName);
                  return victim != nullptr && victim->IsDead();
              }),
          "the monster the host killed dies on the guest");
    if (const Character* victim = DungeonDevice::Named(victimName);
        victim != nullptr && !victim->IsDead())
    {
        std::fprintf(stderr, "guest: %s (network id %d) still stands, state %d\n",
                     victimName.c_str(), victim->m_networkId, victim->SM_GetState());
    }
    // The host's hero walked there through its controller: its replicated place follows.
    check(game.RunUntil(
              [&]
              {
                  const Character* walker = players.GetHostingPlayer().m_character;
                  const Character* victim = DungeonDevice::Named(victimName);
                  if (walker == nullptr || victim == nullptr)
                  {
                      return false;
                  }
                  const Point3D<float> off = walker->GetPosition() - victim->GetPosition();
                  return std::hypot(off.x, off.y) < 200.0f;
              }),
          "the host's hero stands by its kill on the guest too");
    // The kill's loot falls on this device for the guest's own hero, which walks over it.
    const auto ownLoot = [hero]
    {
        std::vector<ItemObject*> own;
        for (ItemObject* drop : testing_support::ScopedDropPool::Active())
        {
            if (drop->GetOwner() == hero && drop->GetNumItems() > 0)
            {
                own.push_back(drop);
            }
        }
        return own;
    };
    check(game.RunUntil([&] { return !ownLoot().empty(); }),
          "the kill's loot falls for the guest's hero");
    // A drop flies to its spot first; walking over where it was misses it.
    check(game.RunUntil(
              [&]
              {
                  const std::vector<ItemObject*> own = ownLoot();
                  return std::all_of(own.begin(), own.end(),
                                     [](const ItemObject* drop)
                                     { return drop->IsAtDestination(); });
              }),
          "the loot lands");
    const int carried = hero->GetNumItems() + static_cast<int>(hero->GetGold());
    for (ItemObject* drop : ownLoot())
    {
        const Point3D<float> start = hero->GetPosition();
        check(testing_support::WalkOver(
                  *hero, drop->GetPosition(),
                  [&]
                  {
                      Unhurt(hero);
                      game.Frame();
                  },
                  [drop] { return drop->GetNumItems() == 0; }),
              "the guest's hero picks its loot up");
        if (drop->GetNumItems() > 0)
        {
            std::fprintf(stderr,
                         "guest: a drop at %.0f %.0f (landed %d) stays; hero at %.0f %.0f, walked "
                         "from %.0f %.0f\n",
                         drop->GetPosition().x, drop->GetPosition().y, drop->IsAtDestination(),
                         hero->GetPosition().x, hero->GetPosition().y, start.x, start.y);
        }
    }
    check(hero->GetNumItems() + static_cast<int>(hero->GetGold()) > carried,
          "the loot is the guest's");
    SendLine(toParent, "dead");

    check(AwaitLine(game, fromParent, [hero] { Unhurt(hero); }) == "fight", "the host fights");
    SendLine(toParent, MeasureSending(game, "eth2", [hero] { Unhurt(hero); }));

    // A lone death: 15 s on the game clock, then the hero stands again beside the host.
    hero->Kill(nullptr, true);
    check(game.RunUntil([&] { return players.m_localDeath; }), "the countdown starts");
    check(game.RunUntil([&] { return !hero->IsDead(); }), "the hero revives alone");
    if (hero->IsDead())
    {
        std::fprintf(stderr, "guest: common death state %d, countdown %d ms\n",
                     players.m_globalDeathState,
                     players.GetLocalPlayer(0, false).m_deathTimer.GetValue());
    }
    const Character* host = players.GetHostingPlayer().m_character;
    check(host != nullptr, "the host's hero is in the guest's crypt");
    if (host != nullptr)
    {
        const Point3D<float> off = hero->GetPosition() - host->GetPosition();
        check(std::hypot(off.x, off.y) < 30.0f, "revived where the host stands");
    }
    SendLine(toParent, "alone");
    DieTogetherAndPlayOn(check, game, toParent, fromParent);
    return check.Result();
}

/// The host plays the crypt alone until a guest joins it there; once the guest's hero stands
/// in its crypt, it leaves for the main menu on the parent's word.
int RunLateHost(int toParent, int fromParent)
{
    Checks check;
    DungeonDevice game("eth1", check, fromParent);
    if (!HostTheCrypt(check, game, 1, toParent))
    {
        return check.Result();
    }
    Character* hero = DungeonDevice::Hero();
    // The host's quests move on before the guest arrives (which takes it many frames): the
    // second quest becomes its current one.
    hero->m_playerSavegame->SG_GetQuestSG().SG_SetCurrentQuest(1,
                                                               PlayerSavegame::m_difficultyLevel);
    PlayerManager& players = DungeonDevice::Players();
    check(game.RunUntil(
              [&]
              {
                  Unhurt(hero);
                  const Character* guest = players.GetRemotePlayer(0, true).m_character;
                  return guest != nullptr && guest->IsVisible();
              }),
          "the late guest's hero enters the host's crypt");
    SendLine(toParent, "met");
    SendLine(toParent, DungeonDevice::QuestRecord());
    check(AwaitLine(game, fromParent, [hero] { Unhurt(hero); }) == "leave", "time to leave");
    App().GoToMainMenu(0);
    check(game.RunUntil([] { return !GetOnline()->m_isOnlineGame; }), "the host left the game");
    SendLine(toParent, "left");
    PlayOnUntilEnd(game, fromParent);
    return check.Result();
}

/// The guest waits at its first menu while the host plays, then joins the running crypt,
/// arrives beside the host's hero and, when the host has left, plays on as its own host.
int RunLateGuest(int toParent, int fromParent)
{
    Checks check;
    DungeonDevice game("eth2", check, fromParent);
    if (!check(game.StartToFirstMenu(), "the game reaches its first menu") ||
        !check(AwaitLine(game, fromParent) == "join", "the host plays: time to join") ||
        !FollowIntoTheCrypt(check, game, toParent))
    {
        return check.Result();
    }
    PlayerManager& players = DungeonDevice::Players();
    check(players.m_lateJoin, "the guest knows it joined a running level");
    Character* hero = DungeonDevice::Hero();
    const Character* host = players.GetHostingPlayer().m_character;
    check(host != nullptr && host != hero, "the host's hero is in the guest's crypt");
    if (host != nullptr && hero != nullptr)
    {
        const Point3D<float> off = hero->GetPosition() - host->GetPosition();
        // Beside it: a hero's width and a gap away, never on it nor across the room.
        const float apart = std::hypot(off.x, off.y);
        check(apart > 40.0f && apart < 160.0f, "the host's set-up put the guest beside it");
    }
    SendLine(toParent, "joined");
    SendLine(toParent, DungeonDevice::QuestRecord());
    check(AwaitLine(game, fromParent, [hero] { Unhurt(hero); }) == "gone", "the host left");
    check(game.RunUntil(
              [&]
              {
                  Unhurt(hero);
                  return players.IsLocalPlayerHosting() && players.GetNumPlayers() == 1;
              }),
          "the guest's game hosts itself");
    check(DungeonDevice::InCrypt() && players.GetHostingPlayer().m_character == hero,
          "its hero plays on in the crypt");
    check(game.RunUntil(
              [&]
              {
                  Unhurt(hero);
                  const std::list<Character*>& characters =
                      ObjectManager::GetInstance()->GetCharacters();
                  return std::none_of(characters.begin(), characters.end(),
                                      [](const Character* character)
                                      { return character->m_senderPeer != -1; });
              }),
          "what the host drove, the guest's game drives now");
    check(App().GetGoToMainMenuEvent(false) == 0, "nothing sent it to the main menu");
    SendLine(toParent, "hosting");
    PlayOnUntilEnd(game, fromParent);
    return check.Result();
}

/// Bytes per second of a "bytes <count> <wall ms> <frames>" line, per wall second and per
/// second of game time; -1 when the line is not one.
void PrintRate(const char* member, const std::string& line)
{
    long long bytes = 0;
    long long wallMs = 0;
    int frames = 0;
    if (std::sscanf(line.c_str(), "bytes %lld %lld %d", &bytes, &wallMs, &frames) != 3 ||
        wallMs <= 0 || frames <= 0)
    {
        std::printf("%s: no measure (%s)\n", member, line.c_str());
        return;
    }
    const double gameSeconds = frames * static_cast<double>(DungeonDevice::FRAME_MS) / 1000.0;
    std::printf(
        "%s sends %lld bytes in %d frames: %.0f bytes/s of game time, %.0f bytes/s of "
        "wall time\n",
        member, bytes, frames, static_cast<double>(bytes) / gameSeconds,
        static_cast<double>(bytes) * 1000.0 / static_cast<double>(wallMs));
}

/// Starts the host's and the guest's bodies as devices 1 and 2 of the bridge; false when the
/// namespaces cannot be made.
bool StartHostAndGuest(std::vector<BridgeHost>& hosts, const BridgeBody& host,
                       const BridgeBody& guest)
{
    // A device may end just as a line is sent to it: the write fails, the test goes on.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<BridgeBody> bodies = {
        [host](int up, int down)
        {
            JoinBridge(1);
            return host(up, down);
        },
        [guest](int up, int down)
        {
            JoinBridge(2);
            return guest(up, down);
        },
    };
    return StartBridgeHosts(bodies, hosts);
}

constexpr std::size_t HOST = 0;
constexpr std::size_t GUEST = 1;

/// Ends both devices (unless a device ended first, which ended the other) and checks that their
/// own checks held.
void EndHostAndGuest(Checks& check, DeviceLines& lines, const std::vector<BridgeHost>& hosts)
{
    lines.Send(HOST, "end");
    lines.Send(GUEST, "end");
    check(BridgeHostsPassed(hosts, {"host", "guest"}), "the host's and the guest's checks held");
}

int RunSession()
{
    std::vector<BridgeHost> hosts;
    if (!StartHostAndGuest(hosts, RunHost, RunGuest))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    DeviceLines lines(hosts, {"host", "guest"});
    const std::string hostSeed = lines.Read(HOST);
    check(!hostSeed.empty() && hostSeed == lines.Read(GUEST),
          "both play the crypt with the same seed");
    lines.Send(GUEST, lines.Read(HOST));  // the meeting point
    lines.Send(GUEST, lines.Read(HOST));  // the kill
    lines.Send(HOST, lines.Read(GUEST));  // dead on the guest
    lines.Send(GUEST, lines.Read(HOST));  // the fight
    PrintRate("host", lines.Read(HOST));
    PrintRate("guest", lines.Read(GUEST));
    check(lines.Read(GUEST) == "alone", "the guest died alone and came back");
    lines.Send(HOST, "die");
    lines.Send(GUEST, "die");
    check(lines.Read(HOST) == "revived", "the host stands again after the common death");
    check(lines.Read(GUEST) == "revived", "so does the guest");
    EndHostAndGuest(check, lines, hosts);
    return check.Result();
}

int RunLateSession()
{
    std::vector<BridgeHost> hosts;
    if (!StartHostAndGuest(hosts, RunLateHost, RunLateGuest))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    DeviceLines lines(hosts, {"host", "guest"});
    const std::string hostSeed = lines.Read(HOST);
    lines.Send(GUEST, "join");
    check(!hostSeed.empty() && hostSeed == lines.Read(GUEST),
          "the late guest plays the host's crypt with its seed");
    check(lines.Read(GUEST) == "joined", "the guest stands beside the host's hero");
    check(lines.Read(HOST) == "met", "the host sees the guest's hero");
    const std::string hostQuests = lines.Read(HOST);
    const std::string guestQuests = lines.Read(GUEST);
    std::printf("host %s, guest %s\n", hostQuests.c_str(), guestQuests.c_str());
    check(!hostQuests.empty() && hostQuests == guestQuests, "the guest holds the host's quests");
    lines.Send(HOST, "leave");
    check(lines.Read(HOST) == "left", "the host leaves the game");
    lines.Send(GUEST, "gone");
    check(lines.Read(GUEST) == "hosting", "the guest's game carries on, hosting itself");
    EndHostAndGuest(check, lines, hosts);
    return check.Result();
}

TEST(PlayersTogetherDungeonTest, TwoGamesPlayTheCryptTogether)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(RunSession));
}

TEST(PlayersTogetherDungeonTest, AGuestJoinsTheRunningCryptAndPlaysOnWhenTheHostLeaves)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(RunLateSession));
}

}  // namespace
