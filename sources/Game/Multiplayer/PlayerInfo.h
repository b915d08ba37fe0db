#pragma once

#include "Netlink/CNetPlayerInfo.h"
#include "Netlink/NetStructMembers.h"

#include <cstdint>
#include <memory>

class Character;
class PlayerSavegame;

/// The record of one player of the current game: what every device must know about the player
/// (replicated behind the library's eight members, in declaration order) and the holding
/// device's own bookkeeping. Online the network player manager creates and deletes records
/// through Create and Delete; offline the player manager keeps its own. Game thread.
class PlayerInfo : public CNetPlayerInfo
{
public:
    /// Skill levels carried per player.
    static constexpr int NETWORK_SKILL_LIST_SIZE = 30;
    /// Equipment slots the equipment block holds, 4 bytes each.
    static constexpr int EQUIPMENT_SLOTS = 9;
    static constexpr int SKILL_SLOTS = 3;
    static constexpr int STAT_COUNT = 7;
    /// The highest character level a record may announce.
    static constexpr int MAX_CHARACTER_LEVEL = 100;

    /// Registers Create and Delete with the network player manager once per process, declares
    /// the members and resets the record.
    PlayerInfo();
    ~PlayerInfo() override;
    PlayerInfo(const PlayerInfo&) = delete;
    PlayerInfo& operator=(const PlayerInfo&) = delete;

    /// A new record for the network player manager, which owns it.
    [[nodiscard]] static CNetPlayerInfo* Create();
    /// Makes the network player manager build its records of this class, so that they read
    /// and write the game's wire form; a room's server needs it before it reads a record.
    static void UseForNetworkPlayers();
    /// Deletes a record Create made; null is ignored.
    static void Delete(CNetPlayerInfo* info);

    /// The library's reset, then the replicated values of a fresh player and the local fields.
    void Reset() override;
    /// Always true outside an online game; online the library's test.
    [[nodiscard]] bool IsActive() override;
    /// A local record only: not loaded, in no cut scene or level, not ready, no death count.
    void ClearLoadingInfo();
    [[nodiscard]] Character* GetCharacter() const { return m_character; }

    // ---- Equipment and skills, range-checked for a peer's record ----

    /// Writes the item ids of the slots (-1 empty; at most EQUIPMENT_SLOTS) and their
    /// checksum; false, nothing changed, beyond EQUIPMENT_SLOTS.
    [[nodiscard]] bool SetEquipment(const std::int32_t* itemIds, int slotCount);
    /// The item in slot, or -1 when the slot is empty, missing or names no row of the item
    /// table (itemRows rows).
    [[nodiscard]] std::int32_t GetEquippedItem(int slot, int itemRows) const;
    /// The checksum of slot ids that changes whenever the equipment does.
    [[nodiscard]] static std::int32_t EquipmentChecksum(const std::int32_t* itemIds, int slotCount);
    /// The skill of slot (0 to 2): -1 for an empty slot or any byte below -1.
    [[nodiscard]] int GetSlotSkill(int slot) const;
    /// The level of skill index (0 to 29); -1 when unset or outside.
    [[nodiscard]] int GetSkillLevel(int index) const;
    /// The class when it names a row of a table of classRows rows; -1 otherwise.
    [[nodiscard]] int GetCheckedClass(int classRows) const;
    /// The level when it lies from 1 to MAX_CHARACTER_LEVEL; -1 otherwise.
    [[nodiscard]] int GetCheckedLevel() const;

    // ---- Replicated members, in wire order ----

    NetStructInt<8u> m_reserved;
    NetStructInt<16u> m_level;
    NetStructInt<16u> m_potionCount;
    NetStructInt<16u> m_class;
    NetStructString<32u> m_name;
    NetStructInt<16u> m_deathTimer;
    NetStructInt<16u> m_reserved2;
    NetStructByteArray<36u> m_equippedItems;
    NetStructByteArray<3u> m_slotSkills;
    NetStructByteArray<30u> m_skillLevels;
    NetStructInt<32u> m_experience;
    NetStructInt<32u> m_hp;
    NetStructInt<32u> m_gold;
    NetStructInt<32u> m_equipmentChecksum;
    NetStructBool m_loaded;
    NetStructBool m_inCutScene;
    NetStructBool m_inLevel;
    NetStructBool m_readyToRoll;
    NetStructInt<16u> m_stats[STAT_COUNT];

    // ---- Local fields ----

    /// The player's character in the level; not owned, null when none.
    Character* m_character = nullptr;
    std::int32_t m_saveSlot = -1;
    std::int32_t m_gamepadIndex = -1;
    bool m_isLocal = true;
    std::int32_t m_internalID = -1;
    std::int32_t m_memberID = -1;
    std::int32_t m_playerNumber = -1;
    std::int32_t m_localNumber = -1;
    /// The local player's save, made on first need from m_saveSlot.
    std::unique_ptr<PlayerSavegame> m_savegame;
    std::int32_t m_lastUnpackedChecksum = 0;
    /// m_inLevel and m_loaded as the player manager last saw them.
    bool m_lastInLevel = false;
    bool m_lastLoaded = false;
};
