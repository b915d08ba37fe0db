// Object replication between two processes over the real networking library, in a network
// namespace the test makes, with the seeded fault injector dropping, duplicating and reordering
// frames on both sides. The host (the room's server) and the client build the same level in
// the same order, each in its own object manager; the host then opens a door, sends a full
// update larger than one packet while its first packets are lost, and makes an object the
// client does not have yet. The client watches every section of the objects' slot it reads.
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Triggers/TriggerZone.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/HostChecks.h"
#include "support/OnlineDevices.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CTransportManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int LEVER_COUNT = 200;
constexpr int VAULT_MODULE = 7;
/// How long the host loses every packet after it starts the large full update.
constexpr int BLACKOUT_FRAMES = 30;
constexpr char HOST_FAULTS[] = "seed=11,drop=0.1,duplicate=0.1,reorder=0.1";
constexpr char CLIENT_FAULTS[] = "seed=7,drop=0.1,duplicate=0.1,reorder=0.1";
constexpr char BLACKOUT[] = "seed=13,drop=1,types=6";
/// Commands of the client to the host.
constexpr char OPEN_DOOR = 'D';
constexpr char FULL_UPDATE = 'F';
constexpr char LATE_LEVER = 'L';

/// What the client sees of the objects' slot: sections read, those of a packet older than one
/// already read, those whose reading did not end where the writer's did, and whether a section
/// left the watched id among the ids asked of its sender.
struct SlotWatch
{
    static inline int s_sections = 0;
    static inline int s_older = 0;
    static inline int s_misaligned = 0;
    static inline int s_newest = -1;
    static inline int s_watchedId = -1;
    static inline bool s_watchedAsked = false;

    static void Read(int memberId, int packetId, NetBitStream& stream)
    {
        const std::uint32_t start = stream.GetReadBits();
        ObjectManager::sReadPacketData(memberId, packetId, stream);
        s_watchedAsked =
            s_watchedAsked || ObjectManager::GetInstance()->GetRequestsToPeer(memberId).count(
                                  static_cast<std::int16_t>(s_watchedId)) != 0;
        // The packet manager follows each section with its length (marker and data) in 16 bits.
        NetBitStream rest(stream);
        const std::uint32_t length = rest.ReadU32(16);
        ++s_sections;
        if (length != 32 + 1 + stream.GetReadBits() - start)
        {
            ++s_misaligned;
        }
        if (s_newest >= 0 && CPacketManager::SequenceMoreRecent(static_cast<unsigned>(s_newest),
                                                                static_cast<unsigned>(packetId)))
        {
            ++s_older;
        }
        else
        {
            s_newest = packetId;
        }
    }
};

class ObjectManagerOnlineTest : public OnlineDevices
{
protected:
    /// The level both devices build in this order, each in the fixture's manager (the host's
    /// of the in-process tests): four players, ten doors, a summoned character, then the
    /// levers; true when the ids are as expected.
    bool BuildLevel()
    {
        for (const char* name :
             {"PlayerCharacter_1", "PlayerCharacter_0", "PlayerCharacter_3", "PlayerCharacter_2"})
        {
            m_manager.Add(std::unique_ptr<ObjectBase>(new (MEMORY_HINT_DEFAULT) Character()), name,
                          "Character", -1, true);
        }
        for (int i = 0; i < 10; ++i)
        {
            m_doors.push_back(PlaceDoor(HOST, "door_" + std::to_string(i), i * 1000.0f));
        }
        ObjectBase* summoned = m_manager.Spawn("Character", "summoned", true, true).GetObject();
        for (int i = 0; i < LEVER_COUNT; ++i)
        {
            m_levers.push_back(Lever("lever_" + std::to_string(i), i));
        }
        std::vector<int> ids;
        for (const ObjectBase* object : m_manager.GetReplicatedObjects())
        {
            ids.push_back(object->m_networkId);
        }
        std::vector<int> expected = {2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 10001};
        for (int i = 0; i < LEVER_COUNT; ++i)
        {
            expected.push_back(15 + i);
        }
        return summoned != nullptr && ids == expected;
    }
    TriggerZone* Lever(const std::string& name, int i)
    {
        return Place<TriggerZone>(HOST, "TriggerZone", name, {{"triggercount", "-1"}},
                                  static_cast<float>(i % 20) * 1000.0f);
    }
    static bool IsOpen(const Door* door) { return door->GetState() == Door::DOOR_OPEN; }
    /// The activations the host gives lever i.
    static int Activations(int i) { return i % 5 + 1; }

    int RunHost(int toClient, int fromClient);
    int RunClient();

    std::vector<Door*> m_doors;
    std::vector<TriggerZone*> m_levers;
};

int ObjectManagerOnlineTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    m_directory.m_roomMask = 0b11;
    check(BuildLevel(), "the host numbers its objects");
    check(StartDevice(HOST, HOST_FAULTS), "the host starts");
    // One level script runs on the host, in module 7.
    ScriptManager::s_inst.Flush();
    ScriptManager::s_inst.StartScript(ScriptManager::s_inst.AddScript("vault_intro", true),
                                      VAULT_MODULE, false);
    if (check.Result() != 0)
    {
        return check.Result();
    }
    SendListenPorts(toClient);
    int blackout = 0;
    for (;;)
    {
        pollfd input{fromClient, POLLIN, 0};
        char command = 0;
        if (poll(&input, 1, 0) > 0)
        {
            if (read(fromClient, &command, 1) != 1)
            {
                break;
            }
        }
        if (command == OPEN_DOOR)
        {
            m_doors[3]->Open(true);
            m_manager.ForceFullUpdate();
        }
        else if (command == FULL_UPDATE)
        {
            for (int i = 0; i < LEVER_COUNT; ++i)
            {
                for (int n = 0; n < Activations(i); ++n)
                {
                    m_levers[i]->Activate();
                }
            }
            m_manager.ForceFullUpdate();
            check(CNetworkEmulation::Get()->Configure(BLACKOUT), "the blackout starts");
            blackout = BLACKOUT_FRAMES;
        }
        else if (command == LATE_LEVER)
        {
            TriggerZone* late = Lever("late_lever", 0);
            for (int n = 0; n < 3; ++n)
            {
                late->Activate();
            }
            m_manager.ForceFullUpdate();
        }
        if (blackout > 0 && --blackout == 0)
        {
            check(CNetworkEmulation::Get()->Configure(HOST_FAULTS), "the blackout ends");
        }
        Frame();
    }
    check(m_manager.GetFullUpdateSequence(CLIENT) >= 3, "a lost packet restarted a full update");
    StopDevice();
    return check.Result();
}

int ObjectManagerOnlineTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    check(BuildLevel(), "the client numbers its objects as the host does");
    m_players.m_localHosting = false;
    CNetworkId server;
    check(ReadServerId(host.fromHost, server), "the host's ports");
    check(StartDevice(-1, CLIENT_FAULTS), "the client starts");
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_OBJECTS);
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_OBJECTS, &ObjectManager::sWritePacketData,
                                       &SlotWatch::Read, &ObjectManager::sProcessAcknowledgedPacket,
                                       &ObjectManager::sProcessLostPacket);
    check(check.Result() == 0 && GetConnectionMgr()->Connect(HOST, server) == 0, "connect starts");
    check(FramesUntil([] { return GetConnectionMgr()->IsConnected(HOST); }, 2000),
          "the client joins the host");
    check(m_directory.GetMemberId() == CLIENT, "the host gave member id 1");

    if (check.Result() == 0)
    {
        Report(host.toHost, OPEN_DOOR);
        check(FramesUntil([&] { return IsOpen(m_doors[3]) && m_manager.IsFullUpdateReceived(); },
                          4000),
              "the door the host opened opens here");
        check(!IsOpen(m_doors[2]) && !IsOpen(m_doors[4]), "only that door");
        CMsgScriptCmd* running = nullptr;
        check(FramesUntil(
                  [&]
                  {
                      running = static_cast<CMsgScriptCmd*>(
                          CMessaging::Get()->GetMessageFromQueue("CMsgScriptCmd"));
                      return running != nullptr;
                  },
                  2000),
              "the full update told which level script runs");
        check(running != nullptr && running->m_scriptIndex == 0 &&
                  running->m_command == CMsgScriptCmd::COMMAND_RUNNING &&
                  running->m_module == VAULT_MODULE,
              "script 0 runs in module 7");
        if (running != nullptr)
        {
            running->done = true;
        }

        const int before = m_manager.GetFullUpdateSequence(HOST);
        const int sectionsBefore = SlotWatch::s_sections;
        Report(host.toHost, FULL_UPDATE);
        const auto leversAgree = [&]
        {
            for (int i = 0; i < LEVER_COUNT; ++i)
            {
                if (m_levers[i]->GetActivationCount() != Activations(i))
                {
                    return false;
                }
            }
            return true;
        };
        check(FramesUntil(
                  [&]
                  {
                      return m_manager.IsFullUpdateReceived() &&
                             m_manager.GetFullUpdateSequence(HOST) >= before + 2 && leversAgree();
                  },
                  6000),
              "the full update restarted after the loss completes with every lever");
        check(SlotWatch::s_sections - sectionsBefore >= 3, "it took more than one packet");

        const int lateId = 15 + LEVER_COUNT;
        SlotWatch::s_watchedId = lateId;
        Report(host.toHost, LATE_LEVER);
        check(FramesUntil([] { return SlotWatch::s_watchedAsked; }, 4000),
              "the unknown lever is skipped and asked for");
        TriggerZone* late = Lever("late_lever", 0);
        check(late->m_networkId == lateId, "the late lever takes the host's id");
        m_manager.AskNetResendByObjectId(lateId);
        check(FramesUntil([&] { return late->GetActivationCount() == 3; }, 4000),
              "the asked-for lever arrives in full");
        check(leversAgree() && IsOpen(m_doors[3]), "nothing went back");
    }
    check(FramesUntil([] { return SlotWatch::s_older > 0; }, 2000),
          "packets the injector reordered were read");
    std::fprintf(stderr, "slot sections %d, older %d, misaligned %d\n", SlotWatch::s_sections,
                 SlotWatch::s_older, SlotWatch::s_misaligned);
    check(SlotWatch::s_misaligned == 0, "every section was read to its end");
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    return check.Result();
}

TEST_F(ObjectManagerOnlineTest, TwoDevicesAgreeOnIdsDoorsFullUpdatesAndUnknownObjects)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
