#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"

#include "Netlink/CMessaging.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <vector>

namespace
{

/// One kind of per-difficulty state table: level states (locked, unlocked, visited) or
/// map-location states (0 to 2), one entry per row of its design-data table.
struct StateKind
{
    std::array<std::vector<std::int32_t>, PlayerSavegame::DIFFICULTY_COUNT> PlayerSavegame::*tables;
    const char* rowCheck;
    std::int32_t stateCount;
};
constexpr StateKind LEVEL_STATES{&PlayerSavegame::m_levelStates,
                                 "levelId < (int)Arrays::LevelList::size",
                                 PlayerSavegame::LEVEL_STATE_COUNT};
constexpr StateKind MAP_STATES{&PlayerSavegame::m_mapLocStates,
                               "mapLocId < (int)Arrays::WorldMap::size",
                               PlayerSavegame::MAP_STATE_COUNT};

/// The entry of row at difficulty (-1 the one played); null after the internal check outside.
std::int32_t* StateAt(PlayerSavegame& save, const StateKind& kind, std::int32_t row,
                      std::int32_t difficulty)
{
    const std::int32_t d = PlayerSavegame::Difficulty(difficulty);
    std::vector<std::int32_t>* table =
        d >= 0 ? &(save.*kind.tables)[static_cast<std::size_t>(d)] : nullptr;
    if (table == nullptr || row < 0 || static_cast<std::size_t>(row) >= table->size())
    {
        ReportAssertFailure(kind.rowCheck, __FILE__, __LINE__);
        return nullptr;
    }
    return &(*table)[static_cast<std::size_t>(row)];
}

/// Stores state (reported, and stored all the same, when it is no state of the kind).
void SetState(PlayerSavegame& save, const StateKind& kind, std::int32_t row, std::int32_t state,
              std::int32_t difficulty)
{
    if (std::int32_t* entry = StateAt(save, kind, row, difficulty))
    {
        ASSERT(state >= 0 && state < kind.stateCount);
        *entry = state;
    }
}

std::int32_t GetState(const PlayerSavegame& save, const StateKind& kind, std::int32_t row,
                      std::int32_t difficulty)
{
    const std::int32_t* entry = StateAt(const_cast<PlayerSavegame&>(save), kind, row, difficulty);
    return entry != nullptr ? *entry : -1;
}

}  // namespace

// ---- Initialisation ----

void PlayerSavegame::_InitLevelStates()
{
    for (std::size_t d = 0; d < DIFFICULTY_COUNT; ++d)
    {
        if (m_levelStates[d].empty())
        {
            for (std::uint32_t row = 0; row < Arrays::LevelList::size; ++row)
            {
                const Structs::LevelDeclaration* level =
                    Arrays::RowAt<Arrays::LevelList>(static_cast<std::int32_t>(row));
                m_levelStates[d].push_back(level != nullptr ? level->LevelState : 0);
            }
        }
        if (m_mapLocStates[d].empty())
        {
            for (std::uint32_t row = 0; row < Arrays::WorldMap::size; ++row)
            {
                const Structs::WldMapLocation* location =
                    Arrays::RowAt<Arrays::WorldMap>(static_cast<std::int32_t>(row));
                m_mapLocStates[d].push_back(location != nullptr ? location->State : 0);
            }
        }
    }
}

void PlayerSavegame::_InitSkills()
{
    if (m_hasSkills || m_player == nullptr)
    {
        return;
    }
    m_hasSkills = true;
    if (const Structs::SkillList* list = m_player->GetCharSkillList())
    {
        for (std::uint32_t i = 0; i < list->ListSize && i < MAX_SKILLS; ++i)
        {
            m_skills.push_back({list->List[i], 0});
        }
    }
    for (SkillSlotTable& table : m_skillSlots)
    {
        table.clear();
    }
}

void PlayerSavegame::_InitFaeries()
{
    for (std::vector<FaerieRecord>& faeries : m_faeries)
    {
        if (faeries.empty())
        {
            faeries.resize(FAERY_COUNT);
        }
    }
}

// ---- Faeries ----

PlayerSavegame::FaerieRecord* PlayerSavegame::Faerie(std::int32_t id, std::int32_t difficulty)
{
    const std::int32_t d = Difficulty(difficulty);
    if (d < 0 || id < 0 ||
        static_cast<std::size_t>(id) >= m_faeries[static_cast<std::size_t>(d)].size())
    {
        ReportAssertFailure("faerieId < m_faeriesSize[diff]", __FILE__, __LINE__);
        return nullptr;
    }
    return &m_faeries[static_cast<std::size_t>(d)][static_cast<std::size_t>(id)];
}

const PlayerSavegame::FaerieRecord* PlayerSavegame::Faerie(std::int32_t id,
                                                           std::int32_t difficulty) const
{
    return const_cast<PlayerSavegame*>(this)->Faerie(id, difficulty);
}

void PlayerSavegame::SG_SetFaerieState(std::int32_t id, std::int32_t state, std::int32_t difficulty)
{
    if (FaerieRecord* faerie = Faerie(id, difficulty))
    {
        faerie->state = static_cast<std::uint8_t>(state);
    }
}

bool PlayerSavegame::SG_IsFaerieUnlocked(std::int32_t id, std::int32_t difficulty) const
{
    const FaerieRecord* faerie = Faerie(id, difficulty);
    return faerie != nullptr && faerie->state == 1;
}

void PlayerSavegame::SG_SetFaerieLevel(std::int32_t id, std::int32_t level, std::int32_t difficulty)
{
    if (FaerieRecord* faerie = Faerie(id, difficulty))
    {
        faerie->level = static_cast<std::uint16_t>(level);
    }
}

std::int32_t PlayerSavegame::SG_GetFaerieLevel(std::int32_t id, std::int32_t difficulty) const
{
    const FaerieRecord* faerie = Faerie(id, difficulty);
    return faerie != nullptr ? faerie->level : 0;
}

std::int32_t PlayerSavegame::SG_GetFaerieCount(std::int32_t difficulty) const
{
    const std::int32_t d = Difficulty(difficulty);
    return d >= 0 ? static_cast<std::int32_t>(m_faeries[static_cast<std::size_t>(d)].size()) : -1;
}

void PlayerSavegame::SG_SetCurrentFaerie(std::uint32_t id, std::int32_t difficulty)
{
    if (const std::int32_t d = Difficulty(difficulty); d >= 0)
    {
        m_currentFaery[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(id);
    }
}

std::uint32_t PlayerSavegame::SG_GetCurrentFaerieId(std::int32_t difficulty) const
{
    const std::int32_t d = Difficulty(difficulty);
    return d >= 0 ? static_cast<std::uint32_t>(m_currentFaery[static_cast<std::size_t>(d)]) : 0;
}

// ---- Skills ----

PlayerSavegame::SkillSlotTable* PlayerSavegame::SlotTable()
{
    // One assignment of the HUD's skill slots whatever weapon set the hero holds; the save's
    // second table is kept as it was read.
    return m_skillSlots.empty() ? nullptr : &m_skillSlots.front();
}

const PlayerSavegame::SkillSlotTable* PlayerSavegame::SlotTable() const
{
    return const_cast<PlayerSavegame*>(this)->SlotTable();
}

bool PlayerSavegame::SG_SetSkillLevel(std::uint32_t index, std::int32_t level)
{
    if (index >= m_skills.size() || level < 0 || level > UINT16_MAX)
    {
        ReportAssertFailure("skillIdx < m_skillsSize", __FILE__, __LINE__);
        return false;
    }
    m_skills[index].level = static_cast<std::uint16_t>(level);
    return true;
}

std::int32_t PlayerSavegame::SG_GetSkillLevel(std::uint32_t index) const
{
    return index < m_skills.size() ? m_skills[index].level : -1;
}

std::int32_t PlayerSavegame::SG_GetSkillId(std::uint32_t index) const
{
    return index < m_skills.size() ? m_skills[index].id : -1;
}

bool PlayerSavegame::SG_SetSkillInSlot(std::int32_t slot, std::int32_t index)
{
    SkillSlotTable* table = SlotTable();
    if (slot < 0 || table == nullptr || index < -1 ||
        (index >= 0 && static_cast<std::size_t>(index) >= m_skills.size()))
    {
        ReportAssertFailure("skillIdx < m_skillsSize || skillIdx == (size_t)-1", __FILE__,
                            __LINE__);
        return false;
    }
    if (index == -1)
    {
        table->erase(slot);
    }
    else
    {
        for (auto entry = table->begin(); entry != table->end();)
        {
            entry = entry->second == static_cast<std::uint32_t>(index) ? table->erase(entry)
                                                                       : std::next(entry);
        }
        (*table)[slot] = static_cast<std::uint32_t>(index);
    }
    if (m_player != nullptr)
    {
        m_player->UpdateSkills();
    }
    return true;
}

std::int32_t PlayerSavegame::SG_GetSkillInSlot(std::int32_t slot) const
{
    const SkillSlotTable* table = SlotTable();
    if (table == nullptr)
    {
        return -1;
    }
    const auto entry = table->find(slot);
    return entry != table->end() ? static_cast<std::int32_t>(entry->second) : -1;
}

std::int32_t PlayerSavegame::SG_GetSkillSlot(std::int32_t index) const
{
    const SkillSlotTable* table = SlotTable();
    for (const auto& [slot, held] : table != nullptr ? *table : SkillSlotTable{})
    {
        if (static_cast<std::int32_t>(held) == index)
        {
            return slot;
        }
    }
    return -1;
}

bool PlayerSavegame::SG_HasSkillSlots() const
{
    const SkillSlotTable* table = SlotTable();
    return table != nullptr && !table->empty();
}

void PlayerSavegame::SG_TellSlots(SlotCallback callback, void* context) const
{
    const SkillSlotTable* table = SlotTable();
    ASSERT(callback != nullptr);
    for (const auto& [slot, index] :
         table != nullptr && callback != nullptr ? *table : SkillSlotTable{})
    {
        callback(slot, index, context);
    }
}

void PlayerSavegame::SG_ReloadSkills()
{
    m_skills.clear();
    m_hasSkills = false;
    _InitSkills();
    SG_Load(LOAD_SKILLS);
}

// ---- Level and map-location states ----

void PlayerSavegame::SG_SetLevelState(std::int32_t row, std::int32_t state, std::int32_t difficulty)
{
    SetState(*this, LEVEL_STATES, row, state, difficulty);
}

std::int32_t PlayerSavegame::SG_GetLevelState(std::int32_t row, std::int32_t difficulty) const
{
    return GetState(*this, LEVEL_STATES, row, difficulty);
}

void PlayerSavegame::SG_SetMapLocState(std::int32_t row, std::int32_t state,
                                       std::int32_t difficulty)
{
    SetState(*this, MAP_STATES, row, state, difficulty);
}

std::int32_t PlayerSavegame::SG_GetMapLocState(std::int32_t row, std::int32_t difficulty) const
{
    return GetState(*this, MAP_STATES, row, difficulty);
}

bool PlayerSavegame::SG_IsMapLocLocked(std::int32_t row, std::int32_t difficulty) const
{
    if (Singleton<Application>::s_inst.IsSavedOptionOn("AllLevels"))
    {
        return false;
    }
    return SG_GetMapLocState(row, difficulty) == 0;
}

// ---- Fast travels ----

void PlayerSavegame::SG_SetFastTravelIdUnlocked(const char* name, bool unlocked,
                                                std::int32_t difficulty)
{
    const std::int32_t d = Difficulty(difficulty);
    const std::int32_t row =
        name != nullptr ? Arrays::GetMemberIDByString<Arrays::FastTravelList>(name) : -1;
    if (d < 0 || row < 0 || row >= FAST_TRAVEL_BITS)
    {
        return;
    }
    const std::uint64_t bit = std::uint64_t{1} << row;
    std::uint64_t& bits = m_fastTravels[static_cast<std::size_t>(d)];
    bits = unlocked ? bits | bit : bits & ~bit;
}

bool PlayerSavegame::SG_GetFastTravelIdUnlocked(std::int32_t row, std::int32_t difficulty) const
{
    const std::int32_t d = Difficulty(difficulty);
    if (d < 0 || row < 0 || static_cast<std::uint32_t>(row) >= Arrays::FastTravelList::size ||
        row >= FAST_TRAVEL_BITS)
    {
        return false;
    }
    return ((m_fastTravels[static_cast<std::size_t>(d)] >> row) & 1u) != 0;
}

void PlayerSavegame::SG_UnlockAllFastTravels()
{
    for (std::uint64_t& bits : m_fastTravels)
    {
        for (std::uint32_t row = 0; row < Arrays::FastTravelList::size && row < 64; ++row)
        {
            bits |= std::uint64_t{1} << row;
        }
    }
}

// ---- Quests ----

QuestSavegame& PlayerSavegame::SG_GetQuestSG()
{
    return IsOnlineGame() ? m_questsOnline : m_questsSingle;
}

const QuestSavegame& PlayerSavegame::SG_GetQuestSG() const
{
    return IsOnlineGame() ? m_questsOnline : m_questsSingle;
}

void PlayerSavegame::SG_TryQuestSync()
{
    if (!IsOnlineGame())
    {
        m_questSyncDone = true;
        return;
    }
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (m_questSyncDone || players == nullptr)
    {
        return;
    }
    ASSERT(players->IsLocalPlayer(m_player));
    if (players->IsLocalPlayerHosting())
    {
        // The guests take the host's packed online record, once per save.
        SendQuestSync();
        m_questSyncDone = true;
        return;
    }
    if (players->m_questSyncPending)
    {
        players->ReceiveQuestSync(this);
    }
}

void PlayerSavegame::SendQuestSync() const
{
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    if (messaging == nullptr)
    {
        return;
    }
    StreamBuffer packed;
    m_questsOnline.PackQuests(m_difficultyLevel, &packed);
    auto message = NewGameMessage<CMsgQuestsSync>("CMsgQuestsSync");
    if (message == nullptr)
    {
        return;
    }
    // The packed stream grows by blocks: its bytes are copied out rather than taken in place.
    std::vector<std::uint8_t> record(packed.size());
    packed.seek(0);
    const std::uint32_t copied = packed.peek(record.data(), packed.size());
    if (copied != packed.size() || !message->SetRecord(record.data(), copied))
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR, "quests: the packed record of %u bytes does not fit CMsgQuestsSync",
            static_cast<unsigned>(packed.size()));
        return;
    }
    messaging->SendMsg(message.release());
}

void PlayerSavegame::SG_UnpackQuestSync(StreamBuffer& stream)
{
    m_questsOnline.InitQuests();
    stream.seek(0);
    static_cast<void>(m_questsOnline.UnpackQuests(m_difficultyLevel, &stream, true));
    m_questsOnline.CompileQuests(true);
    m_questSyncDone = true;
}
