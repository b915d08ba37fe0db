#include "Online/messages/GameMessages.h"

#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"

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

constexpr std::uint32_t QUEST_SYNC_HEADER_BYTES = 8;
constexpr std::uint32_t POWER_ID_BYTES = 4;

/// Bytes written to the stream and not read yet.
std::uint32_t UnreadBytes(const NetBitStream& stream)
{
    const std::uint32_t written = stream.GetWriteBits();
    const std::uint32_t read = stream.GetReadBits();
    return read < written ? (written - read) / 8 : 0;
}

/// Refuses the rest of a message whose announced length cannot be right: the read flag makes
/// the messaging layer drop the message.
void FailRead(NetBitStream& stream)
{
    static_cast<void>(stream.ReadByteArray(nullptr, 1));
}

}  // namespace

// ---- Delivery flags ----

CGameMessage::CGameMessage(const char* name, bool assignSerial, std::int32_t destination,
                           bool urgentSend, bool loopbackSend)
    : CMessage(name, assignSerial),
      m_destination(destination),
      m_urgent(urgentSend),
      m_loopback(loopbackSend)
{
    CGameMessage::SetProperties();
}

void CGameMessage::SetProperties()
{
    destinationMode = m_destination;
    reliable = true;
    localOnly = false;
    urgent = m_urgent;
    loopback = m_loopback;
}

// ---- Registration ----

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

// ---- Attack result ----

void CMsgAttackResult::ReadData(NetBitStream& stream)
{
    m_intact = stream.ReadByteArray(GetDataPtr(), sizeof(AttackResultBlock));
}

// ---- Quest sync ----

std::uint32_t CMsgQuestsSync::GetDataSize() const
{
    return QUEST_SYNC_HEADER_BYTES + static_cast<std::uint32_t>(m_record.size());
}

void CMsgQuestsSync::ResetData()
{
    m_reserved = 0;
    m_record.clear();
}

bool CMsgQuestsSync::SetRecord(const std::uint8_t* bytes, std::uint32_t size)
{
    if (size > MAX_RECORD_BYTES || (bytes == nullptr && size > 0))
    {
        return false;
    }
    m_record.assign(bytes, bytes + size);
    return true;
}

void CMsgQuestsSync::WriteData(NetBitStream& stream)
{
    std::uint8_t header[QUEST_SYNC_HEADER_BYTES];
    WriteU32Le(header, static_cast<std::uint32_t>(m_record.size()));
    WriteU32Le(header + 4, static_cast<std::uint32_t>(m_reserved));
    stream.WriteByteArray(header, sizeof(header));
    stream.WriteByteArray(m_record.data(), static_cast<std::uint32_t>(m_record.size()));
}

void CMsgQuestsSync::ReadData(NetBitStream& stream)
{
    ResetData();
    std::uint8_t header[QUEST_SYNC_HEADER_BYTES];
    if (!stream.ReadByteArray(header, sizeof(header)))
    {
        return;
    }
    const auto count = static_cast<std::int32_t>(ReadU32Le(header));
    m_reserved = static_cast<std::int32_t>(ReadU32Le(header + 4));
    const std::uint32_t unread = UnreadBytes(stream);
    if (count < 0 || static_cast<std::uint32_t>(count) > MAX_RECORD_BYTES ||
        static_cast<std::uint32_t>(count) > unread)
    {
        FailRead(stream);
        return;
    }
    m_record.resize(static_cast<std::size_t>(count));
    if (!stream.ReadByteArray(m_record.data(), static_cast<std::uint32_t>(count)))
    {
        m_record.clear();
    }
}

// ---- Loot drop ----

std::uint32_t CMsgDropLoot::GetDataSize() const
{
    return sizeof(DropLootBlock) + static_cast<std::uint32_t>(m_powers.size()) * POWER_ID_BYTES;
}

void CMsgDropLoot::ResetData()
{
    *static_cast<DropLootBlock*>(this) = DropLootBlock();
    m_powers.clear();
}

bool CMsgDropLoot::SetPowers(const std::vector<std::int32_t>& powers)
{
    if (powers.size() > MAX_POWERS)
    {
        return false;
    }
    m_powers = powers;
    m_powerBytes = static_cast<std::int32_t>(powers.size() * POWER_ID_BYTES);
    return true;
}

void CMsgDropLoot::WriteData(NetBitStream& stream)
{
    m_powerBytes = static_cast<std::int32_t>(m_powers.size() * POWER_ID_BYTES);
    stream.WriteByteArray(GetDataPtr(), sizeof(DropLootBlock));
    for (const std::int32_t power : m_powers)
    {
        std::uint8_t bytes[POWER_ID_BYTES];
        WriteU32Le(bytes, static_cast<std::uint32_t>(power));
        stream.WriteByteArray(bytes, sizeof(bytes));
    }
}

void CMsgDropLoot::ReadData(NetBitStream& stream)
{
    ResetData();
    if (!stream.ReadByteArray(GetDataPtr(), sizeof(DropLootBlock)))
    {
        return;
    }
    const std::uint32_t unread = UnreadBytes(stream);
    if (m_powerBytes < 0 || m_powerBytes % static_cast<std::int32_t>(POWER_ID_BYTES) != 0 ||
        static_cast<std::uint32_t>(m_powerBytes) > MAX_POWERS * POWER_ID_BYTES ||
        static_cast<std::uint32_t>(m_powerBytes) > unread)
    {
        m_powerBytes = 0;
        FailRead(stream);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_powerBytes));
    if (!stream.ReadByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
    {
        return;
    }
    for (std::size_t at = 0; at < bytes.size(); at += POWER_ID_BYTES)
    {
        m_powers.push_back(static_cast<std::int32_t>(ReadU32Le(bytes.data() + at)));
    }
}
