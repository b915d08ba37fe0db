// The thirteen game messages: their fixed ids and delivery flags, their blocks through the wire
// form read back both by the messaging layer and by the independent Python reader, and damaged
// counts refused in a memory-limited child.
#include "Online/messages/GameMessages.h"

#include "GameTestPaths.h"
#include "support/MemoryLimitedChild.h"

#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int SENDER = 17;

struct Flags
{
    const char* name;
    std::int32_t destinationMode;
    bool urgent;
    bool loopback;
};

// Registration order is the wire id.
constexpr Flags FLAGS[] = {
    {"CMsgStartGame", 1, true, false},          {"CMsgControllerAction", 1, false, true},
    {"CMsgAttackResult", 1, false, false},      {"CMsgRaisedEvent", 1, false, true},
    {"CMsgMenuReady", 1, false, true},          {"CMsgScriptCmd", 1, true, true},
    {"CMsgInitialSetup", 1, false, false},      {"CMsgQuestsSync", 1, false, false},
    {"CMsgDropLoot", 1, false, false},          {"CMsgIsHost", 0, true, true},
    {"CMsgSpawnObject", 0, true, false},        {"CMsgGlobalDeath", 1, true, true},
    {"CMsgAskResendAttributes", 0, true, true},
};

std::unique_ptr<CMessage> Create(const char* name)
{
    return std::unique_ptr<CMessage>(CMessage::CreateMessage(name, true));
}

/// The message's wire form as a packet carries it.
std::vector<std::uint8_t> WireBytes(CMessage& message)
{
    message.senderMemberId = SENDER;
    NetBitStream stream(2048);
    static_cast<void>(message.Serialize(stream));
    std::vector<std::uint8_t> bytes(2048);
    bytes.resize(static_cast<std::size_t>(stream.GetBuffer(bytes.data(), 2048)));
    return bytes;
}

std::unique_ptr<CMessage> ReadBack(const std::vector<std::uint8_t>& bytes)
{
    NetBitStream stream(2048);
    static_cast<void>(stream.SetBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    return std::unique_ptr<CMessage>(CMessage::Unserialize(stream));
}

/// What the Python reader prints for the bytes.
std::string PythonReading(const std::vector<std::uint8_t>& bytes)
{
    const testing_support::TempDir folder;
    const std::string path = folder / "message.bin";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    const std::string command =
        "python3 '" + std::string(TOOLS_DIR) + "/read_game_message.py' '" + path + "' 2>&1";
    std::string text;
    if (FILE* reader = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), reader) != nullptr)
        {
            text += buffer;
        }
        pclose(reader);
    }
    return text;
}

TEST(GameMessagesTest, TheThirteenMessagesHaveTheirFixedIdsAndDeliveryFlags)
{
    // The application's unit registered them at static initialisation; again keeps the ids.
    ASSERT_TRUE(RegisterGameMessages());
    for (int id = 0; id < static_cast<int>(std::size(FLAGS)); ++id)
    {
        const Flags& flags = FLAGS[id];
        EXPECT_EQ(CMessage::FindTypeId(flags.name), id) << flags.name;
        const std::unique_ptr<CMessage> message = Create(flags.name);
        ASSERT_NE(message, nullptr) << flags.name;
        EXPECT_STREQ(message->GetTypeName(), flags.name);
        EXPECT_EQ(message->destinationMode, flags.destinationMode) << flags.name;
        EXPECT_EQ(message->urgent, flags.urgent) << flags.name;
        EXPECT_EQ(message->loopback, flags.loopback) << flags.name;
        EXPECT_TRUE(message->reliable) << flags.name;
        EXPECT_FALSE(message->localOnly) << flags.name;
        // A fresh message has an all-zero block.
        const auto* block = static_cast<const std::uint8_t*>(message->GetDataPtr());
        for (std::uint32_t i = 0; block != nullptr && i < message->GetDataSize(); ++i)
        {
            ASSERT_EQ(block[i], 0) << flags.name << " byte " << i;
        }
    }
    EXPECT_EQ(CMessage::FindTypeId("CMsgUnknown"), -1);
}

TEST(GameMessagesTest, ANameRegisteredAgainKeepsItsIdAndTakesTheNewFactory)
{
    ASSERT_TRUE(RegisterGameMessages());
    const auto factory = [](bool serial) -> CMessage* { return new CMsgIsHost(serial); };
    EXPECT_EQ(CMessage::RegisterMessageType("CMsgStartGame", factory), 0);
    EXPECT_STREQ(Create("CMsgStartGame")->GetTypeName(), "CMsgIsHost");
    ASSERT_TRUE(RegisterGameMessages());
    EXPECT_STREQ(Create("CMsgStartGame")->GetTypeName(), "CMsgStartGame");
}

struct WireCase
{
    const char* name;
    std::function<void(CMessage&)> fill;
    /// The data bytes after the 17 bytes of type id and header.
    std::uint32_t dataBytes;
    /// The Python reader's field lines.
    std::string fields;
    std::function<void(CMessage&)> check;
};

TEST(GameMessagesTest, BlocksRoundTripAndThePythonReaderAgreesOnEveryField)
{
    ASSERT_TRUE(RegisterGameMessages());
    const std::vector<WireCase> cases = {
        {"CMsgStartGame",
         [](CMessage& m)
         {
             auto& s = static_cast<CMsgStartGame&>(m);
             s.m_levelIndex = 3;
             s.m_entry = 2;
             s.m_flagA = 1;
             s.m_option = -5;
             s.m_seed = 4000000000u;
             s.m_seed2 = 4000000000u;
             s.m_target = -1;
         },
         28,
         "level 3\nentry 2\nflag_a 1\nflag_b 0\noption -5\nseed 4000000000\nseed2 4000000000\n"
         "target -1\n",
         [](CMessage& m)
         {
             const auto& s = static_cast<CMsgStartGame&>(m);
             EXPECT_EQ(s.m_seed2, 4000000000u);
             EXPECT_EQ(s.m_target, -1);
         }},
        {"CMsgScriptCmd",
         [](CMessage& m)
         {
             auto& s = static_cast<CMsgScriptCmd&>(m);
             s.m_command = CMsgScriptCmd::COMMAND_RUNNING;
             s.m_scriptIndex = 3;
             s.m_module = 12;
         },
         12, "command 4\nscript 3\nparameter 12\n",
         [](CMessage& m) { EXPECT_EQ(static_cast<CMsgScriptCmd&>(m).m_module, 12); }},
        {"CMsgRaisedEvent",
         [](CMessage& m)
         {
             auto& d = static_cast<CMsgRaisedEvent&>(m).m_data;
             d = {4, 9, 2, 7, 31};
         },
         20, "kind 4\nobject 9\nvalue 2\nraiser 7\nsecond 31\n",
         [](CMessage& m) { EXPECT_EQ(static_cast<CMsgRaisedEvent&>(m).m_data.moduleId, 7); }},
        {"CMsgAttackResult",
         [](CMessage& m)
         {
             auto& a = static_cast<CMsgAttackResult&>(m);
             a.m_levelId = 1;
             a.m_words[9] = 99;
             a.m_attackerId = 5;
             a.m_defenderId = 6;
             a.m_characterAttacker = 1;
         },
         52,
         "level 1\nword0 0\nword1 0\nword2 0\nword3 0\nword4 0\nword5 0\nword6 0\nword7 0\n"
         "word8 0\nword9 99\nattacker 5\ndefender 6\ncharacter 1\n",
         [](CMessage& m) { EXPECT_TRUE(static_cast<CMsgAttackResult&>(m).m_intact); }},
        {"CMsgSpawnObject",
         [](CMessage& m)
         {
             auto& s = static_cast<CMsgSpawnObject&>(m);
             s.m_objectId = 40;
             s.m_template = 2;
             s.m_spawnerId = 3;
             s.m_position[0] = 1.5f;
             s.m_position[2] = -8.0f;
         },
         28, "object 40\ntemplate 2\nspawner 3\nx 1.5\ny 0\nz -8\ndelete 0\n", nullptr},
        {"CMsgIsHost", [](CMessage& m) { static_cast<CMsgIsHost&>(m).m_playerId = 2; }, 4,
         "player 2\n", nullptr},
        {"CMsgGlobalDeath", [](CMessage&) {}, 0, "", nullptr},
        {"CMsgQuestsSync",
         [](CMessage& m)
         {
             const std::uint8_t record[] = {1, 2, 3, 250};
             ASSERT_TRUE(static_cast<CMsgQuestsSync&>(m).SetRecord(record, 4));
         },
         12, "count 4\nreserved 0\nrecord 010203fa\n",
         [](CMessage& m)
         {
             EXPECT_EQ(static_cast<CMsgQuestsSync&>(m).GetRecord(),
                       (std::vector<std::uint8_t>{1, 2, 3, 250}));
         }},
        {"CMsgDropLoot",
         [](CMessage& m)
         {
             auto& l = static_cast<CMsgDropLoot&>(m);
             l.m_singleItem = 1;
             l.m_itemOrTable = 40;
             l.m_dropperId = 5;
             ASSERT_TRUE(l.SetPowers({11, -2, 7}));
         },
         36, "single 1\nitem 40\ndropper 5\nsecond 0\nparameter 0\npowers 11 -2 7\n",
         [](CMessage& m) {
             EXPECT_EQ(static_cast<CMsgDropLoot&>(m).GetPowers(),
                       (std::vector<std::int32_t>{11, -2, 7}));
         }},
        {"CMsgDropLoot", [](CMessage&) {}, 24,
         "single 0\nitem 0\ndropper 0\nsecond 0\nparameter 0\npowers \n", nullptr},
    };
    for (const WireCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CMessage> sent = Create(c.name);
        ASSERT_NE(sent, nullptr);
        c.fill(*sent);
        EXPECT_EQ(sent->GetDataSize(), c.dataBytes);
        const std::vector<std::uint8_t> bytes = WireBytes(*sent);
        ASSERT_EQ(bytes.size(), 1 + CMessage::HEADER_BYTES + c.dataBytes);
        const std::unique_ptr<CMessage> received = ReadBack(bytes);
        ASSERT_NE(received, nullptr);
        EXPECT_STREQ(received->GetTypeName(), c.name);
        EXPECT_EQ(received->senderMemberId, SENDER);
        EXPECT_EQ(WireBytes(*received), bytes);
        if (c.check)
        {
            c.check(*received);
        }
        EXPECT_EQ(PythonReading(bytes), std::string(c.name) + " serial " +
                                            std::to_string(sent->serial) + " sender 17\n" +
                                            c.fields);
    }
}

TEST(GameMessagesTest, DamagedCountsAreRefusedBeforeAnyAllocation)
{
    ASSERT_TRUE(RegisterGameMessages());
    struct Hostile
    {
        const char* what;
        const char* name;
        /// The count word and its offset in the data.
        std::uint32_t countOffset;
        std::uint32_t count;
    };
    const Hostile cases[] = {
        {"quest record of 2 GB", "CMsgQuestsSync", 0, 0x7FFFFFF0u},
        {"negative quest record", "CMsgQuestsSync", 0, 0xFFFFFFF0u},
        {"quest record past the data", "CMsgQuestsSync", 0, 40},
        {"power list of 4 GB", "CMsgDropLoot", 20, 0xFFFFFFFCu},
        {"power list of 2 GB", "CMsgDropLoot", 20, 0x7FFFFFFCu},
        {"power list not whole ids", "CMsgDropLoot", 20, 6},
        {"power list past the data", "CMsgDropLoot", 20, 64},
    };
    for (const Hostile& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]() -> std::string
            {
                const std::unique_ptr<CMessage> message = Create(c.name);
                std::vector<std::uint8_t> bytes = WireBytes(*message);
                bytes.resize(bytes.size() + 8, 0);
                WriteU32Le(bytes.data() + 1 + CMessage::HEADER_BYTES + c.countOffset, c.count);
                return ReadBack(bytes) == nullptr ? "refused" : "accepted";
            },
            30);
        EXPECT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, "refused") << c.what;
    }
    // A sender cannot attach more than a message carries.
    CMsgQuestsSync sync(false);
    const std::vector<std::uint8_t> big(CMsgQuestsSync::MAX_RECORD_BYTES + 1);
    EXPECT_FALSE(sync.SetRecord(big.data(), static_cast<std::uint32_t>(big.size())));
    CMsgDropLoot loot(false);
    EXPECT_FALSE(loot.SetPowers(std::vector<std::int32_t>(CMsgDropLoot::MAX_POWERS + 1)));
}

}  // namespace
