#pragma once

#include "Game/Quests/QuestEvents.h"

#include "Netlink/CMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

// The thirteen game messages. Each fixed-size message keeps its fields in a plain block that
// travels as raw little-endian bytes, padding included, so every device reads the same offsets;
// the quest sync and the loot drop add a buffer whose length the block announces.

/// A game message with its fixed delivery flags: reliable, never local only.
class CGameMessage : public CMessage
{
public:
    /// destination is CMessage::DESTINATION_SERVER or DESTINATION_MASK.
    CGameMessage(const char* name, bool assignSerial, std::int32_t destination, bool urgentSend,
                 bool loopbackSend);

    /// Applies the class's flags.
    void SetProperties() override;

private:
    std::int32_t m_destination;
    bool m_urgent;
    bool m_loopback;
};

/// Makes a new message of type T for the registry; the caller owns it.
template <class T>
CMessage* GetNewInstance(bool assignSerial)
{
    return new T(assignSerial);
}

/// A new reliable message of the registered type name, as T; null when the name is not
/// registered. The caller owns it until it hands it over with SendMsg(message.release()).
template <class T>
[[nodiscard]] std::unique_ptr<T> NewGameMessage(const char* typeName)
{
    return std::unique_ptr<T>(static_cast<T*>(CMessage::CreateMessage(typeName, true)));
}

/// A fixed-size message whose data block is Block, reached through the message's own fields.
template <class Block>
class CBlockMessage : public CGameMessage, public Block
{
public:
    CBlockMessage(const char* name, bool assignSerial, std::int32_t destination, bool urgentSend,
                  bool loopbackSend)
        : CGameMessage(name, assignSerial, destination, urgentSend, loopbackSend), Block()
    {
    }

    void* GetDataPtr() override { return static_cast<Block*>(this); }
    std::uint32_t GetDataSize() const override { return sizeof(Block); }
};

// ---- Blocks ----

struct StartGameBlock
{
    /// The row of the level list whose level loads.
    std::int32_t m_levelIndex;
    std::int32_t m_entry;
    std::uint8_t m_flagA;
    std::uint8_t m_flagB;
    std::uint8_t m_padding[2];
    /// The load value handed to the level load.
    std::int32_t m_option;
    std::uint32_t m_seed;
    std::uint32_t m_seed2;
    /// The member id of the only device that acts on it; -1 for every device.
    std::int32_t m_target;
};
static_assert(sizeof(StartGameBlock) == 28);

/// The record: action, argument, the actor's network id (low byte) and three reserved words.
struct ControllerActionBlock
{
    struct ActionRecord
    {
        std::uint8_t type;
        std::uint8_t padding0;
        std::uint16_t parameter;
        std::uint8_t sender;
        std::uint8_t padding1[3];
        std::uint32_t reserved[3];
    };
    ActionRecord m_record;
};
static_assert(sizeof(ControllerActionBlock) == 20);

struct AttackResultBlock
{
    static constexpr int WORD_COUNT = 10;
    /// The level-list row of the sender's level.
    std::int32_t m_levelId;
    /// The attack result record, word for word.
    std::uint32_t m_words[WORD_COUNT];
    std::uint16_t m_attackerId;
    std::uint16_t m_defenderId;
    /// 1 when the attacker is a character.
    std::uint8_t m_characterAttacker;
    std::uint8_t m_padding[3];
};
static_assert(sizeof(AttackResultBlock) == 52);

struct RaisedEventBlock
{
    tMsgRaisedEventData m_data;
};
static_assert(sizeof(RaisedEventBlock) == 20);

struct MenuReadyBlock
{
    std::int32_t m_playerIndex;
    std::uint8_t m_ready;
    std::uint8_t m_padding[3];
};
static_assert(sizeof(MenuReadyBlock) == 8);

struct ScriptCmdBlock
{
    std::int32_t m_command;
    /// The script index; -1 for the dialogue command, -2 with skip for the cut scene.
    std::int32_t m_scriptIndex;
    /// Start and running: the module that starts the script; else -1.
    std::int32_t m_module;
};
static_assert(sizeof(ScriptCmdBlock) == 12);

struct InitialSetupBlock
{
    /// The host character's position x, y, z.
    float m_position[3];
};
static_assert(sizeof(InitialSetupBlock) == 12);

struct IsHostBlock
{
    std::int32_t m_playerId;
};
static_assert(sizeof(IsHostBlock) == 4);

struct SpawnObjectBlock
{
    std::int32_t m_objectId;
    std::int32_t m_template;
    std::int32_t m_spawnerId;
    float m_position[3];
    /// 1: delete the object; 0: spawn it.
    std::uint8_t m_delete;
    std::uint8_t m_padding[3];
};
static_assert(sizeof(SpawnObjectBlock) == 28);

struct AskResendAttributesBlock
{
    std::uint8_t m_reserved;
};
static_assert(sizeof(AskResendAttributesBlock) == 1);

struct DropLootBlock
{
    /// 1: one item with its powers; 0: a roll of a loot table.
    std::uint8_t m_singleItem;
    std::uint8_t m_padding[3];
    /// The item id, or the loot table id.
    std::int32_t m_itemOrTable;
    std::int32_t m_dropperId;
    std::int32_t m_secondId;
    std::int32_t m_tableParameter;
    /// Bytes of the power list after the block.
    std::int32_t m_powerBytes;
};
static_assert(sizeof(DropLootBlock) == 24);

// ---- Messages, in registration order ----

/// "CMsgStartGame" (id 0): the level to load and how.
class CMsgStartGame : public CBlockMessage<StartGameBlock>
{
public:
    explicit CMsgStartGame(bool assignSerial)
        : CBlockMessage("CMsgStartGame", assignSerial, DESTINATION_MASK, true, false)
    {
    }
};

/// "CMsgControllerAction" (id 1): one command of a player that the other devices replay.
class CMsgControllerAction : public CBlockMessage<ControllerActionBlock>
{
public:
    static constexpr std::uint8_t ACTION_ATTACK = 0;
    static constexpr std::uint8_t ACTION_BEGIN_SKILL = 1;
    static constexpr std::uint8_t ACTION_END_SKILL = 2;
    static constexpr std::uint8_t ACTION_BEGIN_SPELL = 3;
    static constexpr std::uint8_t ACTION_END_SPELL = 4;
    static constexpr std::uint8_t ACTION_USE_OOI = 5;

    explicit CMsgControllerAction(bool assignSerial)
        : CBlockMessage("CMsgControllerAction", assignSerial, DESTINATION_MASK, false, true)
    {
    }
};

/// "CMsgAttackResult" (id 2): an attack resolved on the sending device.
class CMsgAttackResult : public CBlockMessage<AttackResultBlock>
{
public:
    /// The defender id of a result without defender.
    static constexpr std::uint16_t NO_DEFENDER = 0xFFFF;

    explicit CMsgAttackResult(bool assignSerial)
        : CBlockMessage("CMsgAttackResult", assignSerial, DESTINATION_MASK, false, false)
    {
    }

    /// The block; m_intact tells whether it was all there.
    void ReadData(NetBitStream& stream) override;

    bool m_intact = false;
};

/// "CMsgRaisedEvent" (id 3): a quest event counted on another device.
class CMsgRaisedEvent : public CBlockMessage<RaisedEventBlock>
{
public:
    explicit CMsgRaisedEvent(bool assignSerial)
        : CBlockMessage("CMsgRaisedEvent", assignSerial, DESTINATION_MASK, false, true)
    {
    }
};

/// "CMsgMenuReady" (id 4): sent by nobody; taken off the queue in the lobby.
class CMsgMenuReady : public CBlockMessage<MenuReadyBlock>
{
public:
    explicit CMsgMenuReady(bool assignSerial)
        : CBlockMessage("CMsgMenuReady", assignSerial, DESTINATION_MASK, false, true)
    {
    }
};

/// "CMsgScriptCmd" (id 5): a command about one level script for the other devices.
class CMsgScriptCmd : public CBlockMessage<ScriptCmdBlock>
{
public:
    /// Start, skip, stop, advance the dialogue, and start-and-skip for a late joiner.
    static constexpr std::int32_t COMMAND_START = 0;
    static constexpr std::int32_t COMMAND_SKIP = 1;
    static constexpr std::int32_t COMMAND_STOP = 2;
    static constexpr std::int32_t COMMAND_DIALOGUE = 3;
    static constexpr std::int32_t COMMAND_RUNNING = 4;

    explicit CMsgScriptCmd(bool assignSerial)
        : CBlockMessage("CMsgScriptCmd", assignSerial, DESTINATION_MASK, true, true)
    {
    }
};

/// "CMsgInitialSetup" (id 6): the host character's position.
class CMsgInitialSetup : public CBlockMessage<InitialSetupBlock>
{
public:
    explicit CMsgInitialSetup(bool assignSerial)
        : CBlockMessage("CMsgInitialSetup", assignSerial, DESTINATION_MASK, false, false)
    {
    }
};

/// "CMsgQuestsSync" (id 7): the host's packed quest record of the current difficulty, as a
/// byte count, a reserved word and the bytes.
class CMsgQuestsSync : public CGameMessage
{
public:
    /// The most record bytes one message carries: a message travels in one packet.
    static constexpr std::uint32_t MAX_RECORD_BYTES = 1400;

    explicit CMsgQuestsSync(bool assignSerial)
        : CGameMessage("CMsgQuestsSync", assignSerial, DESTINATION_MASK, false, false)
    {
    }

    std::uint32_t GetDataSize() const override;
    void ResetData() override;
    void WriteData(NetBitStream& stream) override;
    /// A count above MAX_RECORD_BYTES or the bytes present fails the stream's read and keeps
    /// no record.
    void ReadData(NetBitStream& stream) override;

    /// Attaches bytes as the record; false (nothing attached) above MAX_RECORD_BYTES.
    [[nodiscard]] bool SetRecord(const std::uint8_t* bytes, std::uint32_t size);
    [[nodiscard]] const std::vector<std::uint8_t>& GetRecord() const { return m_record; }

private:
    std::int32_t m_reserved = 0;
    std::vector<std::uint8_t> m_record;
};

/// "CMsgDropLoot" (id 8): a loot drop, with the dropped item's power ids after the block.
class CMsgDropLoot : public CBlockMessage<DropLootBlock>
{
public:
    /// The most powers one drop carries.
    static constexpr std::uint32_t MAX_POWERS = 64;

    explicit CMsgDropLoot(bool assignSerial)
        : CBlockMessage("CMsgDropLoot", assignSerial, DESTINATION_MASK, false, false)
    {
    }

    std::uint32_t GetDataSize() const override;
    void ResetData() override;
    void WriteData(NetBitStream& stream) override;
    /// A power length that is negative, not a whole number of ids, above MAX_POWERS ids or
    /// above the bytes present fails the stream's read and keeps no powers.
    void ReadData(NetBitStream& stream) override;

    /// Attaches the power ids; false (none attached) above MAX_POWERS.
    [[nodiscard]] bool SetPowers(const std::vector<std::int32_t>& powers);
    [[nodiscard]] const std::vector<std::int32_t>& GetPowers() const { return m_powers; }

private:
    std::vector<std::int32_t> m_powers;
};

/// "CMsgIsHost" (id 9): to the server, the player id of the sender's first local player.
class CMsgIsHost : public CBlockMessage<IsHostBlock>
{
public:
    explicit CMsgIsHost(bool assignSerial)
        : CBlockMessage("CMsgIsHost", assignSerial, DESTINATION_SERVER, true, true)
    {
    }
};

/// "CMsgSpawnObject" (id 10): to the server, an object spawned or to delete.
class CMsgSpawnObject : public CBlockMessage<SpawnObjectBlock>
{
public:
    explicit CMsgSpawnObject(bool assignSerial)
        : CBlockMessage("CMsgSpawnObject", assignSerial, DESTINATION_SERVER, true, false)
    {
    }
};

/// "CMsgGlobalDeath" (id 11): every player is dead; no data.
class CMsgGlobalDeath : public CGameMessage
{
public:
    explicit CMsgGlobalDeath(bool assignSerial)
        : CGameMessage("CMsgGlobalDeath", assignSerial, DESTINATION_MASK, true, true)
    {
    }
};

/// "CMsgAskResendAttributes" (id 12): to the server, a request to send the room attributes.
class CMsgAskResendAttributes : public CBlockMessage<AskResendAttributesBlock>
{
public:
    explicit CMsgAskResendAttributes(bool assignSerial)
        : CBlockMessage("CMsgAskResendAttributes", assignSerial, DESTINATION_SERVER, true, true)
    {
    }
};

/// Registers the thirteen game messages with the networking library in their fixed order, so
/// that their wire type ids are 0 to 12 on every device. Registering again keeps the ids.
/// Returns true when every message got its id.
bool RegisterGameMessages();
