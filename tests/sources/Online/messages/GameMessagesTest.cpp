#include "Online/messages/GameMessages.h"

#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(GameMessagesTest, TheThirteenMessagesHaveTheirFixedWireIds)
{
    // The application's unit registered them at static initialisation; again keeps the ids.
    EXPECT_TRUE(RegisterGameMessages());
    const char* const names[] = {
        "CMsgStartGame",          "CMsgControllerAction", "CMsgAttackResult", "CMsgRaisedEvent",
        "CMsgMenuReady",          "CMsgScriptCmd",        "CMsgInitialSetup", "CMsgQuestsSync",
        "CMsgDropLoot",           "CMsgIsHost",           "CMsgSpawnObject",  "CMsgGlobalDeath",
        "CMsgAskResendAttributes"};
    for (int id = 0; id < 13; ++id)
    {
        EXPECT_EQ(CMessage::FindTypeId(names[id]), id) << names[id];
        const std::unique_ptr<CMessage> message(CMessage::CreateMessage(names[id], true));
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message->GetTypeName(), names[id]);
        EXPECT_EQ(message->GetTypeId(), id);
    }
    EXPECT_EQ(CMessage::FindTypeId("CMsgUnknown"), -1);
    EXPECT_EQ(CMessage::CreateMessage("CMsgUnknown", true), nullptr);
}

TEST(GameMessagesTest, ANameRegisteredAgainKeepsItsIdAndTakesTheNewFactory)
{
    ASSERT_TRUE(RegisterGameMessages());
    const auto factory = [](bool serial) -> CMessage* { return new CMsgIsHost(serial); };
    EXPECT_EQ(CMessage::RegisterMessageType("CMsgStartGame", factory), 0);
    const std::unique_ptr<CMessage> message(CMessage::CreateMessage("CMsgStartGame", false));
    EXPECT_STREQ(message->GetTypeName(), "CMsgIsHost");
    ASSERT_TRUE(RegisterGameMessages());
    const std::unique_ptr<CMessage> restored(CMessage::CreateMessage("CMsgStartGame", false));
    EXPECT_STREQ(restored->GetTypeName(), "CMsgStartGame");
}

TEST(GameMessagesTest, AScriptCommandCarriesItsScriptCommandAndModule)
{
    CMsgScriptCmd sent(false);
    sent.m_scriptIndex = 3;
    sent.m_command = CMsgScriptCmd::COMMAND_RUNNING;
    sent.m_module = -1;
    NetBitStream stream(64);
    sent.WriteData(stream);
    CMsgScriptCmd received(false);
    received.ReadData(stream);
    EXPECT_EQ(received.m_scriptIndex, 3);
    EXPECT_EQ(received.m_command, CMsgScriptCmd::COMMAND_RUNNING);
    EXPECT_EQ(received.m_module, -1);
    EXPECT_EQ(stream.GetReadBits(), 96u);
}

}  // namespace
