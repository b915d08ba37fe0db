// The character's replicated record: its wire encodings at the limits of their bits, the values
// the driving device writes (kept within range), and what the other device makes of a record,
// through the object manager's packets where a partial update shows it (one that overtook the
// first full record kills nobody); the host's hero's first record gathers the faery around it.
#include "Game/Objects/Characters/Character_NetStruct.h"

#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/HostingPlayers.h"
#include "support/ReplicationWorld.h"

#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

/// The bits member writes, read back as unsigned chunks of the given widths.
std::vector<std::uint32_t> Bits(NetStructMember& member, std::vector<std::uint32_t> widths)
{
    NetBitStream stream(16);
    member.Write(stream);
    std::vector<std::uint32_t> chunks;
    for (const std::uint32_t width : widths)
    {
        chunks.push_back(stream.ReadU32(width));
    }
    EXPECT_EQ(stream.GetReadBits(), stream.GetWriteBits());
    return chunks;
}

/// Gives member value as a load does: written by a sender, read from the stream.
template <typename Member, typename Value>
void ArriveAs(Member& member, const Value& value)
{
    Member sent;
    (void)sent.SetValue(value);
    NetBitStream stream(8);
    sent.Write(stream);
    member.Read(stream);
}

TEST(Character_NetStructTest, EachMemberTakesItsBitsAndReadsBackAtItsLimits)
{
    Character::NetStructCharacter record;
    struct Case
    {
        const char* what;
        std::function<void()> set;
        NetStructMember& member;
        std::vector<std::uint32_t> widths;
        std::vector<std::uint32_t> bits;
    };
    const std::vector<Case> cases = {
        {"x at the top",
         [&] { (void)record.m_posX.SetValue(200000.0f); },
         record.m_posX,
         {18},
         {262143}},
        {"x at the bottom",
         [&] { (void)record.m_posX.SetValue(-200000.0f); },
         record.m_posX,
         {18},
         {0}},
        {"y at 0", [&] { (void)record.m_posY.SetValue(0.0f); }, record.m_posY, {18}, {131071}},
        {"z at the top",
         [&] { (void)record.m_posZ.SetValue(50000.0f); },
         record.m_posZ,
         {16},
         {65535}},
        {"heading x 1", [&] { (void)record.m_dirX.SetValue(1.0f); }, record.m_dirX, {16}, {65535}},
        {"heading y -1", [&] { (void)record.m_dirY.SetValue(-1.0f); }, record.m_dirY, {16}, {0}},
        {"health at the top",
         [&] { (void)record.m_hpPlusOne.SetValue(0xFFFFFFFFu); },
         record.m_hpPlusOne,
         {32},
         {0xFFFFFFFFu}},
        {"state -1",
         [&] { (void)record.m_stateId.SetValue(-1); },
         record.m_stateId,
         {15, 1},
         {1, 1}},
        {"state 32767",
         [&] { (void)record.m_stateId.SetValue(32767); },
         record.m_stateId,
         {15, 1},
         {32767, 0}},
        {"a flag", [&] { (void)record.m_isVisible.SetValue(true); }, record.m_isVisible, {1}, {1}},
    };
    for (const Case& c : cases)
    {
        c.set();
        EXPECT_EQ(Bits(c.member, c.widths), c.bits) << c.what;
    }
    EXPECT_EQ(
        record.m_posX.GetSizeBits() + record.m_posY.GetSizeBits() + record.m_posZ.GetSizeBits(),
        52u);

    // The limits read back as themselves.
    Character::NetStructCharacter received;
    for (const float x : {200000.0f, -200000.0f})
    {
        NetBitStream stream(8);
        (void)record.m_posX.SetValue(x);
        record.m_posX.Write(stream);
        received.m_posX.Read(stream);
        EXPECT_EQ(received.m_posX.GetValue(), x);
    }
    EXPECT_FALSE(record.m_stateId.TestValue(32768)) << "beyond the 15-bit magnitude";
}

class Character_NetStructWorldTest : public ReplicationWorld
{
protected:
    Character_NetStructWorldTest()
    {
        for (const int member : {HOST, CLIENT})
        {
            m_goblin[member] = Place<Character>(member, "Character", "goblin_a",
                                                {{"charpropsname", "Goblin"}}, 80);
        }
        Use(HOST);
    }
    Character* m_goblin[2] = {};
};

TEST_F(Character_NetStructWorldTest, TheDrivingDeviceKeepsValuesWithinTheirBits)
{
    Character& goblin = *m_goblin[HOST];
    goblin.SetPosition({250000.0f, -260000.0f, 70000.0f}, true);
    goblin.PROPS_Set(PROP_HP, 5 << 8);
    goblin.PROPS_Set(PROP_MP, 0);
    goblin.PopulateOutgoingNetStruct(false);
    const Character::NetStructCharacter& out = goblin.GetNetOut();
    EXPECT_EQ(out.m_posX.GetValue(), 200000.0f) << "cut to the range, not left at the old value";
    EXPECT_EQ(out.m_posY.GetValue(), -200000.0f);
    EXPECT_EQ(out.m_posZ.GetValue(), 50000.0f);
    EXPECT_EQ(out.m_hpPlusOne.GetValue(),
              static_cast<std::uint32_t>(goblin.PROPS_Get(PROP_HP) + 1));
    EXPECT_EQ(out.m_mpPlusOneOrKiller.GetValue(), 0u) << "no mana";
    EXPECT_EQ(out.m_stateId.GetValue(), -1) << "a partial update leaves the state alone";
    goblin.PopulateOutgoingNetStruct(true);
    EXPECT_EQ(out.m_stateId.GetValue(), goblin.SM_GetState());
}

TEST_F(Character_NetStructWorldTest, TheClientTakesTheHostsGoblinOnlyFromTheHost)
{
    Character& host = *m_goblin[HOST];
    Character& client = *m_goblin[CLIENT];
    host.SetPosition({1000.0f, -2000.0f, 30.0f}, true);
    host.PROPS_Set(PROP_HP, 7 << 8);
    host.PROPS_Set(PROP_MP, 0);
    host.m_needsSending = true;
    NetBitStream update = Write(HOST, CLIENT, 1);
    EXPECT_TRUE(Read(CLIENT, BYSTANDER, 1, update));
    EXPECT_NEAR(client.GetPosition().x, 80.0f, 1e-3f) << "a bystander does not drive it";
    EXPECT_TRUE(Read(CLIENT, HOST, 1, update));
    EXPECT_NEAR(client.GetPosition().x, 1000.0f, 1.6f);
    EXPECT_NEAR(client.GetPosition().y, -2000.0f, 1.6f);
    EXPECT_EQ(client.PROPS_Get(PROP_HP), host.PROPS_Get(PROP_HP));
    EXPECT_EQ(client.PROPS_Get(PROP_MP), 0) << "a record without mana sets none";
}

TEST_F(Character_NetStructWorldTest, AFullRecordMovesTheStateAndAPartialOneOnlyHealth)
{
    struct Case
    {
        const char* what;
        bool full;
        std::uint32_t health;
        int state;
        bool dead;
        std::int32_t endState;
    };
    using SM = CharStateMachine;
    for (const Case& c :
         {Case{"a full record in the dead state", true, 5, SM::STATE_DEAD, true, SM::STATE_LIMBUS},
          Case{"a full record in pre-spawn", true, 5, SM::STATE_PRESPAWN, false,
               SM::STATE_PRESPAWN},
          Case{"a full record of no health", true, 0, SM::STATE_IDLE, true, -2},
          Case{"a partial record of no health", false, 0, -1, true, -2}})
    {
        Character& goblin = *Place<Character>(CLIENT, "Character", std::string("g_") + c.what,
                                              {{"charpropsname", "Goblin"}}, 0);
        Use(CLIENT);
        Character::NetStructCharacter& in = goblin.GetNetIn();
        ArriveAs(in.m_hpPlusOne, c.health);
        (void)in.m_mpPlusOneOrKiller.SetValue(0);
        ArriveAs(in.m_stateId, c.state);
        (void)in.m_isEnabled.SetValue(true);
        (void)in.m_isVisible.SetValue(true);
        goblin.InterpretIncomingNetStruct(c.full);
        EXPECT_EQ(goblin.IsDead(), c.dead) << c.what;
        if (c.endState != -2)
        {
            EXPECT_EQ(goblin.SM_GetState(), c.endState) << c.what;
        }
    }
}

TEST_F(Character_NetStructWorldTest, ADeadCharacterRecordedIdleStaysDeadOutOfTheLimbus)
{
    using SM = CharStateMachine;
    Character& goblin =
        *Place<Character>(CLIENT, "Character", "g_dead", {{"charpropsname", "Goblin"}}, 0);
    Use(CLIENT);
    Character::NetStructCharacter& in = goblin.GetNetIn();
    (void)in.m_mpPlusOneOrKiller.SetValue(0);
    (void)in.m_isEnabled.SetValue(true);
    (void)in.m_isVisible.SetValue(true);
    ArriveAs(in.m_hpPlusOne, 0u);
    goblin.InterpretIncomingNetStruct(true);
    ASSERT_TRUE(goblin.IsDead());
    const std::int32_t stateOfTheDead = goblin.SM_GetState();
    ArriveAs(in.m_hpPlusOne, 0u);
    ArriveAs(in.m_stateId, SM::STATE_IDLE);
    goblin.InterpretIncomingNetStruct(false);
    EXPECT_TRUE(goblin.IsDead());
    EXPECT_EQ(goblin.PROPS_Get(PROP_HP), 0);
    EXPECT_EQ(goblin.SM_GetState(), stateOfTheDead) << "a record does not send the dead to limbus";
}

TEST_F(Character_NetStructWorldTest, APartialRecordOvertakingTheFirstFullOneKillsNobody)
{
    Character& host = *m_goblin[HOST];
    Character& client = *m_goblin[CLIENT];
    const int health = client.PROPS_Get(PROP_HP);
    ASSERT_GT(health, 0);
    host.m_needsSending = true;
    static_cast<void>(Write(HOST, CLIENT, 1));  // the first full record, lost on the way
    host.SetPosition({1000.0f, 0.0f, 0.0f}, true);
    host.m_needsSending = true;
    EXPECT_TRUE(Read(CLIENT, HOST, 2, Write(HOST, CLIENT, 2)));
    EXPECT_NEAR(client.GetPosition().x, 1000.0f, 1.6f) << "the partial record was applied";
    EXPECT_FALSE(client.IsDead()) << "a health that never came is no death";
    EXPECT_EQ(client.PROPS_Get(PROP_HP), health);

    // Health comes, mana still has not: the mana stays.
    client.PROPS_Set(PROP_MP, 3 << 8);
    host.PROPS_Set(PROP_HP, 7 << 8);
    host.m_needsSending = true;
    EXPECT_TRUE(Read(CLIENT, HOST, 3, Write(HOST, CLIENT, 3)));
    EXPECT_EQ(client.PROPS_Get(PROP_HP), host.PROPS_Get(PROP_HP));
    EXPECT_EQ(client.PROPS_Get(PROP_MP), 3 << 8) << "a mana that never came is not 0";
}

TEST_F(Character_NetStructWorldTest, TheHostsHeroArrivingFirstGathersTheFaeryAroundIt)
{
    Use(CLIENT);
    Character& faery =
        *Place<Character>(CLIENT, "Character", "fairy", {{"charpropsname", "Fairy_Fire"}}, 5000);
    ASSERT_TRUE(faery.IsFaerie());
    // Offline records: the one of internal id 0 hosts.
    for (const bool host : {false, true})
    {
        Character& hero =
            *Place<Character>(CLIENT, "Character", host ? "PlayerCharacter_0" : "PlayerCharacter_1",
                              {{"charpropsname", "KnightPlayerBase"}}, 0);
        ASSERT_TRUE(hero.IsPlayer());
        if (host)
        {
            m_players.GetPlayerByInternalID(0).m_character = &hero;
        }
        else
        {
            static_cast<void>(AddRemotePlayer(m_players, &hero, 1));
        }
        Character::NetStructCharacter& in = hero.GetNetIn();
        (void)in.m_posX.SetValue(-3000.0f);
        (void)in.m_hpPlusOne.SetValue(100);
        hero.InterpretIncomingNetStruct(true);
        const float apart = std::hypot(faery.GetPosition().x - hero.GetPosition().x,
                                       faery.GetPosition().y - hero.GetPosition().y);
        EXPECT_EQ(apart < 500.0f, host) << "host's hero " << host << ", " << apart << " apart";
        // Later records leave the faery where it is.
        faery.SetPosition({5000.0f, 0.0f, 0.0f}, true);
        hero.InterpretIncomingNetStruct(true);
        EXPECT_NEAR(faery.GetPosition().x, 5000.0f, 1e-3f) << host;
    }
}

TEST_F(Character_NetStructWorldTest, AScriptedCharacterIgnoresRecords)
{
    Character& client = *m_goblin[CLIENT];
    Use(CLIENT);
    client.m_isScripted = true;
    (void)client.GetNetIn().m_posX.SetValue(5000.0f);
    (void)client.GetNetIn().m_hpPlusOne.SetValue(0);
    client.InterpretIncomingNetStruct(true);
    EXPECT_NEAR(client.GetPosition().x, 80.0f, 1e-3f);
    EXPECT_FALSE(client.IsDead());
}

}  // namespace
