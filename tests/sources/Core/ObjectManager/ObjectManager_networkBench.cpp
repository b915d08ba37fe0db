// The objects' packet slot for 200 replicated objects (levers, chests and doors): a full update
// written and read packet by packet, and the frames of a game where every object changes every
// frame. The counter "bytes_per_member_frame" is the slot data one member receives per frame.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Triggers/Trigger.h"
#include "Game/States/GSLevel.h"
#include "support/TestMemberDirectory.h"

#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int NETWORK_OBJECT_COUNT = 200;
constexpr int HOST = 0;
constexpr int CLIENT = 1;
/// The stream the packet manager gives the slot in an otherwise empty packet, in bytes.
constexpr std::uint32_t SECTION_BYTES = 1380;

/// The same 200 objects on a host and a client, online, in a running level.
class ReplicatedLevel
{
public:
    ReplicatedLevel()
    {
        GSLevel::s_level = &m_level;
        m_level.m_loadStep = Level::LOAD_STEP_DONE;
        m_level.m_levelIndex = 1;
        m_directory.m_roomMask = 0b11;
        GetOnline()->SetIsOnlineGame(true);
        for (const int member : {HOST, CLIENT})
        {
            Use(member);
            for (int i = 0; i < NETWORK_OBJECT_COUNT; ++i)
            {
                const char* type = i % 4 == 0   ? "DestructibleContainer"
                                   : i % 4 == 1 ? "Door"
                                                : "TriggerZone";
                ObjectBase* object =
                    Manager(member)
                        .Spawn(type, ("object_" + std::to_string(i)).c_str(), true, true)
                        .GetObject();
                if (member == HOST && i % 4 > 1)
                {
                    m_levers.push_back(static_cast<Trigger*>(object));
                }
            }
        }
    }
    ~ReplicatedLevel()
    {
        for (const int member : {HOST, CLIENT})
        {
            Use(member);
            Manager(member).Flush();
        }
        Singleton<Application>::s_inst.m_objectManager = nullptr;
        GetOnline()->SetIsOnlineGame(false);
        GSLevel::s_level = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    void Use(int member)
    {
        Singleton<Application>::s_inst.m_objectManager = &Manager(member);
        m_directory.m_memberId = member;
    }
    ObjectManager& Manager(int member) { return member == HOST ? m_host : m_client; }
    /// One packet from the host to the client; its slot data in bytes.
    std::uint32_t Packet(int packetId)
    {
        Use(HOST);
        NetBitStream stream(SECTION_BYTES);
        m_host.SerializeGameObjectNetData(CLIENT, packetId, stream);
        Use(CLIENT);
        m_client.LoadGameObjectNetData(HOST, packetId, stream);
        return (stream.GetWriteBits() + 7) / 8;
    }

    Level m_level;
    ObjectManager m_host;
    ObjectManager m_client;
    TestMemberDirectory m_directory{HOST, HOST, TRANSPORT_UDP, TRANSPORT_TCP};
    std::vector<Trigger*> m_levers;
};

void BM_ObjectSlotFullUpdate(benchmark::State& state)
{
    ReplicatedLevel level;
    int packetId = 0;
    std::uint32_t packets = 0;
    std::uint32_t bytes = 0;
    for (auto _ : state)
    {
        // The whole state, as a member that just joined needs it.
        level.Use(HOST);
        for (ObjectBase* object : level.m_host.GetReplicatedObjects())
        {
            object->GetOutgoingNetStruct()->Resend();
        }
        level.m_host.QueueFullUpdate(CLIENT);
        do
        {
            bytes += level.Packet(++packetId);
            ++packets;
        } while (level.m_host.IsFullUpdatePending(CLIENT));
    }
    if (!level.m_client.IsFullUpdateReceived())
    {
        state.SkipWithError("the full update did not complete");
    }
    state.SetItemsProcessed(state.iterations() * NETWORK_OBJECT_COUNT);
    state.counters["packets"] = static_cast<double>(packets) / state.iterations();
    state.counters["bytes"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(BM_ObjectSlotFullUpdate);

/// Every lever fires and every object is offered for sending before each frame's packet.
void BM_ObjectSlotChangingFrame(benchmark::State& state)
{
    ReplicatedLevel level;
    int packetId = 0;
    std::uint32_t bytes = 0;
    for (auto _ : state)
    {
        for (Trigger* lever : level.m_levers)
        {
            lever->Activate();
        }
        for (ObjectBase* object : level.m_host.GetReplicatedObjects())
        {
            object->m_needsSending = true;
        }
        bytes += level.Packet(++packetId);
    }
    state.SetItemsProcessed(state.iterations() * NETWORK_OBJECT_COUNT);
    state.counters["bytes_per_member_frame"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(BM_ObjectSlotChangingFrame);

}  // namespace
