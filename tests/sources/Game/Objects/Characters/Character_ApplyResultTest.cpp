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
constexpr char CONNECTED = 'C';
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
    m_directory.m_roomMask = 0b11;
    Use(HOST);
    Build(HOST);
    check(StartDevice(HOST, FAULTS), "the host starts");
    if (check.Result() != 0)
    {
        return check.Result();
    }
    const CNetworkId listen = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
    const std::string ports =
        std::to_string(listen.m_udpPort) + " " + std::to_string(listen.m_tcpPort) + "\n";
    static_cast<void>(write(toClient, ports.data(), ports.size()));
    // A report is read once: the frames stop at the first.
    const auto heard = [fromClient](char what)
    {
        bool got = false;
        return [fromClient, what, got]() mutable
        { return got = got || Await(fromClient, what, 0); };
    };
    check(FramesUntil(heard(CONNECTED), 4000), "the client joins");
    const std::int32_t before = m_player->PROPS_Get(HP);
    Character::AttackResult result = Hit();
    Character::F_ApplyResult(result, m_goblin, m_player, false);
    check(m_player->PROPS_Get(HP) == before, "the host does not hurt the client's player");
    check(FramesUntil(heard(DONE), 4000), "the client applied it");
    StopDevice();
    return check.Result();
}

int CharacterApplyResultTest::RunClient()
{
    int toHost[2];
    int toClient[2];
    if (pipe(toHost) != 0 || pipe(toClient) != 0)
    {
        return 1;
    }
    const pid_t host = fork();
    if (host == 0)
    {
        close(toHost[1]);
        close(toClient[0]);
        _exit(RunHost(toClient[1], toHost[0]));
    }
    close(toHost[0]);
    close(toClient[1]);
    Checks check;
    check(host > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    Use(CLIENT);
    Build(CLIENT);
    m_players.m_localHosting = false;
    char line[64] = {};
    unsigned udpPort = 0;
    unsigned tcpPort = 0;
    check(read(toClient[0], line, sizeof(line) - 1) > 0 &&
              std::sscanf(line, "%u %u", &udpPort, &tcpPort) == 2,
          "the host's ports");
    check(StartDevice(-1, FAULTS), "the client starts");
    CNetworkId server =
        CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, static_cast<std::uint16_t>(udpPort));
    server.CopyPart(CNetworkId::Make(TRANSPORT_TCP, LOOPBACK, static_cast<std::uint16_t>(tcpPort)),
                    TRANSPORT_TCP);
    check(check.Result() == 0 && GetConnectionMgr()->Connect(HOST, server) == 0, "connect starts");
    check(FramesUntil([] { return GetConnectionMgr()->IsConnected(HOST); }, 2000),
          "the client joins the host");
    check(m_directory.GetMemberId() == CLIENT, "the host gave member id 1");
    const std::int32_t before = m_player->PROPS_Get(HP);
    Report(toHost[1], CONNECTED);
    check(FramesUntil([&] { return m_player->PROPS_Get(HP) == before - HIT; }, 4000,
                      [] { Character::ProcessAttackResults(); }),
          "the host's result hurt the player here");
    Report(toHost[1], DONE);
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame([] { Character::ProcessAttackResults(); });
    }
    check(m_player->PROPS_Get(HP) == before - HIT, "applied once, duplicates or not");
    StopDevice();
    close(toHost[1]);
    int status = 0;
    check(host > 0 && waitpid(host, &status, 0) == host && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0,
          "the host's checks held");
    close(toClient[0]);
    return check.Result();
}

TEST_F(CharacterApplyResultTest, TheClientAppliesTheResultTheHostSent)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
