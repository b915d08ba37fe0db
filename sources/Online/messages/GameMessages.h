#pragma once

#include "Game/Quests/QuestEvents.h"

#include "Netlink/CMessage.h"

#include <cstdint>

/// A game message with the default delivery: reliable, to every member and to itself.
class CGameMessage : public CMessage
{
public:
    using CMessage::CMessage;

    void SetProperties() override {}
};

/// Makes a new message of type T for the registry; the caller owns it.
template <class T>
CMessage* GetNewInstance(bool assignSerial)
{
    return new T(assignSerial);
}

/// The game message "CMsgStartGame".
class CMsgStartGame : public CGameMessage
{
public:
    explicit CMsgStartGame(bool assignSerial) : CGameMessage("CMsgStartGame", assignSerial) {}

    void ResetData() override;
    void WriteData(NetBitStream& stream) override;
    void ReadData(NetBitStream& stream) override;

    /// The row of the level list, the entry, the two level flags and the option.
    std::int32_t m_levelIndex = -1;
    std::int32_t m_entry = 0;
    bool m_flagA = false;
    bool m_flagB = false;
    std::int32_t m_option = 0;
    /// The level seed, twice.
    std::uint32_t m_seed = 0;
    std::uint32_t m_seed2 = 0;
    /// The handed-over value; -1 from the application.
    std::int32_t m_last = -1;
};

/// The game message "CMsgControllerAction": one command of a player that the other devices
/// replay, carried as a fixed 20-byte little-endian record.
class CMsgControllerAction : public CGameMessage
{
public:
    /// The action types.
    static constexpr std::uint8_t ACTION_ATTACK = 0;
    static constexpr std::uint8_t ACTION_BEGIN_SKILL = 1;
    static constexpr std::uint8_t ACTION_END_SKILL = 2;
    static constexpr std::uint8_t ACTION_BEGIN_SPELL = 3;
    static constexpr std::uint8_t ACTION_END_SPELL = 4;
    static constexpr std::uint8_t ACTION_USE_OOI = 5;

    /// The record: type, parameter, the sender character's network id (low byte) and a point
    /// nobody writes or reads.
    struct ActionRecord
    {
        std::uint8_t type = 0;
        std::uint8_t padding0 = 0;
        std::uint16_t parameter = 0;
        std::uint8_t sender = 0;
        std::uint8_t padding1[3] = {};
        float point[3] = {};
    };
    static_assert(sizeof(ActionRecord) == 20, "twenty bytes on the wire");

    explicit CMsgControllerAction(bool assignSerial)
        : CGameMessage("CMsgControllerAction", assignSerial)
    {
    }

    void* GetDataPtr() override { return &m_record; }
    std::uint32_t GetDataSize() const override { return sizeof(m_record); }

    ActionRecord m_record;
};

/// The game message "CMsgAttackResult".
class CMsgAttackResult : public CGameMessage
{
public:
    /// The defender id of a result without defender.
    static constexpr std::uint16_t NO_DEFENDER = 0xFFFF;
    static constexpr int WORD_COUNT = 10;

    explicit CMsgAttackResult(bool assignSerial) : CGameMessage("CMsgAttackResult", assignSerial) {}

    void ResetData() override;
    /// The level id, the ten result words, the attacker's and defender's network ids (16 bits
    /// each) and the attacker kind (1 character, 0 object).
    void WriteData(NetBitStream& stream) override;
    /// A short record leaves m_intact false.
    void ReadData(NetBitStream& stream) override;

    std::int32_t m_levelId = -1;
    std::uint32_t m_words[WORD_COUNT] = {};
    std::uint16_t m_attackerId = 0;
    std::uint16_t m_defenderId = NO_DEFENDER;
    std::uint8_t m_characterAttacker = 0;
    /// Every field was present.
    bool m_intact = false;
};

/// The game message "CMsgRaisedEvent": a quest event counted on another device.
class CMsgRaisedEvent : public CGameMessage
{
public:
    explicit CMsgRaisedEvent(bool assignSerial) : CGameMessage("CMsgRaisedEvent", assignSerial) {}

    void ResetData() override { m_data = tMsgRaisedEventData(); }
    /// Five 32-bit fields: event id, object, module id, count, subject.
    void WriteData(NetBitStream& stream) override;
    void ReadData(NetBitStream& stream) override;

    tMsgRaisedEventData m_data;
};

/// The game message "CMsgMenuReady".
class CMsgMenuReady : public CGameMessage
{
public:
    explicit CMsgMenuReady(bool assignSerial) : CGameMessage("CMsgMenuReady", assignSerial) {}
};

/// The game message "CMsgScriptCmd": a command about one level script for another device.
class CMsgScriptCmd : public CGameMessage
{
public:
    /// The commands: start, skip (every running script to its end), stop, advance the
    /// dialogue, and start-and-skip, which tells a device receiving a full update that the
    /// script runs.
    static constexpr std::int32_t COMMAND_START = 0;
    static constexpr std::int32_t COMMAND_SKIP = 1;
    static constexpr std::int32_t COMMAND_STOP = 2;
    static constexpr std::int32_t COMMAND_DIALOGUE = 3;
    static constexpr std::int32_t COMMAND_RUNNING = 4;

    explicit CMsgScriptCmd(bool assignSerial) : CGameMessage("CMsgScriptCmd", assignSerial) {}

    void ResetData() override;
    /// Three 32-bit fields: script index, command, script module.
    void WriteData(NetBitStream& stream) override;
    void ReadData(NetBitStream& stream) override;

    std::int32_t m_scriptIndex = -1;
    std::int32_t m_command = 0;
    std::int32_t m_module = -1;
};

/// The game message "CMsgInitialSetup".
class CMsgInitialSetup : public CGameMessage
{
public:
    explicit CMsgInitialSetup(bool assignSerial) : CGameMessage("CMsgInitialSetup", assignSerial) {}
};

/// The game message "CMsgQuestsSync".
class CMsgQuestsSync : public CGameMessage
{
public:
    explicit CMsgQuestsSync(bool assignSerial) : CGameMessage("CMsgQuestsSync", assignSerial) {}
};

/// The game message "CMsgDropLoot".
class CMsgDropLoot : public CGameMessage
{
public:
    explicit CMsgDropLoot(bool assignSerial) : CGameMessage("CMsgDropLoot", assignSerial) {}
};

/// The game message "CMsgIsHost".
class CMsgIsHost : public CGameMessage
{
public:
    explicit CMsgIsHost(bool assignSerial) : CGameMessage("CMsgIsHost", assignSerial) {}
};

/// The game message "CMsgSpawnObject".
class CMsgSpawnObject : public CGameMessage
{
public:
    explicit CMsgSpawnObject(bool assignSerial) : CGameMessage("CMsgSpawnObject", assignSerial) {}
};

/// The game message "CMsgGlobalDeath".
class CMsgGlobalDeath : public CGameMessage
{
public:
    explicit CMsgGlobalDeath(bool assignSerial) : CGameMessage("CMsgGlobalDeath", assignSerial) {}
};

/// The game message "CMsgAskResendAttributes".
class CMsgAskResendAttributes : public CGameMessage
{
public:
    explicit CMsgAskResendAttributes(bool assignSerial)
        : CGameMessage("CMsgAskResendAttributes", assignSerial)
    {
    }
};

/// Registers the thirteen game messages with the networking library in their fixed order, so
/// that their wire type ids are 0 to 12 on every device. Registering again keeps the ids.
/// Returns true when every message got its id.
bool RegisterGameMessages();
