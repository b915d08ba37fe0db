// Object replication between two object managers in one process: network ids, full updates over
// several packets with their loss, unknown ids and their requests, stale packets, who may drive
// an object and when its driver is let go, and damaged packets in a child of limited memory.
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Triggers/TriggerObject.h"
#include "Utils/Random.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/MemoryLimitedChild.h"
#include "support/ReplicationWorld.h"

#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

class ObjectManagerNetworkTest : public ReplicationWorld
{
protected:
    /// The same closed doors on both devices, 1000 units apart.
    void PlaceDoors(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "door_" + std::to_string(i);
            m_hostDoors.push_back(PlaceDoor(HOST, name, static_cast<float>(i) * 1000));
            m_clientDoors.push_back(PlaceDoor(CLIENT, name, static_cast<float>(i) * 1000));
        }
    }
    /// Opens the host's door i and queues a full update for the client.
    void OpenOnHost(std::size_t i)
    {
        Use(HOST);
        m_hostDoors[i]->Open(true);
        m_manager.QueueFullUpdate(CLIENT);
    }
    static bool IsOpen(const Door* door) { return door->GetState() == Door::DOOR_OPEN; }

    std::vector<Door*> m_hostDoors;
    std::vector<Door*> m_clientDoors;
};

TEST_F(ObjectManagerNetworkTest, NetworkIdsFollowNamesKindsAndTheOrderOfCreation)
{
    for (const int member : {HOST, CLIENT})
    {
        Use(member);
        Random::s_syncedSeed = 11;
        ObjectManager& manager = Manager(member);
        for (const char* name :
             {"PlayerCharacter_2", "PlayerCharacter_0", "PlayerCharacter_3", "PlayerCharacter_1"})
        {
            manager.Add(std::unique_ptr<ObjectBase>(new (MEMORY_HINT_DEFAULT) Character()), name,
                        "Character", -1, true);
        }
        for (int i = 0; i < 10; ++i)
        {
            PlaceDoor(member, "door_" + std::to_string(i), static_cast<float>(i) * 1000);
        }
        ObjectBase* summoned = manager.Spawn("Character", "summoned", true, true).GetObject();
        std::vector<int> ids;
        std::vector<std::uint32_t> seeds;
        for (const ObjectBase* object : manager.GetReplicatedObjects())
        {
            ids.push_back(object->m_networkId);
            seeds.push_back(object->m_syncedSeed);
        }
        EXPECT_EQ(ids, (std::vector<int>{3, 1, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 10001}))
            << "member " << member;
        EXPECT_EQ(seeds[0], 0u) << "players draw no synced seed";
        EXPECT_EQ(seeds[4], 11u);
        EXPECT_EQ(seeds[5], 11u * 59051u + 177149u) << "the next value of the synced sequence";
        EXPECT_EQ(manager.GetObjectHandleByNetworkId(10001).GetObject(), summoned);
        EXPECT_EQ(manager.GetNetworkIdByObjectBase(summoned), 10001);
    }
    // The developer command never picks one of the first four.
    Use(HOST);
    m_manager.DeleteRandomOnlineObject();
    int marked = 0;
    int position = 0;
    for (const ObjectBase* object : m_manager.GetReplicatedObjects())
    {
        EXPECT_TRUE(!object->IsMarkedForDeletion() || position >= 4) << object->GetName();
        marked += object->IsMarkedForDeletion() ? 1 : 0;
        ++position;
    }
    EXPECT_EQ(marked, 1);

    GetOnline()->SetIsOnlineGame(false);
    Use(HOST);
    Door* offline = PlaceDoor(HOST, "offline_door", 20000);
    EXPECT_EQ(offline->m_networkId, -1) << "no network id offline";
    EXPECT_EQ(m_manager.GetReplicatedObjects().size(), 15u);
    GetOnline()->SetIsOnlineGame(true);
}

TEST_F(ObjectManagerNetworkTest, AFullUpdateSpreadOverPacketsCompletesWithItsCountAndStartsOver)
{
    PlaceDoors(12);
    OpenOnHost(9);
    // Streams this small take four doors each: the update takes three packets.
    constexpr std::uint32_t SMALL_PACKET_BYTES = 18;
    EXPECT_TRUE(Deliver(HOST, CLIENT, 1, SMALL_PACKET_BYTES));
    EXPECT_TRUE(Deliver(HOST, CLIENT, 2, SMALL_PACKET_BYTES));
    EXPECT_FALSE(m_client.IsFullUpdateReceived()) << "the count is not announced yet";
    EXPECT_FALSE(IsOpen(m_clientDoors[9])) << "door 9 travels in the third packet";
    NetBitStream third = Write(HOST, CLIENT, 3, SMALL_PACKET_BYTES);

    // The update starts over (as after a lost packet) before the third packet arrives.
    Use(HOST);
    m_manager.QueueFullUpdate(CLIENT);
    EXPECT_EQ(m_manager.GetFullUpdateSequence(CLIENT), 1);
    std::vector<NetBitStream> again;
    for (int packet = 4; packet <= 6; ++packet)
    {
        again.push_back(Write(HOST, CLIENT, packet, SMALL_PACKET_BYTES));
    }
    EXPECT_TRUE(Read(CLIENT, HOST, 4, again[0]));
    EXPECT_EQ(m_client.GetFullUpdateSequence(HOST), 1);
    EXPECT_TRUE(Read(CLIENT, HOST, 3, third)) << "the old update's last packet is read through";
    EXPECT_FALSE(m_client.IsFullUpdateReceived()) << "and does not complete the new one";
    EXPECT_FALSE(IsOpen(m_clientDoors[9]));
    EXPECT_TRUE(Read(CLIENT, HOST, 5, again[1]));
    EXPECT_FALSE(m_client.IsFullUpdateReceived());
    EXPECT_TRUE(Read(CLIENT, HOST, 6, again[2]));
    EXPECT_TRUE(m_client.IsFullUpdateReceived()) << "three of sequence 1, as announced";
    EXPECT_TRUE(IsOpen(m_clientDoors[9]));
}

TEST_F(ObjectManagerNetworkTest, AnUnknownIdIsSkippedAskedForAndSentInFullOnceKnown)
{
    PlaceDoors(3);
    Door* extra = PlaceDoor(HOST, "extra", 5000);
    ASSERT_EQ(extra->m_networkId, 8);
    Use(HOST);
    extra->Open(true);
    m_hostDoors[2]->Open(true);
    m_manager.QueueFullUpdate(CLIENT);
    EXPECT_TRUE(Deliver(HOST, CLIENT, 1)) << "the unknown door is read past";
    EXPECT_TRUE(IsOpen(m_clientDoors[2]));
    EXPECT_EQ(m_client.GetRequestsToPeer(HOST), (std::set<std::int16_t>{8}));

    EXPECT_TRUE(Deliver(CLIENT, HOST, 1));
    EXPECT_EQ(m_manager.GetRequestsByPeer(CLIENT), (std::set<std::int16_t>{8}));
    Door* late = PlaceDoor(CLIENT, "extra", 5000);
    ASSERT_EQ(late->m_networkId, 8);
    EXPECT_TRUE(Deliver(HOST, CLIENT, 2));
    EXPECT_TRUE(m_manager.GetRequestsByPeer(CLIENT).empty()) << "the request was served";
    EXPECT_EQ(late->GetIncomingRecord().m_open.GetValue(), true)
        << "the asked-for door came with its whole record";
}

TEST_F(ObjectManagerNetworkTest, AnOlderPacketChangesNothingButIsReadToItsEnd)
{
    PlaceDoors(2);
    Use(HOST);
    m_manager.QueueFullUpdate(CLIENT);
    NetBitStream closed = Write(HOST, CLIENT, 10);
    OpenOnHost(0);
    NetBitStream open = Write(HOST, CLIENT, 11);
    EXPECT_TRUE(Read(CLIENT, HOST, 11, open));
    ASSERT_TRUE(IsOpen(m_clientDoors[0]));
    EXPECT_TRUE(Read(CLIENT, HOST, 10, closed));
    EXPECT_TRUE(IsOpen(m_clientDoors[0])) << "packet 10 is older than 11";

    // A packet of another level is dropped whole, so the packet's later sections stay in step.
    Use(HOST);
    m_hostDoors[0]->Close(true);
    m_manager.QueueFullUpdate(CLIENT);
    NetBitStream otherLevel = Write(HOST, CLIENT, 12);
    m_level.m_levelIndex = 4;
    EXPECT_FALSE(Read(CLIENT, HOST, 12, otherLevel));
    EXPECT_TRUE(IsOpen(m_clientDoors[0]));
    m_level.m_levelIndex = 3;
}

TEST_F(ObjectManagerNetworkTest, AClientTakesAnObjectOnlyFromTheHostOrTheMemberThatDrivesIt)
{
    PlaceDoors(1);
    OpenOnHost(0);
    NetBitStream update = Write(HOST, CLIENT, 1);
    EXPECT_TRUE(Read(CLIENT, BYSTANDER, 1, update));
    EXPECT_FALSE(IsOpen(m_clientDoors[0])) << "a bystander cannot drive the host's door";
    EXPECT_EQ(m_clientDoors[0]->m_senderPeer, -1);
    EXPECT_TRUE(Read(CLIENT, HOST, 1, update));
    EXPECT_TRUE(IsOpen(m_clientDoors[0]));
    EXPECT_EQ(m_clientDoors[0]->m_senderPeer, HOST);

    // The host refuses a client's state of a door the host may send itself.
    Use(CLIENT);
    m_clientDoors[0]->m_senderPeer = -1;
    m_clientDoors[0]->m_needsSending = true;
    EXPECT_TRUE(Deliver(CLIENT, HOST, 2));
    EXPECT_EQ(m_hostDoors[0]->m_senderPeer, -1);
}

TEST_F(ObjectManagerNetworkTest, AMonsterThatWillRespawnDiesOnTheClientAndIsHeldBackInLimbus)
{
    Character* onHost =
        Place<Character>(HOST, "Character", "goblin", {{"charpropsname", "Goblin"}}, 0);
    Character* onClient =
        Place<Character>(CLIENT, "Character", "goblin", {{"charpropsname", "Goblin"}}, 0);
    onHost->PROPS_Set(PROP_RESPAWN_TIME, 30);
    ASSERT_TRUE(onHost->CanRespawn());
    Use(HOST);
    onHost->Kill(nullptr, true);
    ASSERT_TRUE(onHost->IsDead());
    ASSERT_FALSE(onHost->SM_IsInLimbus()) << "it dies before it waits for its respawn";
    EXPECT_TRUE(m_manager.CanSendUpdate(onHost)) << "a dying monster is still sent";
    EXPECT_TRUE(Deliver(HOST, CLIENT, 1));
    EXPECT_TRUE(onClient->IsDead()) << "the host's kill reaches the client";

    // Dead in limbus at once (no death animation): sent to a member until it acknowledges the
    // death.
    Use(HOST);
    onHost->SM_SetLimbusState(true);
    EXPECT_FALSE(m_manager.CanSendUpdate(onHost)) << "in limbus until it respawns";
    onHost->m_needsSending = true;
    EXPECT_TRUE(m_manager.IsObjectSerializable(onHost, CLIENT)) << "its death is not acknowledged";
}

TEST_F(ObjectManagerNetworkTest, AMonsterStaysItsDriversUntilTheDriversOwnPacketsLetItGo)
{
    Character* onHost =
        Place<Character>(HOST, "Character", "goblin", {{"charpropsname", "Goblin"}}, 0);
    Character* onClient =
        Place<Character>(CLIENT, "Character", "goblin", {{"charpropsname", "Goblin"}}, 0);
    int packet = 0;
    // One packet of the host, carrying the goblin it drives or not, acknowledged by the client.
    const auto hostSends = [&](bool carrying)
    {
        Use(HOST);
        onHost->m_needsSending = carrying;
        ++packet;
        EXPECT_TRUE(Deliver(HOST, CLIENT, packet));
        Use(HOST);
        m_manager.ProcessAcknowledgedPacket(CLIENT, packet);
    };
    Use(HOST);
    onHost->SetPosition({300.0f, 0.0f, 0.0f}, true);
    hostSends(true);
    ASSERT_EQ(onClient->m_senderPeer, HOST);

    // The host starved of the processor: the client plays on without a word from it.
    Use(CLIENT);
    for (int frame = 0; frame < 200; ++frame)
    {
        m_client.Update(1.0f);
    }
    EXPECT_EQ(onClient->m_senderPeer, HOST) << "the client's own frames never let it go";
    EXPECT_FALSE(m_client.CanSendUpdate(onClient)) << "so the client does not drive it too";

    // The host's packets that no longer carry it let it go, at the limit.
    const int limit = static_cast<int>(ObjectManager::SENDER_TIMEOUT_PACKETS);
    for (int silent = 1; silent < limit; ++silent)
    {
        hostSends(false);
    }
    EXPECT_EQ(onClient->m_senderPeer, HOST);
    hostSends(false);
    EXPECT_EQ(onClient->m_senderPeer, -1);

    // Driven here meanwhile, the copy stands elsewhere; the host's record, sent again, carries
    // all of the goblin and puts it back where the host has it.
    Use(CLIENT);
    onClient->SetPosition({-500.0f, 0.0f, 0.0f}, true);
    hostSends(true);
    EXPECT_EQ(onClient->m_senderPeer, HOST);
    EXPECT_NEAR(onClient->GetPosition().x, 300.0f, 1.6f);
}

TEST_F(ObjectManagerNetworkTest, TheSampleVaultNumbersItsTenObjectsAlikeAndReplicatesThem)
{
    std::vector<int> expected;
    for (int id = 5; id <= 14; ++id)
    {
        expected.push_back(id);
    }
    for (const int member : {HOST, CLIENT})
    {
        Use(member);
        TiXmlDocument document(
            (std::string(SAMPLE_BUNDLE_DIR) + "/data/scene/online_vault.xml").c_str());
        ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
             element != nullptr; element = element->NextSiblingElement())
        {
            ASSERT_EQ(Manager(member).LoadFromXML(element, nullptr, {}, -1),
                      ObjectManager::XmlLoad::LOADED);
        }
        while (!Manager(member).InitPost())
        {
        }
        std::vector<int> ids;
        for (ObjectBase* object : Manager(member).GetReplicatedObjects())
        {
            static_cast<GameObject*>(object)->InitFinal();
            ids.push_back(object->m_networkId);
            EXPECT_NE(object->GetOutgoingNetStruct(), nullptr) << object->GetName();
        }
        EXPECT_EQ(ids, expected) << "member " << member;
    }
    const auto find = [this](int member, const char* name)
    { return Manager(member).GetObjectByName(name, -1, false).GetObject(false); };
    Use(HOST);
    static_cast<Door*>(find(HOST, "vault_gate"))->Open(true);
    static_cast<TriggerObject*>(find(HOST, "vault_lever"))->Activate();
    m_manager.QueueFullUpdate(CLIENT);
    EXPECT_TRUE(Deliver(HOST, CLIENT, 1));
    EXPECT_TRUE(IsOpen(static_cast<Door*>(find(CLIENT, "vault_gate"))));
    EXPECT_TRUE(IsOpen(static_cast<Door*>(find(CLIENT, "vault_back_door"))));
    EXPECT_FALSE(IsOpen(static_cast<Door*>(find(CLIENT, "vault_side_door"))));
    EXPECT_EQ(static_cast<TriggerObject*>(find(CLIENT, "vault_lever"))->GetActivationCount(), 1);
    EXPECT_TRUE(m_client.IsFullUpdateReceived());
}

/// One damaged slot section: level 3, no full update, then the bits of the case; whether the
/// packet is dropped and how many ids the reader then asks the sender for.
struct HostileCase
{
    const char* name;
    std::function<void(NetBitStream&)> body;
    const char* expected;
};

TEST_F(ObjectManagerNetworkTest, DamagedPacketsAreReadWithinTheirBitsAndDropped)
{
    PlaceDoors(3);
    const HostileCase cases[] = {
        {"count beyond the bits left", [](NetBitStream& s) { s.WriteU32(60000, 16); }, "dropped 0"},
        {"net kind 0",
         [](NetBitStream& s)
         {
             s.WriteU32(1, 16);
             s.WriteBit(0);
             s.WriteU32(0, 8);
             s.WriteU32(0, 32);
         },
         "dropped 0"},
        {"net kind 9",
         [](NetBitStream& s)
         {
             s.WriteU32(1, 16);
             s.WriteBit(1);
             s.WriteU32(5, 16);
             s.WriteU32(9, 8);
             s.WriteU32(~0u, 32);
         },
         "dropped 0"},
        {"an unknown character's record cut short",
         [](NetBitStream& s)
         {
             s.WriteU32(1, 16);
             s.WriteBit(0);
             s.WriteU32(1, 8);
             s.WriteU32(~0u, 32);
         },
         "dropped 0"},
        {"unknown ids of every kind",
         [](NetBitStream& s)
         {
             s.WriteU32(3, 16);
             for (const std::uint32_t kind : {2u, 3u, 4u})
             {
                 s.WriteBit(1);
                 s.WriteU32(20000 + kind, 16);
                 s.WriteU32(kind, 8);
                 s.WriteBit(0);
             }
             s.WriteBit(0);
             s.WriteBit(0);
         },
         "read 3"},
        {"huge request list",
         [](NetBitStream& s)
         {
             s.WriteU32(0, 16);
             s.WriteBit(0);
             s.WriteBit(1);
             s.WriteU32(65535, 16);
             for (int i = 0; i < 100; ++i)
             {
                 s.WriteU32(5, 16);
             }
         },
         "dropped 0"},
        {"request list cut short",
         [](NetBitStream& s)
         {
             s.WriteU32(0, 16);
             s.WriteBit(0);
             s.WriteBit(1);
             s.WriteU32(3, 16);
             s.WriteU32(5, 16);
         },
         "dropped 0"},
        {"cut after the count", [](NetBitStream& s) { s.WriteU32(2, 16); }, "dropped 0"},
    };
    for (const HostileCase& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&]
            {
                NetBitStream stream(4088);
                stream.WriteU32(3, 8);
                stream.WriteBit(0);
                c.body(stream);
                Use(CLIENT);
                m_client.LoadGameObjectNetData(HOST, 1, stream);
                const bool untouched = !IsOpen(m_clientDoors[0]) && !IsOpen(m_clientDoors[2]);
                return std::string(untouched ? "" : "changed ") +
                       (stream.GetErrorFlags() != 0 ? "dropped " : "read ") +
                       std::to_string(m_client.GetRequestsToPeer(HOST).size());
            },
            30);
        EXPECT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected) << c.name;
    }
}

}  // namespace
