#include "Netlink/NetStruct.h"

#include "Netlink/NetStructArray.h"
#include "Netlink/NetStructMembers.h"
#include "support/TestMemberDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr int SERVER = 0;
constexpr int CLIENT = 1;
constexpr int OTHER_CLIENT = 2;

/// The written bits of a stream as '0' and '1'.
std::string Bits(const NetBitStream& stream)
{
    std::string bits;
    for (std::uint32_t i = 0; i < stream.GetWriteBits(); ++i)
    {
        bits += (stream.GetData()[i / 8] >> (7 - i % 8) & 1) != 0 ? '1' : '0';
    }
    return bits;
}

struct FlagAndByte : NetStruct
{
    FlagAndByte()
    {
        DeclareMember(&flag);
        DeclareMember(&byte);
    }
    NetStructBool flag{true};
    NetStructUInt<8> byte{0x5A};
};

class NetStructTest : public testing::Test
{
protected:
    void SetUp() override { m_directory.m_roomMask = 0b111; }

    std::string Write(NetStruct& record, int member, int sequence, int* result = nullptr)
    {
        NetBitStream stream(64);
        const int written = record.Serialize(stream, member, sequence);
        if (result != nullptr)
        {
            *result = written;
        }
        return Bits(stream);
    }

    TestMemberDirectory m_directory{0, 0, TRANSPORT_UDP, TRANSPORT_TCP};
};

TEST_F(NetStructTest, MembersGoAgainOnlyAfterALossOrAChange)
{
    FlagAndByte record;
    EXPECT_EQ(Write(record, CLIENT, 1), "0") << "disabled";
    record.SetEnabled(true);
    int result = -1;
    EXPECT_EQ(Write(record, CLIENT, 1, &result),
              "1"
              "1"
              "1"
              "01011010");
    EXPECT_EQ(result, NetStruct::ALL);
    EXPECT_EQ(Write(record, CLIENT, 2), "0") << "nothing due";

    record.ProcessLostPacket(CLIENT, 1);
    EXPECT_EQ(Write(record, CLIENT, 3, &result),
              "1"
              "1"
              "1"
              "01011010");
    record.ProcessAcknowledgedPacket(CLIENT, 3);
    EXPECT_TRUE(record.AreChangesAcknowledgedBy(CLIENT));
    EXPECT_FALSE(record.AreChangesAcknowledged()) << "the other client holds nothing yet";
    EXPECT_EQ(Write(record, CLIENT, 4), "0");

    // Changed after packet 5 was written and carried again by 6: losing 5 changes nothing.
    ASSERT_TRUE(record.byte.SetValue(7));
    EXPECT_EQ(Write(record, CLIENT, 5),
              "1"
              "1"
              "1"
              "00000111");
    ASSERT_TRUE(record.byte.SetValue(9));
    EXPECT_EQ(Write(record, CLIENT, 6),
              "1"
              "1"
              "1"
              "00001001");
    record.ProcessLostPacket(CLIENT, 5);
    EXPECT_EQ(Write(record, CLIENT, 7), "0");
    EXPECT_EQ(record.GetSizeBits(), 10u);
}

TEST_F(NetStructTest, MemberWireForms)
{
    NetStructInt<6> small;
    EXPECT_FALSE(small.SetValue(32));
    EXPECT_TRUE(small.SetValue(-31));
    ASSERT_TRUE(small.SetValue(-5));
    NetBitStream stream(16);
    small.Write(stream);
    EXPECT_EQ(Bits(stream),
              "00101"
              "1");

    NetStructRangedFloat<16, -1.0f, 1.0f> unit(0.5f);
    ASSERT_TRUE(unit.SetValue(0.0f));
    NetBitStream floats(16);
    unit.Write(floats);
    EXPECT_EQ(floats.ReadU32(16), 32767u);
    NetStructRangedFloat<16, -1.0f, 1.0f> copy(0.5f);
    NetBitStream again(16);
    again.WriteU32(32767, 16);
    copy.Read(again);
    EXPECT_LT(copy.GetValue(), 0.0f);
    EXPECT_GT(copy.GetValue(), -0.0001f);
    EXPECT_FALSE(unit.SetValue(1.5f));

    NetStructString<16> name;
    EXPECT_FALSE(name.SetValue(std::string(16, 'x')));
    EXPECT_TRUE(name.SetValue(std::string(15, 'x')));
}

TEST_F(NetStructTest, OversizedOrCutValuesFromTheNetworkAreRefused)
{
    NetStructByteArray<4> bytes;
    ASSERT_TRUE(bytes.SetBuffer("abc", 3));
    struct Case
    {
        const char* m_name;
        std::uint32_t m_count;
        std::uint32_t m_bytesPresent;
    };
    for (const Case& c : {Case{"over capacity", 5, 5}, Case{"cut short", 4, 2},
                          Case{"count without bytes", 300, 0}})
    {
        NetBitStream stream(512);
        stream.WriteU32(c.m_count, 16);
        for (std::uint32_t i = 0; i < c.m_bytesPresent; ++i)
        {
            stream.WriteU32('z', 8);
        }
        bytes.Read(stream);
        EXPECT_NE(stream.GetErrorFlags(), 0u) << c.m_name;
        EXPECT_EQ(bytes.GetBufferSize(), 3u) << c.m_name;
    }
    NetStructString<8> text;
    NetBitStream stream(64);
    stream.WriteString("far too long", 0);
    text.Read(stream);
    EXPECT_EQ(text.GetValue(), "") << "a text the member cannot hold";
}

TEST_F(NetStructTest, ServerPassesAClientsChangeToTheOtherClients)
{
    FlagAndByte sent;
    m_directory.m_memberId = CLIENT;
    sent.SetEnabled(true);
    ASSERT_TRUE(sent.byte.SetValue(200));
    NetBitStream wire(64);
    ASSERT_EQ(sent.Serialize(wire, 0, 1), NetStruct::ALL);

    FlagAndByte received;
    m_directory.m_memberId = 0;
    received.SetEnabled(true);
    EXPECT_EQ(Write(received, CLIENT, 1),
              "1"
              "1"
              "1"
              "01011010");
    EXPECT_EQ(Write(received, OTHER_CLIENT, 1),
              "1"
              "1"
              "1"
              "01011010");
    received.ProcessAcknowledgedPacket(CLIENT, 1);
    received.ProcessAcknowledgedPacket(OTHER_CLIENT, 1);
    EXPECT_EQ(received.Load(wire, CLIENT, 0, 1), NetStruct::ALL);
    EXPECT_EQ(received.byte.GetValue(), 200u);
    EXPECT_TRUE(received.IsLoaded());
    EXPECT_EQ(Write(received, CLIENT, 2), "0") << "the sender holds it";
    EXPECT_EQ(Write(received, OTHER_CLIENT, 2),
              "1"
              "1"
              "1"
              "11001000");
}

struct TwoBytes : NetStruct
{
    TwoBytes()
    {
        DeclareMember(&first);
        DeclareMember(&second);
    }
    NetStructUInt<8> first{1};
    NetStructUInt<8> second{2};
};

TEST_F(NetStructTest, ALatePacketDoesNotRollAValueBack)
{
    m_directory.m_memberId = CLIENT;
    TwoBytes sent;
    sent.SetEnabled(true);
    NetBitStream early(64);
    ASSERT_EQ(sent.Serialize(early, 0, 1), NetStruct::ALL);
    ASSERT_TRUE(sent.second.SetValue(9));
    NetBitStream late(64);
    ASSERT_EQ(sent.Serialize(late, 0, 2), NetStruct::SOME);

    m_directory.m_memberId = 0;
    TwoBytes received;
    ASSERT_TRUE(received.first.SetValue(0));
    ASSERT_TRUE(received.second.SetValue(0));
    received.Load(late, CLIENT, 0, 2);
    received.Load(early, CLIENT, 0, 1);
    EXPECT_EQ(received.second.GetValue(), 9u) << "packet 1's value is older";
    EXPECT_EQ(received.first.GetValue(), 1u) << "but packet 1 alone carried the other one";
}

TEST_F(NetStructTest, OverflowRecordsNothingAndTooManyPendingPacketsResendEverything)
{
    FlagAndByte record;
    record.SetEnabled(true);
    NetBitStream tiny(1);
    EXPECT_EQ(record.Serialize(tiny, CLIENT, 1), NetStruct::SOME);
    record.ProcessAcknowledgedPacket(CLIENT, 1);
    EXPECT_FALSE(record.flag.AreChangesAcknowledgedBy(1u << CLIENT))
        << "the flag fitted, but packet 1 as a whole was not sent";

    for (int sequence = 2; sequence <= 66; ++sequence)
    {
        ASSERT_TRUE(record.byte.SetValue(static_cast<std::uint32_t>(sequence)));
        Write(record, CLIENT, sequence);
        Write(record, OTHER_CLIENT, sequence);
    }
    EXPECT_EQ(Write(record, CLIENT, 67), "0");
    record.ProcessAcknowledgedPacket(OTHER_CLIENT, 66);
    ASSERT_TRUE(record.byte.SetValue(67));
    Write(record, CLIENT, 67);
    EXPECT_EQ(Write(record, OTHER_CLIENT, 67),
              "1"
              "1"
              "1"
              "01000011");
    EXPECT_EQ(Write(record, OTHER_CLIENT, 68), "0");
    EXPECT_EQ(Write(record, CLIENT, 68),
              "1"
              "1"
              "1"
              "01000011")
        << "the 66th pending packet to a member makes everything due again";
}

struct Counter : NetStruct
{
    Counter() { DeclareMember(&value); }
    NetStructUInt<8> value;
};

struct Peer : NetStruct
{
    Peer()
    {
        DeclareMember(&id);
        DeclareMember(&heading);
    }
    NetStructNetworkId id;
    NetStructInterpolatedRangedFloat<16, -1.0f, 1.0f> heading;
};

TEST_F(NetStructTest, NetworkIdsAndInterpolatedFloatsTravelAndKeepTheirSamples)
{
    Peer sent;
    sent.SetEnabled(true);
    CNetworkId id = CNetworkId::Make(TRANSPORT_UDP, 0x0100007F, 6776);
    id.CopyPart(CNetworkId::Make(TRANSPORT_TCP, 0x0200007F, 40000), TRANSPORT_TCP);
    ASSERT_TRUE(sent.id.SetValue(id));
    ASSERT_TRUE(sent.heading.SetValue(0.5f));
    NetBitStream stream(64);
    ASSERT_EQ(sent.Serialize(stream, CLIENT, 1), NetStruct::ALL);
    // Presence, the id's bit, its mask and two 8-byte parts, then the float's bit and 16 bits.
    EXPECT_EQ(stream.GetWriteBits(), 1u + 1 + 32 + 64 + 64 + 1 + 16);
    const std::uint8_t udpImage[] = {0x78, 0x1A, 0, 0, 127, 0, 0, 1};
    std::uint8_t image[8];
    NetBitStream probe(stream);
    static_cast<void>(probe.ReadU32(2));
    EXPECT_EQ(probe.ReadU32(32), 3u) << "the UDP and TCP parts";
    ASSERT_TRUE(probe.ReadByteArray(image, sizeof(image)));
    EXPECT_EQ(std::memcmp(image, udpImage, sizeof(image)), 0);

    Peer received;
    ASSERT_EQ(received.Load(stream, SERVER, 100, 1), NetStruct::ALL);
    EXPECT_TRUE(received.id.GetValue().Matches(id));
    EXPECT_EQ(received.id.GetValue().m_tcpPort, 40000);
    static_cast<void>(received.id.IsChanged());
    ASSERT_TRUE(received.id.SetValue(id));
    EXPECT_FALSE(received.id.IsChanged()) << "an id with the same key is no change";

    ASSERT_TRUE(sent.heading.SetValue(-0.5f));
    NetBitStream next(64);
    ASSERT_EQ(sent.Serialize(next, CLIENT, 2), NetStruct::SOME);
    ASSERT_EQ(received.Load(next, SERVER, 200, 2), NetStruct::SOME);
    EXPECT_NEAR(received.heading.GetInterpolatedValue(150), 0.0f, 1e-3f);
    EXPECT_NEAR(received.heading.GetInterpolatedValue(400), -0.5f, 1e-3f);
}

TEST_F(NetStructTest, AnArrayCarriesOneChangedElementPerPacketAndIsReadOverWhole)
{
    NetStructArray<Counter, 3> sent;
    sent.SetEnabled(true);
    for (std::uint32_t i = 0; i < sent.GetCount(); ++i)
    {
        sent[i].SetAckedBy(CLIENT);
    }
    NetBitStream idle(16);
    EXPECT_FALSE(sent.Serialize(idle, CLIENT, 1));
    EXPECT_EQ(Bits(idle), "0");

    ASSERT_TRUE(sent[1].value.SetValue(7));
    ASSERT_TRUE(sent[2].value.SetValue(9));
    NetStructArray<Counter, 3> received;
    for (int sequence = 2; sequence <= 3; ++sequence)
    {
        NetBitStream stream(16);
        ASSERT_TRUE(sent.Serialize(stream, CLIENT, sequence));
        NetBitStream skipped(stream);
        received.Erase(skipped);
        EXPECT_EQ(skipped.GetReadBits(), stream.GetWriteBits()) << "erase reads it all";
        ASSERT_TRUE(received.Load(stream, SERVER, 0, sequence));
    }
    EXPECT_EQ(received[1].value.GetValue(), 7u);
    EXPECT_EQ(received[2].value.GetValue(), 9u);
    EXPECT_EQ(received[0].value.GetValue(), 0u);
}

}  // namespace
