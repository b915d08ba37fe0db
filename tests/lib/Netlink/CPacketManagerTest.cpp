#include "Netlink/CPacketManager.h"

#include "Netlink/NetBitStream.h"
#include "support/RecordedDevice.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

constexpr int PACKETS_SERVER = 0;
constexpr int OWN_ID = 5;

/// The slot user of the tests: writes one byte while it has data, logs every call.
struct SlotLog
{
    static inline std::vector<std::string> s_calls;
    static inline bool s_hasData = true;
    static inline std::uint32_t s_bytes = 1;

    static bool Write(int, int, NetBitStream& stream)
    {
        for (std::uint32_t i = 0; i < s_bytes; ++i)
        {
            stream.WriteU32(0xA5, 8);
        }
        return s_hasData;
    }
    static void Read(int member, int sequence, NetBitStream& stream)
    {
        s_calls.push_back("read " + std::to_string(member) + " " + std::to_string(sequence) + " " +
                          std::to_string(stream.ReadU32(8)));
    }
    static void Acknowledged(int member, int sequence)
    {
        s_calls.push_back("ack " + std::to_string(member) + " " + std::to_string(sequence));
    }
    static void Lost(int member, int sequence)
    {
        s_calls.push_back("lost " + std::to_string(member) + " " + std::to_string(sequence));
    }
};

/// A packet as a peer writes it; slot 3 carries one byte when given.
std::string Packet(std::uint32_t sequence, int from, int to, std::uint32_t ack = 0,
                   std::uint32_t ackBits = 0, int slotByte = -1, std::uint32_t slotMap = 8)
{
    NetBitStream stream(64);
    stream.WriteU32(sequence, 16);
    stream.WriteU32(ack, 16);
    stream.WriteU32(ackBits, 32);
    stream.WriteU32(static_cast<std::uint32_t>(from), 16);
    stream.WriteU32(static_cast<std::uint32_t>(to), 16);
    stream.WriteU32(slotMap, 8);
    for (std::uint32_t slot = 0; slot < PACKET_SLOT_COUNT; ++slot)
    {
        const bool present = slot == PACKET_SLOT_OBJECTS && slotByte >= 0;
        stream.WriteBit(present ? 1 : 0);
        if (present)
        {
            stream.WriteU32(slot * CPacketManager::SLOT_MARKER_STEP, 32);
            stream.WriteU32(static_cast<std::uint32_t>(slotByte), 8);
            stream.WriteU32(1 + 32 + 8, 16);
        }
    }
    char bytes[64];
    const int length = stream.GetBuffer(bytes, sizeof(bytes));
    return std::string(bytes, bytes + length);
}

tPacketMgrHeader Header(const std::string& packet)
{
    NetBitStream stream(64);
    EXPECT_TRUE(stream.SetBuffer(packet.data(), static_cast<std::uint32_t>(packet.size())));
    tPacketMgrHeader header;
    header.sequence = stream.ReadU32(16);
    header.ack = stream.ReadU32(16);
    header.ackBits = stream.ReadU32(32);
    header.fromMemberId = stream.ReadU32(16);
    header.toMemberId = stream.ReadU32(16);
    header.slotBitMap = stream.ReadU32(8);
    return header;
}

/// A recorded device of member OWN_ID connected to the server, with its packet manager and
/// SlotLog in the objects' slot.
class PacketDevice : public RecordedDevice
{
public:
    /// False when the device or its packet manager does not start.
    [[nodiscard]] bool Start()
    {
        if (!RecordedDevice::Start())
        {
            return false;
        }
        m_directory.m_memberId = OWN_ID;
        ConnectedMember(PACKETS_SERVER, SERVER_PEER);
        if (CPacketManager::Initialize() != 0)
        {
            return false;
        }
        CPacketManager::RegisterPacketSlot(PACKET_SLOT_OBJECTS, &SlotLog::Write, &SlotLog::Read,
                                           &SlotLog::Acknowledged, &SlotLog::Lost);
        SlotLog::s_calls.clear();
        SlotLog::s_hasData = true;
        SlotLog::s_bytes = 1;
        TakeDataFrames(PACKET_TYPE_PACKET);
        return true;
    }
    void Stop()
    {
        CPacketManager::UnregisterPacketSlot(PACKET_SLOT_OBJECTS);
        CPacketManager::Terminate();
        RecordedDevice::Stop();
    }

    static void Receive(const std::vector<std::string>& packets, int from = PACKETS_SERVER)
    {
        for (std::string packet : packets)
        {
            CPacketManager::sPacketReceiverCallback(from, packet.data(),
                                                    static_cast<int>(packet.size()));
        }
        GetPacketManager()->ReceivePackets();
    }
    /// One send pass at the given frame time; the packets it sent.
    std::vector<std::string> SendAt(std::int32_t frameTimeMs)
    {
        GetOnline()->m_frameTime = frameTimeMs;
        EXPECT_EQ(GetPacketManager()->SendPackets(), 0);
        std::vector<std::string> packets;
        for (const Frame& frame : TakeDataFrames(PACKET_TYPE_PACKET))
        {
            packets.push_back(frame.m_payload);
        }
        return packets;
    }
    static std::vector<std::string> TakeCalls() { return std::move(SlotLog::s_calls); }
};

class PacketManagerTest : public testing::Test, public PacketDevice
{
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};

TEST_F(PacketManagerTest, PacketsAreSequencedPacedAndCarryOnlyTheSlotsThePeerHas)
{
    auto packets = SendAt(50);
    EXPECT_TRUE(packets.empty()) << "50 ms after the last send";
    packets = SendAt(51);
    ASSERT_EQ(packets.size(), 1u);
    tPacketMgrHeader header = Header(packets[0]);
    EXPECT_EQ(header.sequence, 1u);
    EXPECT_EQ(header.ack, 0u);
    EXPECT_EQ(header.ackBits, 0u);
    EXPECT_EQ(header.fromMemberId, 5u);
    EXPECT_EQ(header.toMemberId, 0u);
    EXPECT_EQ(header.slotBitMap, 8u);
    EXPECT_EQ(packets[0].size(), 14u) << "slot 3 is not written before the peer shows it has it";
    EXPECT_TRUE(SendAt(101).empty());

    Receive({Packet(1, PACKETS_SERVER, OWN_ID, 0, 0, -1, 3)});
    packets = SendAt(102);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 14u) << "a peer with slots 0 and 1 gets no slot-3 section";

    Receive({Packet(2, PACKETS_SERVER, OWN_ID)});
    packets = SendAt(200);
    ASSERT_EQ(packets.size(), 1u);
    header = Header(packets[0]);
    EXPECT_EQ(header.sequence, 3u);
    EXPECT_EQ(header.ack, 2u);
    EXPECT_EQ(header.ackBits, 3u);
    EXPECT_EQ(packets[0].size(), 21u) << "header, 3 absent bits, 57-bit section, 4 absent bits";

    // A writer with nothing to send, or one that does not fit below 1400 bytes, leaves just
    // its absent bit; one that fits is sent whole.
    SlotLog::s_hasData = false;
    EXPECT_EQ(SendAt(300).at(0).size(), 14u);
    SlotLog::s_hasData = true;
    SlotLog::s_bytes = 1381;
    EXPECT_EQ(SendAt(400).at(0).size(), 14u);
    SlotLog::s_bytes = 1370;
    packets = SendAt(500);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 21u + 1369u);
}

TEST_F(PacketManagerTest, AcceptWindowAndAcknowledgementBits)
{
    struct Case
    {
        const char* m_name;
        std::vector<std::uint32_t> m_sequences;
        std::vector<std::uint32_t> m_applied;
        std::uint32_t m_remoteSequence;
        std::uint32_t m_ackBits;
    };
    const Case cases[] = {
        {"out of order", {10, 12, 11, 11}, {10, 12, 11}, 12, 0b111},
        {"the whole window", {100, 130, 99, 100, 98}, {100, 130, 99}, 130, 1u << 31 | 1u << 30 | 1},
        {"wrap", {65534, 2, 65534, 65535}, {65534, 2, 65535}, 2, 0b11001},
    };
    for (const Case& c : cases)
    {
        CPacketManager::Terminate();
        ASSERT_EQ(CPacketManager::Initialize(), 0);
        for (std::uint32_t sequence : c.m_sequences)
        {
            Receive(
                {Packet(sequence, PACKETS_SERVER, OWN_ID, 0, 0, static_cast<int>(sequence % 256))});
        }
        std::vector<std::string> expected;
        for (std::uint32_t sequence : c.m_applied)
        {
            expected.push_back("read 0 " + std::to_string(sequence) + " " +
                               std::to_string(sequence % 256));
        }
        EXPECT_EQ(TakeCalls(), expected) << c.m_name;
        const tPacketMemberInfo* info = GetPacketManager()->GetMemberInfo(PACKETS_SERVER);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->remoteSequence, c.m_remoteSequence) << c.m_name;
        EXPECT_EQ(info->ackBits, c.m_ackBits) << c.m_name;
    }
    EXPECT_TRUE(CPacketManager::SequenceMoreRecent(2, 65534));
    EXPECT_FALSE(CPacketManager::SequenceMoreRecent(65534, 2));
    EXPECT_FALSE(CPacketManager::SequenceMoreRecent(7, 7));
}

TEST_F(PacketManagerTest, AcknowledgedAndLostPacketsAreReportedToTheSlots)
{
    Receive({Packet(1, PACKETS_SERVER, OWN_ID)});
    ASSERT_EQ(SendAt(100).size(), 1u);  // sequence 1
    m_clock.Advance(500);
    ASSERT_EQ(SendAt(200).size(), 1u);  // sequence 2
    Receive({Packet(2, PACKETS_SERVER, OWN_ID, 1, 1)});
    m_clock.Advance(500);
    ASSERT_EQ(SendAt(300).size(), 1u);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ack 0 1"});

    m_clock.Advance(500);
    static_cast<void>(SendAt(300));
    EXPECT_TRUE(TakeCalls().empty()) << "sequence 2 is 1000 ms old";
    m_clock.Advance(1);
    static_cast<void>(SendAt(300));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"lost 0 2"});
}

/// The slot's calls as one line, "-" when there were none.
std::string CallsSeen()
{
    std::string seen;
    for (const std::string& call : PacketDevice::TakeCalls())
    {
        seen += (seen.empty() ? "" : ", ") + call;
    }
    return seen.empty() ? "-" : seen;
}

// Each table of forged and damaged packets meets a device of its own in a memory-limited
// child: what its slot was given.
TEST(PacketManagerHostileTest, ForgedOrDamagedPacketsAreDropped)
{
    EXPECT_EQ(OnADeviceOfItsOwn<PacketDevice>(
                  [](PacketDevice&)
                  {
                      PacketDevice::Receive(
                          {Packet(1, 3, OWN_ID, 0, 0, 1), Packet(2, PACKETS_SERVER, 4, 0, 0, 2),
                           Packet(3, PACKETS_SERVER, OWN_ID, 0, 0, 3).substr(0, 12)});
                      return CallsSeen();
                  }),
              "-")
        << "wrong sender, wrong receiver, cut header";

    // A section of a slot this device lacks ends the pass; the rest waits a frame.
    EXPECT_EQ(
        OnADeviceOfItsOwn<PacketDevice>(
            [](PacketDevice&)
            {
                std::string unknownSlot = Packet(4, PACKETS_SERVER, OWN_ID);
                unknownSlot[13] = static_cast<char>(unknownSlot[13] | 0x80);
                PacketDevice::Receive({unknownSlot, Packet(5, PACKETS_SERVER, OWN_ID, 0, 0, 5)});
                const std::string first = CallsSeen();
                GetPacketManager()->ReceivePackets();
                return first + " then " + CallsSeen();
            }),
        "- then read 0 5 5");

    EXPECT_EQ(OnADeviceOfItsOwn<PacketDevice>(
                  [](PacketDevice&)
                  {
                      std::mt19937 random(49);
                      for (int round = 0; round < 2000; ++round)
                      {
                          std::string bytes = Packet(6 + round, PACKETS_SERVER, OWN_ID, random(),
                                                     random(), round % 256);
                          for (int flips = 0; flips < 3; ++flips)
                          {
                              bytes[random() % bytes.size()] ^=
                                  static_cast<char>(1 << (random() % 8));
                          }
                          bytes.resize(random() % (bytes.size() + 4));
                          PacketDevice::Receive({bytes});
                      }
                      PacketDevice::TakeCalls();
                      GetOnline()->m_frameTime = 1000;
                      return "sent " + std::to_string(GetPacketManager()->SendPackets());
                  }),
              "sent 0")
        << "two thousand damaged packets later a send pass still succeeds";
}

}  // namespace
