#include "Online/messages/GameMessages.h"

#include "Netlink/NetBitStream.h"

#include <algorithm>
#include <iterator>

namespace
{

struct MessageType
{
    const char* name;
    CMessage::Factory factory;
};

// The position in this table is the message's wire type id: never reorder it.
constexpr MessageType GAME_MESSAGES[] = {
    {"CMsgStartGame", &GetNewInstance<CMsgStartGame>},
    {"CMsgControllerAction", &GetNewInstance<CMsgControllerAction>},
    {"CMsgAttackResult", &GetNewInstance<CMsgAttackResult>},
    {"CMsgRaisedEvent", &GetNewInstance<CMsgRaisedEvent>},
    {"CMsgMenuReady", &GetNewInstance<CMsgMenuReady>},
    {"CMsgScriptCmd", &GetNewInstance<CMsgScriptCmd>},
    {"CMsgInitialSetup", &GetNewInstance<CMsgInitialSetup>},
    {"CMsgQuestsSync", &GetNewInstance<CMsgQuestsSync>},
    {"CMsgDropLoot", &GetNewInstance<CMsgDropLoot>},
    {"CMsgIsHost", &GetNewInstance<CMsgIsHost>},
    {"CMsgSpawnObject", &GetNewInstance<CMsgSpawnObject>},
    {"CMsgGlobalDeath", &GetNewInstance<CMsgGlobalDeath>},
    {"CMsgAskResendAttributes", &GetNewInstance<CMsgAskResendAttributes>},
};

}  // namespace

void CMsgStartGame::ResetData()
{
    m_levelIndex = -1;
    m_entry = 0;
    m_flagA = false;
    m_flagB = false;
    m_option = 0;
    m_seed = 0;
    m_seed2 = 0;
    m_last = -1;
}

void CMsgStartGame::WriteData(NetBitStream& stream)
{
    stream.WriteU32(static_cast<std::uint32_t>(m_levelIndex), 32);
    stream.WriteU32(static_cast<std::uint32_t>(m_entry), 32);
    stream.WriteBit(m_flagA ? 1 : 0);
    stream.WriteBit(m_flagB ? 1 : 0);
    stream.WriteU32(static_cast<std::uint32_t>(m_option), 32);
    stream.WriteU32(m_seed, 32);
    stream.WriteU32(m_seed2, 32);
    stream.WriteU32(static_cast<std::uint32_t>(m_last), 32);
}

void CMsgStartGame::ReadData(NetBitStream& stream)
{
    m_levelIndex = static_cast<std::int32_t>(stream.ReadU32(32));
    m_entry = static_cast<std::int32_t>(stream.ReadU32(32));
    m_flagA = stream.ReadBit() != 0;
    m_flagB = stream.ReadBit() != 0;
    m_option = static_cast<std::int32_t>(stream.ReadU32(32));
    m_seed = stream.ReadU32(32);
    m_seed2 = stream.ReadU32(32);
    m_last = static_cast<std::int32_t>(stream.ReadU32(32));
}

void CMsgScriptCmd::ResetData()
{
    m_scriptIndex = -1;
    m_command = 0;
    m_module = -1;
}

void CMsgScriptCmd::WriteData(NetBitStream& stream)
{
    for (const std::int32_t value : {m_scriptIndex, m_command, m_module})
    {
        stream.WriteU32(static_cast<std::uint32_t>(value), 32);
    }
}

void CMsgScriptCmd::ReadData(NetBitStream& stream)
{
    m_scriptIndex = static_cast<std::int32_t>(stream.ReadU32(32));
    m_command = static_cast<std::int32_t>(stream.ReadU32(32));
    m_module = static_cast<std::int32_t>(stream.ReadU32(32));
}

void CMsgRaisedEvent::WriteData(NetBitStream& stream)
{
    for (const std::int32_t value :
         {m_data.eventId, m_data.object, m_data.moduleId, m_data.count, m_data.subject})
    {
        stream.WriteU32(static_cast<std::uint32_t>(value), 32);
    }
}

void CMsgRaisedEvent::ReadData(NetBitStream& stream)
{
    for (std::int32_t* value :
         {&m_data.eventId, &m_data.object, &m_data.moduleId, &m_data.count, &m_data.subject})
    {
        *value = static_cast<std::int32_t>(stream.ReadU32(32));
    }
}

bool RegisterGameMessages()
{
    bool allInPlace = true;
    CMessage::InitializeMessageRegistration();
    int expectedId = 0;
    for (const MessageType& type : GAME_MESSAGES)
    {
        allInPlace =
            CMessage::RegisterMessageType(type.name, type.factory) == expectedId && allInPlace;
        ++expectedId;
    }
    CMessage::TerminateMessageRegistration();
    return allInPlace;
}

void CMsgAttackResult::ResetData()
{
    m_levelId = -1;
    std::fill(std::begin(m_words), std::end(m_words), 0u);
    m_attackerId = 0;
    m_defenderId = NO_DEFENDER;
    m_characterAttacker = 0;
    m_intact = false;
}

void CMsgAttackResult::WriteData(NetBitStream& stream)
{
    stream.WriteU32(static_cast<std::uint32_t>(m_levelId), 32);
    for (const std::uint32_t word : m_words)
    {
        stream.WriteU32(word, 32);
    }
    stream.WriteU32(m_attackerId, 16);
    stream.WriteU32(m_defenderId, 16);
    stream.WriteU32(m_characterAttacker, 8);
}

void CMsgAttackResult::ReadData(NetBitStream& stream)
{
    const std::uint32_t errorsBefore = stream.GetErrorFlags();
    m_levelId = static_cast<std::int32_t>(stream.ReadU32(32));
    for (std::uint32_t& word : m_words)
    {
        word = stream.ReadU32(32);
    }
    m_attackerId = static_cast<std::uint16_t>(stream.ReadU32(16));
    m_defenderId = static_cast<std::uint16_t>(stream.ReadU32(16));
    m_characterAttacker = static_cast<std::uint8_t>(stream.ReadU32(8));
    m_intact = stream.GetErrorFlags() == errorsBefore;
}
