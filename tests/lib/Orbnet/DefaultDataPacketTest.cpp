// The generic connection's packet: its fixed body refuses what would pass its end, its
// count-byte texts (bytes and four-byte characters) read back, and its nested and string forms.
#include "Orbnet/DataPacket.h"
#include "support/PacketHex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Fills the packet with bytes zero bytes.
void FillTo(DefaultDataPacket& packet, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        ASSERT_TRUE(packet.addByte(0));
    }
}

TEST(DefaultDataPacketTest, TheBodyRefusesWhatWouldPassItsEnd)
{
    DefaultDataPacket full;
    FillTo(full, 4093);
    EXPECT_FALSE(full.addInt(1)) << "three bytes left";
    EXPECT_EQ(full.getMessageLen(), 4093);
    EXPECT_FALSE(full.addByteLenString("abc", 3)) << "a count and three bytes do not fit";
    EXPECT_EQ(full.getMessageLen(), 4093) << "nothing of a refused field is written";

    DefaultDataPacket exact;
    FillTo(exact, 4092);
    EXPECT_TRUE(exact.addInt(0x01020304));
    EXPECT_EQ(exact.getMessageLen(), 4096);
    EXPECT_EQ(Hex(exact).substr(2 * 4092), "01020304");
    EXPECT_FALSE(exact.addByte(0));

    DefaultDataPacket wide;
    FillTo(wide, 4096 - 8);
    const char32_t two[] = {U'a', U'b'};
    EXPECT_FALSE(wide.addByteLenWideString(two, 2)) << "a count and eight bytes need nine";
    EXPECT_EQ(wide.getMessageLen(), 4096 - 8);
}

TEST(DefaultDataPacketTest, CountedTextsReadBack)
{
    DefaultDataPacket sent;
    const char32_t wide[] = {U'\u00e9', U'\U0001F600'};
    ASSERT_TRUE(sent.addByteLenString("hall", 4));
    ASSERT_TRUE(sent.addByteLenWideString(wide, 2));
    ASSERT_TRUE(sent.addByteLenString(nullptr, 7)) << "no text is an empty one";
    EXPECT_EQ(Hex(sent),
              "0468616c6c"
              "02e900000000f60100"
              "00");
    EXPECT_FALSE(sent.addByteLenString("x", 256)) << "a count above one byte";
    EXPECT_FALSE(sent.addByteLenString("x", -1));

    DefaultDataPacket received;
    std::vector<std::uint8_t> bytes;
    sent.Packet2String(bytes);
    ASSERT_EQ(received.String2Packet(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    std::unique_ptr<char[]> text;
    std::unique_ptr<char32_t[]> characters;
    std::uint8_t n = 0;
    ASSERT_TRUE(received.getByteLenString(text, n));
    EXPECT_EQ(std::string(text.get()), "hall");
    ASSERT_TRUE(received.getByteLenWideString(characters, n));
    EXPECT_EQ(std::u32string(characters.get()), std::u32string(U"\u00e9\U0001F600"));
    ASSERT_TRUE(received.getByteLenString(text, n));
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(text.get(), "");
    EXPECT_FALSE(received.getByteLenString(text, n)) << "past the message";
}

TEST(DefaultDataPacketTest, ACountPastTheMessageFailsAfterTheCount)
{
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> body;
        bool wide;
    } cases[] = {
        {"bytes", {5, 'a', 'b'}, false},
        {"characters", {2, 'a', 0, 0, 0, 'b', 0, 0}, true},
        {"the largest count", {255}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultDataPacket packet;
        packet.setMessageBody(c.body.data(), static_cast<int>(c.body.size()));
        std::unique_ptr<char[]> text;
        std::unique_ptr<char32_t[]> characters;
        std::uint8_t n = 0;
        EXPECT_FALSE(c.wide ? packet.getByteLenWideString(characters, n)
                            : packet.getByteLenString(text, n));
        EXPECT_EQ(n, c.body[0]);
        EXPECT_EQ(packet.GetCursor(), 1) << "the cursor is past the count";
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(characters, nullptr);
    }
}

TEST(DefaultDataPacketTest, MessagesLongerThanTheBodyAreRefused)
{
    std::vector<std::uint8_t> big(2 + 4097, 0x41);
    big[0] = 0x10;
    big[1] = 0x01;
    DefaultDataPacket packet;
    EXPECT_EQ(packet.String2Packet(big.data(), static_cast<int>(big.size())), -1);
    EXPECT_EQ(packet.getMessageLen(), 0);
    big[1] = 0x00;
    EXPECT_EQ(packet.String2Packet(big.data(), static_cast<int>(big.size())), 4098);
    EXPECT_EQ(packet.getMessageLen(), 4096);
    EXPECT_EQ(packet.String2Packet(big.data(), 4097), -1) << "the length runs past the bytes";
}

TEST(DefaultDataPacketTest, NestedPacketsAndTheKindsItDoesNotCarry)
{
    DefaultDataPacket inner;
    ASSERT_TRUE(inner.addShort(-2));
    DefaultDataPacket outer;
    ASSERT_TRUE(outer.addPacket(inner));
    EXPECT_EQ(Hex(outer), "0002fffe");
    std::unique_ptr<DataPacket> nested;
    ASSERT_TRUE(outer.getPacket(nested));
    ASSERT_NE(dynamic_cast<DefaultDataPacket*>(nested.get()), nullptr) << "of its own kind";
    std::int16_t value = 0;
    ASSERT_TRUE(nested->getShort(value));
    EXPECT_EQ(value, -2);

    // No header, no 16-bit-length texts, no blobs: nothing is written for them.
    DefaultDataPacket plain;
    plain.InitMessage(9);
    EXPECT_EQ(plain.GetMessageType(), -1);
    EXPECT_FALSE(plain.addShortLenString("a", 1));
    EXPECT_FALSE(plain.addQueryString("a", 1));
    EXPECT_FALSE(plain.addBlob("a", 1));
    const char32_t a[] = {U'a'};
    EXPECT_FALSE(plain.addShortLenWideString(a, 1));
    EXPECT_EQ(plain.getMessageLen(), 0);

    // The lobby's packet carries no count-byte texts.
    DataPacketLobby lobby;
    EXPECT_FALSE(lobby.addByteLenString("a", 1));
    EXPECT_FALSE(lobby.addByteLenWideString(a, 1));
    EXPECT_EQ(lobby.GetCursor(), 2);
}

}  // namespace
