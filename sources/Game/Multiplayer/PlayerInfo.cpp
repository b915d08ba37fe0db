#include "Game/Multiplayer/PlayerInfo.h"

#include "Game/SaveGames/PlayerSavegame.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/LittleEndian.h"

#include <array>
#include <initializer_list>

namespace
{

constexpr std::uint8_t EMPTY_BYTE = 0xFF;
constexpr int ITEM_ID_BYTES = 4;

template <std::uint32_t N>
void FillEmpty(NetStructByteArray<N>& member)
{
    std::array<std::uint8_t, N> bytes;
    bytes.fill(EMPTY_BYTE);
    static_cast<void>(member.SetBuffer(bytes.data(), N));
}

/// The signed byte at index of member; -1 when the member is shorter.
template <std::uint32_t N>
int SignedByte(const NetStructByteArray<N>& member, int index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= member.GetBufferSize())
    {
        return -1;
    }
    return static_cast<std::int8_t>(member.GetBufferPtr()[index]);
}

}  // namespace

PlayerInfo::PlayerInfo()
{
    // Once per process: every record the network player manager makes from now on is ours.
    static const bool registered = []
    {
        UseForNetworkPlayers();
        return true;
    }();
    static_cast<void>(registered);
    const std::initializer_list<NetStructMember*> members = {&m_reserved,    &m_level,
                                                             &m_potionCount, &m_class,
                                                             &m_name,        &m_deathTimer,
                                                             &m_reserved2,   &m_equippedItems,
                                                             &m_slotSkills,  &m_skillLevels,
                                                             &m_experience,  &m_hp,
                                                             &m_gold,        &m_equipmentChecksum,
                                                             &m_loaded,      &m_inCutScene,
                                                             &m_inLevel,     &m_readyToRoll};
    for (NetStructMember* member : members)
    {
        static_cast<void>(DeclareMember(member));
    }
    for (NetStructInt<16u>& stat : m_stats)
    {
        static_cast<void>(DeclareMember(&stat));
    }
    PlayerInfo::Reset();
}

PlayerInfo::~PlayerInfo() = default;

CNetPlayerInfo* PlayerInfo::Create()
{
    return new PlayerInfo();
}

void PlayerInfo::Delete(CNetPlayerInfo* info)
{
    delete info;
}

void PlayerInfo::UseForNetworkPlayers()
{
    CNetPlayerManager::RegisterPlayerInfoFunctions(&PlayerInfo::Create, &PlayerInfo::Delete);
}

void PlayerInfo::Reset()
{
    CNetPlayerInfo::Reset();
    static_cast<void>(m_reserved.SetValue(0));
    for (NetStructInt<16u>* unset : {&m_level, &m_potionCount, &m_class, &m_deathTimer})
    {
        static_cast<void>(unset->SetValue(-1));
    }
    static_cast<void>(m_name.SetValue(""));
    FillEmpty(m_equippedItems);
    FillEmpty(m_slotSkills);
    FillEmpty(m_skillLevels);
    for (NetStructInt<32u>* zero : {&m_experience, &m_gold, &m_equipmentChecksum})
    {
        static_cast<void>(zero->SetValue(0));
    }
    for (NetStructBool* flag : {&m_loaded, &m_inCutScene, &m_inLevel, &m_readyToRoll})
    {
        static_cast<void>(flag->SetValue(false));
    }
    for (NetStructInt<16u>& stat : m_stats)
    {
        static_cast<void>(stat.SetValue(0));
    }
    m_character = nullptr;
    m_saveSlot = -1;
    m_gamepadIndex = -1;
    m_isLocal = true;
    m_internalID = -1;
    m_memberID = -1;
    m_playerNumber = -1;
    m_localNumber = -1;
    m_savegame.reset();
    m_lastUnpackedChecksum = 0;
    m_lastInLevel = false;
    m_lastLoaded = false;
}

bool PlayerInfo::IsActive()
{
    return !GetOnline()->m_isOnlineGame || CNetPlayerInfo::IsActive();
}

void PlayerInfo::ClearLoadingInfo()
{
    if (!IsLocal())
    {
        return;
    }
    for (NetStructBool* flag : {&m_loaded, &m_inCutScene, &m_inLevel, &m_readyToRoll})
    {
        static_cast<void>(flag->SetValue(false));
    }
    static_cast<void>(m_deathTimer.SetValue(-1));
}

// ---- Equipment and skills ----

std::int32_t PlayerInfo::EquipmentChecksum(const std::int32_t* itemIds, int slotCount)
{
    std::uint32_t checksum = 0;
    for (int slot = 0; slot < slotCount; ++slot)
    {
        if (slot == 2)
        {
            continue;
        }
        std::uint32_t value = itemIds[slot] >= 0 ? static_cast<std::uint32_t>(itemIds[slot]) : 0;
        if (slot == 1)
        {
            // Slots 1 and 2 count together, so swapping their items changes nothing.
            const std::int32_t second = slotCount > 2 ? itemIds[2] : -1;
            value += second >= 0 ? static_cast<std::uint32_t>(second) : 0;
        }
        const bool holds = slot == 1 ? value != 0 : itemIds[slot] >= 0;
        checksum = holds ? checksum ^ value : ~checksum;
    }
    return static_cast<std::int32_t>(checksum);
}

bool PlayerInfo::SetEquipment(const std::int32_t* itemIds, int slotCount)
{
    if (slotCount < 0 || slotCount > EQUIPMENT_SLOTS || (itemIds == nullptr && slotCount > 0))
    {
        return false;
    }
    std::array<std::uint8_t, EQUIPMENT_SLOTS * ITEM_ID_BYTES> bytes{};
    for (int slot = 0; slot < slotCount; ++slot)
    {
        WriteU32Le(bytes.data() + slot * ITEM_ID_BYTES, static_cast<std::uint32_t>(itemIds[slot]));
    }
    static_cast<void>(m_equippedItems.SetBuffer(
        bytes.data(), static_cast<std::uint32_t>(slotCount * ITEM_ID_BYTES)));
    static_cast<void>(m_equipmentChecksum.SetValue(EquipmentChecksum(itemIds, slotCount)));
    return true;
}

std::int32_t PlayerInfo::GetEquippedItem(int slot, int itemRows) const
{
    if (slot < 0 ||
        static_cast<std::uint32_t>(slot + 1) * ITEM_ID_BYTES > m_equippedItems.GetBufferSize())
    {
        return -1;
    }
    const auto id =
        static_cast<std::int32_t>(ReadU32Le(m_equippedItems.GetBufferPtr() + slot * ITEM_ID_BYTES));
    return id >= 0 && id < itemRows ? id : -1;
}

int PlayerInfo::GetSlotSkill(int slot) const
{
    const int skill = slot < SKILL_SLOTS ? SignedByte(m_slotSkills, slot) : -1;
    return skill < -1 || skill >= NETWORK_SKILL_LIST_SIZE ? -1 : skill;
}

int PlayerInfo::GetSkillLevel(int index) const
{
    const int level = index < NETWORK_SKILL_LIST_SIZE ? SignedByte(m_skillLevels, index) : -1;
    return level < 0 ? -1 : level;
}

int PlayerInfo::GetCheckedClass(int classRows) const
{
    const int value = m_class.GetValue();
    return value >= 0 && value < classRows ? value : -1;
}

int PlayerInfo::GetCheckedLevel() const
{
    const int value = m_level.GetValue();
    return value >= 1 && value <= MAX_CHARACTER_LEVEL ? value : -1;
}
