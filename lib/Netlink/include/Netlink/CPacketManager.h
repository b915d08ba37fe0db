#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/allocHooks.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class NetBitStream;

/// The packet slots; a slot's number is also its order within a packet.
enum PACKET_SLOTS : std::uint32_t
{
    PACKET_SLOT_MATCHING = 0,
    PACKET_SLOT_MESSAGING = 1,
    PACKET_SLOT_NET_PLAYERS = 2,
    PACKET_SLOT_OBJECTS = 3,
    PACKET_SLOT_COUNT = 8,
};

/// The header of every packet, 104 bits; on the wire fromMemberId precedes toMemberId.
struct tPacketMgrHeader
{
    static constexpr int WIRE_BYTES = 13;

    std::uint32_t sequence = 0;
    std::uint32_t ack = 0;
    /// Bit i: sequence ack - i was received.
    std::uint32_t ackBits = 0;
    std::uint32_t toMemberId = 0;
    std::uint32_t fromMemberId = 0;
    std::uint32_t slotBitMap = 0;
};

/// What the packet manager keeps per remote member.
struct tPacketMemberInfo
{
    /// Sequence of the last packet sent to the member (16-bit values).
    std::uint32_t localSequence = 0;
    /// Newest sequence accepted from the member.
    std::uint32_t remoteSequence = 0;
    /// Bit i: remoteSequence - i was accepted.
    std::uint32_t ackBits = 0;
    /// The member's registered slots; only these are written into packets to it.
    std::uint8_t remoteSlotMask = 7;
    std::uint8_t passMark = 0;
};

/// Sequenced, acknowledged packets over unreliable frames (type 6), one stream per remote
/// member. It resends nothing: slot users write into every packet, read every accepted one and
/// are told which packets were acknowledged or lost. One instance, driven once a frame by the
/// online facade on the game thread; only the frame receiver runs on the receiver thread.
class CPacketManager : public CNetAllocated
{
public:
    /// Writes the slot's data for a packet; true when it wrote something to send.
    using WriteCallback = bool (*)(int memberId, int sequence, NetBitStream& stream);
    /// Reads exactly what the writer wrote.
    using ReadCallback = void (*)(int memberId, int sequence, NetBitStream& stream);
    /// A packet to the member was acknowledged, or is counted lost.
    using PacketCallback = void (*)(int memberId, int sequence);

    /// Largest packet sent, in bytes.
    static constexpr int MAX_PACKET_BYTES = 1400;
    /// Capacity of the stream a packet is built in.
    static constexpr int STREAM_BYTES = 4088;
    /// Minimum frame time between two send passes is just over this.
    static constexpr std::uint32_t SEND_INTERVAL_MS = 50;
    /// An unacknowledged packet older than this is lost.
    static constexpr std::uint32_t LOSS_AFTER_MS = 1000;
    /// Sequences an accepted packet may lag behind the newest one.
    static constexpr int ACCEPT_WINDOW = 32;
    /// Slot marker of slot 1; slot n writes n times this.
    static constexpr std::uint32_t SLOT_MARKER_STEP = 0x01020304u;

    /// Creates the instance when missing; 0, -1 when it cannot be allocated.
    [[nodiscard]] static int Initialize();
    /// Deletes the instance; nothing when none.
    static void Terminate();
    [[nodiscard]] static bool IsInitialized();

    /// Claims a free slot (a claimed slot changes nothing); null callbacks are skipped.
    /// Returns 0. Game thread.
    static int RegisterPacketSlot(PACKET_SLOTS slot, WriteCallback write, ReadCallback read,
                                  PacketCallback acknowledged, PacketCallback lost);
    static void UnregisterPacketSlot(PACKET_SLOTS slot);
    /// 16-bit sequence order with wrap-around; equal is not more recent.
    [[nodiscard]] static bool SequenceMoreRecent(unsigned a, unsigned b);

    /// Reports acknowledged and lost packets, then sends one packet to every member at most
    /// once per 51 ms of frame time; -1 when not initialised, else 0.
    int SendPackets();
    /// Processes the packets received since the last pass.
    void ReceivePackets();
    /// Lets the next frame's SendPackets run a send pass whatever the interval.
    void ResetLastSendTime() { m_lastSendTime = 0; }
    /// The frame-type-6 receiver: queues the packet of a connected member. Receiver thread.
    static void sPacketReceiverCallback(int memberId, char* data, int length);

    virtual ~CPacketManager();
    CPacketManager(const CPacketManager&) = delete;
    CPacketManager& operator=(const CPacketManager&) = delete;

    /// The member's record; null when none. Not owned. Game thread.
    [[nodiscard]] const tPacketMemberInfo* GetMemberInfo(int memberId) const;

    struct tPacketSlot
    {
        bool m_registered = false;
        WriteCallback m_write = nullptr;
        ReadCallback m_read = nullptr;
        PacketCallback m_acknowledged = nullptr;
        PacketCallback m_lost = nullptr;
    };
    static tPacketSlot s_PacketSlots[PACKET_SLOT_COUNT];
    static std::uint8_t s_packetSlotBitMap;
    static CPacketManager* s_packetManager;

private:
    /// One received packet with the member the connection manager routed it from.
    struct tReceived
    {
        int m_memberId;
        std::unique_ptr<NetBitStream> m_stream;
    };
    template <typename K, typename V>
    using Map = std::map<K, V, std::less<K>, CNetAllocator<std::pair<const K, V>>>;

    CPacketManager();
    [[nodiscard]] tPacketMemberInfo& MemberInfo(int memberId);
    void ReportAcknowledged();
    void ReportLost();
    [[nodiscard]] bool SendPacket(int memberId);
    void PreparePacketHeader(const tPacketMgrHeader& header, NetBitStream& stream) const;
    void PreparePacketData(int memberId, int sequence, std::uint8_t slotMask,
                           NetBitStream& stream) const;
    /// Reads one packet; false when the rest of the pass must wait.
    [[nodiscard]] bool ProcessPacket(int routedMemberId, NetBitStream& stream);
    void ProcessPacketAcknowledgements(const tPacketMgrHeader& header);
    static void AcknowledgePacket(tPacketMemberInfo& info, std::uint32_t sequence);
    /// remoteSequence - sequence brought into -32768 to 32768.
    [[nodiscard]] static int SequenceDistance(std::uint32_t remote, std::uint32_t sequence);

    bool m_initialized = false;
    CNetMutex m_mutex;
    std::list<tReceived, CNetAllocator<tReceived>> m_received;
    Map<int, tPacketMemberInfo> m_members;
    /// Send time (library clock, ms) by member id * 65536 + sequence.
    Map<std::uint32_t, std::uint32_t> m_sentPackets;
    std::vector<std::uint32_t, CNetAllocator<std::uint32_t>> m_acknowledged;
    /// Frame time of the last pass that sent a packet.
    std::uint32_t m_lastSendTime = 0;
    std::uint8_t m_validFlag = 0;
};

/// The packet manager; null when none exists.
CPacketManager* GetPacketManager();
