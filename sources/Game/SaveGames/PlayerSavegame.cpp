#include "Game/SaveGames/PlayerSavegame.h"

#include "Data/PyData/PyDataTables.h"

#include "ferrix/os/Printer.h"

#include <cstdint>
#include <utility>

PlayerSavegame::PlayerSavegame(std::int32_t slot, std::int32_t mode, bool flag) : m_slot(slot)
{
    (void)mode;
    (void)flag;
}

void PlayerSavegame::SG_StartNewGame()
{
    if (!s_newGameClass.empty())
    {
        m_playerClass = Arrays::GetMemberIDByString<Arrays::CharacterTable>(s_newGameClass.c_str());
        if (m_playerClass < 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "PlayerSavegame: no class row \"%s\"; default class",
                                      s_newGameClass.c_str());
        }
    }
    m_questsSingle.InitQuests();
    m_questsOnline.InitQuests();
}

// ---- Skills ----

std::int32_t PlayerSavegame::SG_GetSkillLevel(std::int32_t id) const
{
    return id >= 0 && id < SKILL_CAPACITY ? m_skills[static_cast<std::size_t>(id)].level : 0;
}

bool PlayerSavegame::SG_SetSkillLevel(std::int32_t id, std::int32_t level)
{
    if (id < 0 || id >= SKILL_CAPACITY || level < 0 || level > INT16_MAX)
    {
        return false;
    }
    m_skills[static_cast<std::size_t>(id)].level = static_cast<std::int16_t>(level);
    return true;
}

std::int32_t PlayerSavegame::SG_GetSkillSlot(std::int32_t id) const
{
    return id >= 0 && id < SKILL_CAPACITY ? m_skills[static_cast<std::size_t>(id)].slot : -1;
}

std::int32_t PlayerSavegame::SG_GetSkillInSlot(std::int32_t slot) const
{
    for (std::int32_t id = 0; id < SKILL_CAPACITY; ++id)
    {
        if (slot >= 0 && m_skills[static_cast<std::size_t>(id)].slot == slot)
        {
            return id;
        }
    }
    return -1;
}

bool PlayerSavegame::SG_SetSkillInSlot(std::int32_t slot, std::int32_t id)
{
    if (slot < 0 || slot >= SKILL_SLOTS || id < -1 || id >= SKILL_CAPACITY)
    {
        return false;
    }
    const std::int32_t previous = SG_GetSkillInSlot(slot);
    if (previous >= 0)
    {
        m_skills[static_cast<std::size_t>(previous)].slot = -1;
    }
    if (id >= 0)
    {
        m_skills[static_cast<std::size_t>(id)].slot = static_cast<std::int8_t>(slot);
    }
    return true;
}

bool PlayerSavegame::SG_HasSkillSlots() const
{
    for (const SkillSave& skill : m_skills)
    {
        if (skill.slot >= 0)
        {
            return true;
        }
    }
    return false;
}

// ---- Fairies ----

const PlayerSavegame::DifficultySave* PlayerSavegame::At(std::int32_t difficulty) const
{
    const std::int32_t d = difficulty == -1 ? m_gameDifficulty : difficulty;
    return d >= 0 && d < DIFFICULTY_COUNT ? &m_difficulties[static_cast<std::size_t>(d)] : nullptr;
}

PlayerSavegame::DifficultySave* PlayerSavegame::At(std::int32_t difficulty)
{
    return const_cast<DifficultySave*>(std::as_const(*this).At(difficulty));
}

std::int32_t PlayerSavegame::SG_GetFaerieCount(std::int32_t difficulty) const
{
    const DifficultySave* save = At(difficulty);
    return save != nullptr ? save->faeryCount : 0;
}

void PlayerSavegame::SG_SetFaerieCount(std::int32_t difficulty, std::int32_t count)
{
    if (DifficultySave* save = At(difficulty);
        save != nullptr && count >= 0 && count <= FAERY_COUNT)
    {
        save->faeryCount = count;
    }
}

std::int32_t PlayerSavegame::GetFaeryField(std::int32_t faery, std::int32_t difficulty,
                                           std::int32_t FaerySave::*field) const
{
    const DifficultySave* save = At(difficulty);
    return save != nullptr && faery >= 0 && faery < FAERY_COUNT
               ? save->faeries[static_cast<std::size_t>(faery)].*field
               : 0;
}

void PlayerSavegame::SetFaeryField(std::int32_t faery, std::int32_t difficulty,
                                   std::int32_t FaerySave::*field, std::int32_t value)
{
    if (DifficultySave* save = At(difficulty); save != nullptr && faery >= 0 && faery < FAERY_COUNT)
    {
        save->faeries[static_cast<std::size_t>(faery)].*field = value;
    }
}

std::int32_t PlayerSavegame::SG_GetFaerieLevel(std::int32_t faery, std::int32_t difficulty) const
{
    return GetFaeryField(faery, difficulty, &FaerySave::level);
}

void PlayerSavegame::SG_SetFaerieLevel(std::int32_t faery, std::int32_t level,
                                       std::int32_t difficulty)
{
    SetFaeryField(faery, difficulty, &FaerySave::level, level);
}

std::int32_t PlayerSavegame::SG_GetFaerieState(std::int32_t faery, std::int32_t difficulty) const
{
    return GetFaeryField(faery, difficulty, &FaerySave::state);
}

void PlayerSavegame::SG_SetFaerieState(std::int32_t faery, std::int32_t state,
                                       std::int32_t difficulty)
{
    SetFaeryField(faery, difficulty, &FaerySave::state, state);
}

std::uint32_t PlayerSavegame::SG_GetCurrentFaerieId(std::int32_t difficulty) const
{
    const DifficultySave* save = At(difficulty);
    return save != nullptr ? save->currentFaery : 0;
}

void PlayerSavegame::SG_SetCurrentFaerie(std::uint32_t faery, std::int32_t difficulty)
{
    if (DifficultySave* save = At(difficulty);
        save != nullptr && faery < static_cast<std::uint32_t>(FAERY_COUNT))
    {
        save->currentFaery = faery;
    }
}
