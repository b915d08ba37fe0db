// Attack results in an online game. On one device: a received "CMsgAttackResult" is applied
// only when its sender drives the attacker there and every word lies in range, and the
// message's reader refuses short records; damaged records run in a memory-limited child. On
// two devices in two processes over the real networking library: the host's monster hits the
// client's player, and the client applies the result the host sent.
#include "Game/Objects/Characters/Character.h"
#include "Online/messages/GameMessages.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/OnlineDevices.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr std::int32_t HP = 36;
constexpr std::uint32_t FIXED_DAMAGE = 1u << 19;
constexpr std::int32_t HIT = 7 * 256;
constexpr char FAULTS[] = "seed=5,drop=0.1,duplicate=0.1,reorder=0.1";
constexpr char DONE = 'D';

class CharacterApplyResultTest : public OnlineDevices
{
protected:
    /// The same two characters in the same order on device member: the client's player and a
    /// goblin the host drives; the goblin is driven by the host's updates on the client, the
    /// player by the client's on the host.
    void Build(int member)
    {
        m_player = Place<Character>(member, "Character", "PlayerCharacter_1",
                                    {{"charpropsname", "KnightPlayerBase"}}, 0);
        m_goblin =
            Place<Character>(member, "Character", "goblin", {{"charpropsname", "Goblin"}}, 100);
        (member == HOST ? m_player : m_goblin)->m_senderPeer = member == HOST ? CLIENT : HOST;
    }
    /// A fixed hit of HIT by the goblin on the player.
    Character::AttackResult Hit() const
    {
        Character::AttackResult result;
        Character::_F_CalculateResult(result, m_goblin, m_player, FIXED_DAMAGE, -1, -1, HIT);
        return result;
    }
    void Fill(CMsgAttackResult& message, const Character::AttackResult& result) const
    {
        message.m_levelId = m_level.m_levelIndex;
        std::memcpy(message.m_words, &result, sizeof(message.m_words));
        message.m_attackerId = static_cast<std::uint16_t>(m_goblin->m_networkId);
        message.m_defenderId = static_cast<std::uint16_t>(m_player->m_networkId);
        message.m_characterAttacker = 1;
        message.m_intact = true;
    }

    int RunHost(int toClient, int fromClient);
    int RunClient();

    Character* m_player = nullptr;
    Character* m_goblin = nullptr;
};

TEST_F(CharacterApplyResultTest, AResultAppliesOnlyFromTheAttackersOwnerAndInRange)
{
    Use(CLIENT);
    Build(CLIENT);
    struct Case
    {
        const char* name;
        void (*change)(CMsgAttackResult&, Character::AttackResult&);
        int sender;
        bool applied;
    };
    for (const Case& c :
         {
             Case{"from the owner", [](CMsgAttackResult&, Character::AttackResult&) {}, HOST, true},
             Case{"from a bystander", [](CMsgAttackResult&, Character::AttackResult&) {}, BYSTANDER,
                  false},
             Case{"negative damage heals",
                  [](CMsgAttackResult&, Character::AttackResult&r) { r.damage = -50 * 256; }, HOST,
                  false},
             Case{"huge damage",
                  [](CMsgAttackResult&, Character::AttackResult&r) { r.damage = 0x7FFFFFFF; }, HOST,
                  false},
             Case{"negative leech",
                  [](CMsgAttackResult&, Character::AttackResult&r) { r.leechHP = -256; }, HOST,
                  false},
             Case{"unknown element",
                  [](CMsgAttackResult&, Character::AttackResult&r) { r.element = 9; }, HOST, false},
             Case{"another level",
                  [](CMsgAttackResult&m, Character::AttackResult&) { ++m.m_levelId; }, HOST, false},
             Case{"unknown attacker",
                  [](CMsgAttackResult&m, Character::AttackResult&) { m.m_attackerId = 999; }, HOST,
                  false},
             Case{"object kind for a character",
                  [](CMsgAttackResult&m, Character::AttackResult&) { m.m_characterAttacker = 0; },
                  HOST, false},
             Case{"short record",
                  [](CMsgAttackResult&m, Character::AttackResult&) { m.m_intact = false; }, HOST,
                  false},
         })
    {
        m_player->PROPS_Set(HP, 40 * 256);
        Character::AttackResult result = Hit();
        CMsgAttackResult message(false);
        Fill(message, result);
        c.change(message, result);
        std::memcpy(message.m_words, &result, sizeof(message.m_words));
        EXPECT_EQ(Character::ApplyNetworkResult(&message, c.sender), c.applied) << c.name;
        EXPECT_EQ(m_player->PROPS_Get(HP), c.applied ? 40 * 256 - HIT : 40 * 256) << c.name;
    }
}

TEST_F(CharacterApplyResultTest, AThirdPlayersResultRelayedByTheHostAppliesFromThatPlayer)
{
    Use(CLIENT);
    Build(CLIENT);
    // The third player's character reaches the client through the host's updates.
    Character* third = Place<Character>(CLIENT, "Character", "PlayerCharacter_2",
                                        {{"charpropsname", "KnightPlayerBase"}}, 200);
    third->m_senderPeer = HOST;
    third->m_playerMemberId = BYSTANDER;
    third->m_playerInternalId = 2;
    const struct
    {
        int sender;
        bool applied;
    } cases[] = {{BYSTANDER, true}, {HOST, true}, {BYSTANDER + 1, false}, {-1, false}};
    for (const auto& c : cases)
    {
        m_player->PROPS_Set(HP, 40 * 256);
        CMsgAttackResult message(false);
        Fill(message, Hit());
        message.m_attackerId = static_cast<std::uint16_t>(third->m_networkId);
        EXPECT_EQ(Character::ApplyNetworkResult(&message, c.sender), c.applied) << c.sender;
        EXPECT_EQ(m_player->PROPS_Get(HP), c.applied ? 40 * 256 - HIT : 40 * 256) << c.sender;
    }
}

TEST_F(CharacterApplyResultTest, AGameServerRelaysTheHostingPlayersMonsters)
{
    // The room's server (HOST here) plays no level: the hosting player is BYSTANDER's, whose
    // goblin reaches the client through the server's relay.
    Use(HOST);
    ASSERT_EQ(CNetPlayerManager::Initialize(4), 0);
    CNetPlayerManager* players = GetNetPlayerMgr();
    ASSERT_EQ(players->AddPlayer(BYSTANDER, 0), 0);
    ASSERT_TRUE(players->GetPlayer(0, true)->state.SetValue(NETPLAYER_STATE_ACTIVE));
    ASSERT_TRUE(players->SetHostPlayerId(0) || players->GetHostPlayerId() == 0);
    Use(CLIENT);
    Build(CLIENT);
    const struct
    {
        int sender;
        bool applied;
    } cases[] = {{BYSTANDER, true}, {HOST, true}, {CLIENT, false}, {BYSTANDER + 1, false}};
    for (const auto& c : cases)
    {
        m_player->PROPS_Set(HP, 40 * 256);
        CMsgAttackResult message(false);
        Fill(message, Hit());
        EXPECT_EQ(Character::ApplyNetworkResult(&message, c.sender), c.applied) << c.sender;
    }
    CNetPlayerManager::Terminate();
}

TEST_F(CharacterApplyResultTest, DamagedRecordsAreReadAsShort)
{
    CMsgAttackResult whole(false);
    whole.m_levelId = 3;
    whole.m_attackerId = 5;
    NetBitStream full(128);
    whole.WriteData(full);
    const std::uint32_t bytes = (full.GetWriteBits() + 7) / 8;
    for (const std::uint32_t cut : {0u, 1u, 4u, 44u, bytes - 1, bytes})
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&]
            {
                NetBitStream stream(cut == 0 ? 1 : cut);
                if (cut > 0 && !stream.SetBuffer(full.GetData(), cut))
                {
                    return std::string("setbuffer");
                }
                CMsgAttackResult read(false);
                read.ReadData(stream);
                return std::string(read.m_intact ? "intact" : "short");
            },
            10);
        ASSERT_TRUE(outcome.returned) << cut << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, cut == bytes ? "intact" : "short") << cut;
    }
}

int CharacterApplyResultTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    if (!ServeClient(check, toClient, fromClient, FAULTS, [this] { Build(HOST); }))
    {
        return check.Result();
    }
    // The player is the client's: the host lets go of a driver without a connection, so it is
    // the client's once the client is in.
    m_player->m_senderPeer = CLIENT;
    const std::int32_t before = m_player->PROPS_Get(HP);
    Character::AttackResult result = Hit();
    Character::F_ApplyResult(result, m_goblin, m_player, false);
    check(m_player->PROPS_Get(HP) == before, "the host does not hurt the client's player");
    check(FramesUntil(Heard(fromClient, DONE), 4000), "the client applied it");
    StopDevice();
    return check.Result();
}

int CharacterApplyResultTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    Use(CLIENT);
    Build(CLIENT);
    m_players.m_localHosting = false;
    check(JoinHost(host.fromHost, FAULTS), "the client joins the host");
    check(m_directory.GetMemberId() == CLIENT, "the host gave member id 1");
    const std::int32_t before = m_player->PROPS_Get(HP);
    Report(host.toHost, CONNECTED);
    check(FramesUntil([&] { return m_player->PROPS_Get(HP) == before - HIT; }, 4000,
                      [] { Character::ProcessAttackResults(); }),
          "the host's result hurt the player here");
    Report(host.toHost, DONE);
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame([] { Character::ProcessAttackResults(); });
    }
    check(m_player->PROPS_Get(HP) == before - HIT, "applied once, duplicates or not");
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    return check.Result();
}

TEST_F(CharacterApplyResultTest, TheClientAppliesTheResultTheHostSent)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
