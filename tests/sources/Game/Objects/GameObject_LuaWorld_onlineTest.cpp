// A summon in an online game, between two processes over the real networking library in a
// network namespace the test makes, with the fault injector dropping, duplicating and reordering
// frames: the client's player summons through its script in a Wi-Fi game, which stays on its
// device, then in an online-lobby game, and the host makes that character once, at the same
// place and with the client's id, though the host has summoned nothing itself.
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/BundleScripts.h"
#include "support/HostChecks.h"
#include "support/OnlineDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

namespace lua = sfc::script::lua;

constexpr char FAULTS[] = "seed=7,drop=0.1,duplicate=0.1,reorder=0.1";
constexpr char SUMMONED = 'S';
constexpr char DONE = 'D';
/// The first id of the characters made in play.
constexpr int FIRST_SUMMON_ID = 10001;
/// The client's lobby summon comes second.
constexpr int LOBBY_SUMMON_ID = FIRST_SUMMON_ID + 1;
/// Where the lobby summon and the Wi-Fi summon come.
constexpr float LOBBY_X = 300.0f;
constexpr float WIFI_X = -300.0f;

class GameObjectLuaWorldOnlineTest : public OnlineDevices
{
protected:
    ~GameObjectLuaWorldOnlineTest() override
    {
        OnlineSingleton<OnlineGameState>::GetInstance()->m_connectionType = 0;
    }

    /// The client's player, the same on both devices; the host takes its updates from the client.
    Character* Build(int member)
    {
        Character* player = Place<Character>(member, "Character", "PlayerCharacter_1",
                                             {{"charpropsname", "KnightPlayerBase"}}, 0);
        player->m_senderPeer = member == HOST ? CLIENT : -1;
        return player;
    }
    static int SkeletonRow()
    {
        return Arrays::GetMemberIDByString<Arrays::CharacterTable>("Skeleton");
    }
    /// The characters summoned on this device.
    std::vector<Character*> Summoned()
    {
        std::vector<Character*> summoned;
        for (Character* character : m_manager.GetCharacters())
        {
            if (character != nullptr && character->m_summoned)
            {
                summoned.push_back(character);
            }
        }
        return summoned;
    }
    /// Summons a skeleton at (x, 40, 0) from the player's script in a game of connection type;
    /// the summon, or null.
    Character* SummonFromScript(Character& player, std::int32_t connection, float x)
    {
        OnlineSingleton<OnlineGameState>::GetInstance()->m_connectionType = connection;
        LuaScript script(false);
        player.createBindings(script.GetBinder());
        const std::string chunk = "function Act() return Summon(" + std::to_string(SkeletonRow()) +
                                  ", false, " + std::to_string(x) + ", 40, 0) end";
        StreamBuffer buffer;
        (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        if (script.GetInstance().loadFile(buffer).m_code != 0)
        {
            return nullptr;
        }
        lua::ReturnValues results;
        script.Call("Act", results);
        return results.size() == 1 ? dynamic_cast<Character*>(results.at(0)->getUserData())
                                   : nullptr;
    }
    /// The host's share of a frame: the spawn messages received, as the level applies them.
    static void ApplySpawns()
    {
        while (CMessage* message = CMessaging::Get()->GetMessageFromQueue("CMsgSpawnObject"))
        {
            (void)MultiplayerCallback::ApplySpawnObject(*static_cast<CMsgSpawnObject*>(message));
            message->done = true;
        }
    }

    int RunHost(int toClient, int fromClient);
    int RunClient();

    const BundleScripts m_scripts;
};

int GameObjectLuaWorldOnlineTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    if (!ServeClient(check, toClient, fromClient, FAULTS, [this] { Build(HOST); }))
    {
        return check.Result();
    }
    check(FramesUntil([this] { return !Summoned().empty(); }, 4000, &ApplySpawns),
          "the client's summon comes here");
    check(FramesUntil(Heard(fromClient, SUMMONED), 4000, &ApplySpawns),
          "the client summoned twice");
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(&ApplySpawns);
    }
    const std::vector<Character*> summoned = Summoned();
    check(summoned.size() == 1, "made once, duplicates or not, and not for the Wi-Fi game");
    const Character* skeleton = summoned.empty() ? nullptr : summoned.front();
    check(skeleton != nullptr && skeleton->m_networkId == LOBBY_SUMMON_ID,
          "with the id the client gave it");
    check(skeleton != nullptr && skeleton->GetCharacterRow() == SkeletonRow(), "of its row");
    check(skeleton != nullptr && std::lround(skeleton->GetPosition().x) == std::lround(LOBBY_X) &&
              std::lround(skeleton->GetPosition().y) == 40,
          "at the place the client summoned it");
    Report(toClient, DONE);
    StopDevice();
    return check.Result();
}

int GameObjectLuaWorldOnlineTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    Use(CLIENT);
    Character* player = Build(CLIENT);
    m_players.m_localHosting = false;
    check(JoinHost(host.fromHost, FAULTS), "the client joins the host");
    Report(host.toHost, CONNECTED);

    Character* wifi = SummonFromScript(*player, OnlineGameState::CONNECTION_WIFI, WIFI_X);
    check(wifi != nullptr && wifi->m_networkId == FIRST_SUMMON_ID,
          "the summon takes the first id of the summoned characters");
    Character* lobby = SummonFromScript(*player, OnlineGameState::CONNECTION_ONLINE_LOBBY, LOBBY_X);
    check(lobby != nullptr && lobby->m_networkId == LOBBY_SUMMON_ID, "the next id");
    check(lobby != nullptr && lobby->m_senderPeer == player->m_senderPeer &&
              lobby->IsRemotelyUpdated(),
          "it follows its summoner's driver until its first update");
    check(lobby != nullptr && std::lround(lobby->GetPosition().x) == std::lround(LOBBY_X),
          "at the place the script gave");
    Report(host.toHost, SUMMONED);
    bool done = false;
    check(FramesUntil([&] { return done = done || Await(host.fromHost, DONE, 0); }, 4000),
          "the host made the lobby summon");
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    return check.Result();
}

TEST_F(GameObjectLuaWorldOnlineTest, AClientsSummonIsMadeOnceOnTheHostWithItsIdAndPlace)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
