// Lobby packets against the independent encoder of the lobby test server, and the bounds of
// every read.
#include "Orbnet/CLobbyParameterAndQuery.h"
#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetSettings.h"
#include "support/LobbyReferenceEncodings.h"
#include "support/PacketHex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

/// A message of type with fields written by fill, packed.
template <typename Fill>
std::unique_ptr<DataPacketLobby> Build(std::int32_t type, Fill fill)
{
    auto packet = std::make_unique<DataPacketLobby>();
    packet->InitMessage(type);
    fill(*packet);
    EXPECT_TRUE(packet->packMessage());
    return packet;
}

std::unique_ptr<DataPacketLobby> Received(const DataPacketLobby& sent)
{
    auto received = std::make_unique<DataPacketLobby>();
    received->setMessageBody(sent.getMessageBody() + 2, sent.getMessageLen() - 2);
    return received;
}

TEST(DataPacketLobbyTest, FieldsMatchTheIndependentEncoder)
{
    const std::map<std::string, std::string> reference = ReferenceEncodings();
    ASSERT_FALSE(reference.empty());
    const std::map<std::string, std::string> built = {
        {"type9", Hex(*Build(9, [](DataPacketLobby&) {}))},
        {"float1", Hex(*Build(0, [](DataPacketLobby& p) { ASSERT_TRUE(p.addFloat(1.0F)); }))},
        {"int1", Hex(*Build(0, [](DataPacketLobby& p) { ASSERT_TRUE(p.addInt(1)); }))},
        {"floatmix", Hex(*Build(7,
                                [](DataPacketLobby& p) {
                                    ASSERT_TRUE(p.addFloat(-2.5F) && p.addInt(-2) &&
                                                p.addShort(-3) && p.addByte(255));
                                }))},
        {"strings", Hex(*Build(11,
                               [](DataPacketLobby& p)
                               {
                                   EXPECT_TRUE(p.addShortLenString("room", 4));
                                   // An empty text writes nothing at all; a null blob writes 00 00.
                                   EXPECT_FALSE(p.addShortLenString("", 0));
                                   EXPECT_TRUE(p.addBlob(nullptr, 5));
                                   EXPECT_TRUE(p.addBlob("ab", 2));
                               }))},
    };
    EXPECT_EQ(reference.at("type9"), "0006010200000009");
    for (const auto& [name, hex] : built)
    {
        EXPECT_EQ(hex, reference.at(name)) << name;
    }
}

TEST(DataPacketLobbyTest, ReadsBackWhatWasWritten)
{
    const std::unique_ptr<DataPacketLobby> sent =
        Build(7,
              [](DataPacketLobby& p)
              {
                  ASSERT_TRUE(p.addFloat(-2.5F) && p.addInt(-2) && p.addShort(-3) &&
                              p.addByte(255) && p.addShortLenString("hall", 4) && p.addBlob("", 0));
              });
    const std::unique_ptr<DataPacketLobby> receivedPacket = Received(*sent);
    DataPacketLobby& received = *receivedPacket;
    std::uint8_t header = 0;
    float f = 0;
    std::int32_t i = 0;
    std::int16_t s = 0;
    std::uint8_t b = 0;
    std::unique_ptr<char[]> text;
    std::unique_ptr<char[]> bytes;
    std::int16_t n = 0;
    ASSERT_TRUE(received.getByte(header) && received.getByte(header));
    EXPECT_EQ(received.GetMessageType(), 7);
    ASSERT_TRUE(received.getFloat(f) && received.getInt(i) && received.getShort(s) &&
                received.getByte(b) && received.getShortLenString(text, n));
    EXPECT_EQ(std::make_tuple(f, i, s, b, std::string(text.get())),
              std::make_tuple(-2.5F, -2, std::int16_t{-3}, std::uint8_t{255}, std::string("hall")));
    // A zero-length blob is an empty array; a zero-length string is no text.
    ASSERT_TRUE(received.getBlob(bytes, n));
    EXPECT_EQ(n, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_FALSE(received.getByte(b));
    EXPECT_EQ(b, 0);
}

TEST(DataPacketLobbyTest, ReadsNeverPassTheMessage)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::string (*read)(DataPacketLobby&);
    };
    const Case cases[] = {
        {"int of 3 bytes", std::string("\0\0\1", 3),
         [](DataPacketLobby& p)
         {
             std::int32_t v = 7;
             const bool ok = p.getInt(v);
             return std::to_string(ok) + " " + std::to_string(v) + " " +
                    std::to_string(p.GetCursor());
         }},
        {"string longer than the rest",
         std::string("\0\x09"
                     "abc",
                     5),
         [](DataPacketLobby& p)
         {
             auto text = std::make_unique<char[]>(1);
             std::int16_t n = 0;
             const bool ok = p.getShortLenString(text, n);
             return std::to_string(ok) + " " + std::to_string(text == nullptr) + " " +
                    std::to_string(p.GetCursor());
         }},
        {"zero-length string", std::string("\0\0", 2),
         [](DataPacketLobby& p)
         {
             auto text = std::make_unique<char[]>(1);
             std::int16_t n = 0;
             const bool ok = p.getShortLenString(text, n);
             return std::to_string(ok) + " " + std::to_string(text == nullptr) + " " +
                    std::to_string(p.GetCursor());
         }},
        {"negative blob",
         std::string("\xff\xfe"
                     "ab",
                     4),
         [](DataPacketLobby& p)
         {
             std::unique_ptr<char[]> bytes;
             std::int16_t n = 5;
             const bool ok = p.getBlob(bytes, n);
             return std::to_string(ok) + " " + std::to_string(bytes == nullptr) + " " +
                    std::to_string(n);
         }},
        {"blob past the end",
         std::string("\x7f\xff"
                     "ab",
                     4),
         [](DataPacketLobby& p)
         {
             std::unique_ptr<char[]> bytes;
             std::int16_t n = 5;
             const bool ok = p.getBlob(bytes, n);
             return std::to_string(ok) + " " + std::to_string(bytes == nullptr) + " " +
                    std::to_string(n);
         }},
        {"nested packet past the end",
         std::string("\x01\x00"
                     "ab",
                     4),
         [](DataPacketLobby& p)
         {
             std::unique_ptr<DataPacket> nested;
             const bool ok = p.getPacket(nested);
             return std::to_string(ok) + " " + std::to_string(nested == nullptr) + " " +
                    std::to_string(p.GetCursor());
         }},
        {"nested packet",
         std::string("\x00\x02"
                     "ab",
                     4),
         [](DataPacketLobby& p)
         {
             std::unique_ptr<DataPacket> nested;
             const bool ok = p.getPacket(nested);
             return std::to_string(ok) + " " +
                    Hex(nested->getMessageBody(), nested->getMessageLen()) + " " +
                    std::to_string(p.GetCursor());
         }},
    };
    const std::map<std::string, std::string> expected = {
        {"int of 3 bytes", "0 0 0"},     {"string longer than the rest", "0 0 2"},
        {"zero-length string", "0 1 2"}, {"negative blob", "0 1 0"},
        {"blob past the end", "0 1 0"},  {"nested packet past the end", "0 1 2"},
        {"nested packet", "1 6162 4"},
    };
    for (const Case& c : cases)
    {
        DataPacketLobby packet;
        packet.setMessageBody(reinterpret_cast<const std::uint8_t*>(c.body.data()),
                              static_cast<int>(c.body.size()));
        EXPECT_EQ(c.read(packet), expected.at(c.name)) << c.name;
    }
}

TEST(DataPacketLobbyTest, BodyLimitAndGrowth)
{
    // A body of exactly 4096 bytes packs; one more is refused.
    DataPacketLobby full;
    full.InitMessage(17);
    const std::string filler(4096 - 6, 'x');
    ASSERT_TRUE(full.addQueryString(filler.data(), static_cast<int>(filler.size())));
    EXPECT_TRUE(full.packMessage());
    EXPECT_EQ(Hex(full.getMessageBody(), 2), "1000");
    ASSERT_TRUE(full.addByte(1));
    EXPECT_FALSE(full.packMessage());

    // Writing 5000 bytes doubles the buffer and keeps the earlier bytes.
    DataPacketLobby grown;
    grown.InitMessage(3);
    const std::string big(5000, 'y');
    ASSERT_TRUE(grown.addQueryString(big.data(), static_cast<int>(big.size())));
    EXPECT_EQ(grown.GetCapacity(), 8192U);
    EXPECT_EQ(Hex(grown.getMessageBody() + 2, 7), "01020000000379");
}

TEST(DataPacketLobbyTest, NestedPacketAndStringForm)
{
    const std::unique_ptr<DataPacketLobby> inner = Build(9, [](DataPacketLobby&) {});
    const std::unique_ptr<DataPacketLobby> outerPacket =
        Build(1, [&](DataPacketLobby& p) { ASSERT_TRUE(p.addPacket(*inner)); });
    const DataPacketLobby& outer = *outerPacket;
    EXPECT_EQ(Hex(outer),
              "0010010200000001"
              "0008"
              "0006010200000009");

    std::vector<std::uint8_t> text;
    outer.Packet2String(text);
    DataPacketLobby copy;
    EXPECT_EQ(copy.String2Packet(text.data(), static_cast<int>(text.size())),
              static_cast<int>(text.size()));
    EXPECT_EQ(Hex(copy), Hex(outer));
    EXPECT_EQ(copy.String2Packet(text.data(), static_cast<int>(text.size()) - 1), -1);
}

}  // namespace
