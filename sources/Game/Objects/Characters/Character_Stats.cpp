#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterTutorials.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSLevel.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <array>
#include <string>

// Stat points, health and mana, experience and levels, all kept in the property sheet in 24.8
// fixed point. Amounts that reach these operations from scripts, menus or the network are
// refused when negative instead of only asserted: a release build would otherwise turn them
// into lost experience or free stat points.

namespace
{

constexpr std::int32_t STAT_COUNT = 4;
/// One experience point, 24.8.
constexpr std::int32_t ONE_POINT = 256;
/// The colour of the experience a kill gives.
constexpr std::uint32_t KILL_XP = 0xFF0ED98Au;
/// The effect set played on a levelled-up player.
constexpr int LEVEL_UP_EFFECT_SET = 135;
constexpr const char* LEVEL_UP_SCRIPT = "PlayerLevelUp";
/// The level-up notice of the HUD's status line: string 48 of the menus sheet.
constexpr std::int32_t LEVEL_UP_NOTICE_ID = StringManager::MakeStringId(28, 48);
/// The settings' tutorial flags a level-up tests, and their level scripts.
constexpr std::size_t TUTORIAL_CHARACTER_SHEET = 0;
constexpr std::size_t TUTORIAL_LEVEL_UP = 5;
constexpr const char* TUTORIAL_CHARACTER_SHEET_SCRIPT = "cinematic_Tuto_menuCharacterSheet";
constexpr const char* TUTORIAL_LEVEL_UP_SCRIPT = "cinematic_Tuto_levelUp";
constexpr const char* GOD_MANA_OPTION = "GOD_MANA";

/// The running level, or null.
const Level* CurrentLevel()
{
    return GSLevel::s_level;
}

}  // namespace

// ---- Level ----

std::int32_t Character::GetLevel() const
{
    return PROPS_GetInt(PROP_LEVEL);
}

std::int32_t Character::GetMaxLevel() const
{
    switch (SG_GetGameDifficultyUnlocked())
    {
        case 1:
            return 80;
        case 2:
            return 100;
        default:
            return 50;
    }
}

// ---- Stat points ----

bool Character::IncStat(std::int32_t stat)
{
    if (PROPS_Get(PROP_STAT_POINTS) < ONE_POINT)
    {
        return false;
    }
    PROPS_AddInt(PROP_STAT_POINTS, -1);
    PROPS_AddInt(PROP_FIRST_STAT + stat, 1);
    UpdateBaseProperties(m_charPropsId);
    return true;
}

bool Character::IncStatStr()
{
    return IncStat(0);
}

bool Character::IncStatDex()
{
    return IncStat(1);
}

bool Character::IncStatEnd()
{
    return IncStat(2);
}

bool Character::IncStatNrg()
{
    return IncStat(3);
}

bool Character::ResetStatsChange(std::int32_t str, std::int32_t dex, std::int32_t end,
                                 std::int32_t nrg)
{
    const std::array<std::int32_t, STAT_COUNT> amounts{str, dex, end, nrg};
    for (std::int32_t i = 0; i < STAT_COUNT; ++i)
    {
        // Only points that were spent come back.
        const std::int32_t spent = GetAddedSheet()[PROP_FIRST_STAT + i] >> 8;
        if (amounts[i] < 0 || amounts[i] > spent)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Character %s: stat change %d of stat %d refused (%d spent)",
                                      m_name.c_str(), amounts[i], i, spent);
            return false;
        }
    }
    for (std::int32_t i = 0; i < STAT_COUNT; ++i)
    {
        PROPS_AddInt(PROP_STAT_POINTS, amounts[i]);
        PROPS_AddInt(PROP_FIRST_STAT + i, -amounts[i]);
    }
    AfterStatReset();
    return true;
}

void Character::ResetStats()
{
    for (std::int32_t i = 0; i < STAT_COUNT; ++i)
    {
        const std::int32_t spent = GetAddedSheet()[PROP_FIRST_STAT + i];
        PROPS_Add(PROP_STAT_POINTS, spent);
        PROPS_Set(PROP_FIRST_STAT + i, 0);
    }
    AfterStatReset();
}

void Character::AfterStatReset()
{
    UpdateBaseProperties(m_charPropsId);
    ValidateHPMP();
    SG_Save();
}

bool Character::ModifyCharProps(std::int32_t id, std::int32_t amount)
{
    if (!IsPlayer() || amount < 0)
    {
        return false;
    }
    PROPS_Add(id, amount);
    UpdateBaseProperties(m_charPropsId);
    return true;
}

// ---- Health and mana ----

void Character::ValidateHPMP()
{
    PROPS_Set(PROP_HP, std::min(PROPS_Get(PROP_HP), PROPS_Get(PROP_MAX_HP)));
    PROPS_Set(PROP_MP, std::min(PROPS_Get(PROP_MP), PROPS_Get(PROP_MAX_MP)));
}

namespace
{

/// current / maximum, 0 for a maximum of 0 or below.
float Percent(std::int32_t current, std::int32_t maximum)
{
    return maximum > 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
}

}  // namespace

float Character::GetHPPercent() const
{
    return Percent(PROPS_Get(PROP_HP), PROPS_Get(PROP_MAX_HP));
}

float Character::GetMPPercent() const
{
    return Percent(PROPS_Get(PROP_MP), PROPS_Get(PROP_MAX_MP));
}

float Character::GetEffectiveThreatPerDamage() const
{
    return static_cast<float>(PROPS_Get(PROP_THREAT_PER_DAMAGE)) / 256.0f;
}

void Character::Regen(std::int32_t id, std::int32_t maxId, std::int32_t amount)
{
    const std::int64_t current = PROPS_Get(id);
    const std::int64_t room = static_cast<std::int64_t>(PROPS_Get(maxId)) - current;
    const std::int64_t gain = amount < 0 ? room : std::min<std::int64_t>(amount, room);
    if (gain > 0)
    {
        PROPS_Set(id, static_cast<std::int32_t>(current + gain));
    }
}

void Character::RegenHP(std::int32_t amount)
{
    Regen(PROP_HP, PROP_MAX_HP, amount);
}

void Character::RegenMP(std::int32_t amount)
{
    Regen(PROP_MP, PROP_MAX_MP, amount);
}

void Character::RegenTick(bool inCombat)
{
    RegenHP(PROPS_Get(inCombat ? PROP_COMBAT_REGEN_HP : PROP_REGEN_HP));
    RegenMP(PROPS_Get(inCombat ? PROP_COMBAT_REGEN_MP : PROP_REGEN_MP));
}

bool Character::HasMana(std::int32_t amount) const
{
    if (IsRemotelyUpdated())
    {
        return true;
    }
    return amount >= 0 && PROPS_Get(PROP_MP) >= amount;
}

bool Character::UseMana(std::int32_t amount)
{
    const SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    if (IsRemotelyUpdated() || m_godMode ||
        (settings != nullptr && settings->isOptionToggled(GOD_MANA_OPTION)))
    {
        return true;
    }
    if (amount < 0 || PROPS_Get(PROP_MP) < amount)
    {
        return false;
    }
    PROPS_Set(PROP_MP, PROPS_Get(PROP_MP) - amount);
    return true;
}

// ---- Experience ----

bool Character::_GiveXP(std::int32_t amount, bool countStat)
{
    const ::Level* level = CurrentLevel();
    if (GetLevel() >= GetMaxLevel() || !IsPlayer() || IsRemotelyUpdated() ||
        (level != nullptr && level->GetGameType() != 0))
    {
        return false;
    }
    if (amount < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Character %s: negative experience %d refused", m_name.c_str(),
                                  amount);
        return false;
    }
    const std::int32_t difficulty = level != nullptr ? level->m_difficulty : SG_GetGameDifficulty();
    if (SG_GetGameDifficultyUnlocked() < difficulty)
    {
        amount = ONE_POINT;
    }
    const std::int32_t gain = PROPS_GetModifiedXP(amount);
    PROPS_Add(PROP_XP, gain);
    m_lastXPGain = gain;
    if (PROPS_Get(PROP_XP) >= PROPS_Get(PROP_MAX_XP))
    {
        LevelUp((PROPS_Get(PROP_XP) - PROPS_Get(PROP_MAX_XP)) >> 8);
        if (PROPS_Get(PROP_XP) > PROPS_Get(PROP_MAX_XP))
        {
            PROPS_Set(PROP_XP, PROPS_Get(PROP_MAX_XP));
        }
    }
    if (countStat)
    {
        m_xpStatistic += amount >> 8;
    }
    return true;
}

void Character::LevelUp(std::int32_t carry)
{
    if (GetLevel() >= GetMaxLevel())
    {
        return;
    }
    PROPS_AddInt(PROP_LEVEL, 1);
    PROPS_Set(PROP_XP, 0);
    UpdateBaseProperties(m_charPropsId);
    RegenHP(-1);
    RegenMP(-1);
    const std::int32_t newLevel = GetLevel();
    SG_SetPlayerLevel(newLevel);
    SG_Save();
    if (IsPlayer())
    {
        StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
        const char* notice = strings != nullptr ? strings->getString(LEVEL_UP_NOTICE_ID) : nullptr;
        Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst.EnqueueMessage(
            StatusMsg{notice != nullptr ? notice : ""}, 0, true);
        StartLevelScript(LEVEL_UP_SCRIPT);
        // The glow rises on the hero: with an owner the position is an offset from it.
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(LEVEL_UP_EFFECT_SET, this, nullptr);
        if (newLevel == 2)
        {
            // The level-up tutorial once, then the character sheet's until the sheet clears it.
            (void)StartTutorialOnce(*this, TUTORIAL_LEVEL_UP, TUTORIAL_LEVEL_UP_SCRIPT, true);
            (void)StartTutorialOnce(*this, TUTORIAL_CHARACTER_SHEET,
                                    TUTORIAL_CHARACTER_SHEET_SCRIPT, false);
        }
        if (newLevel == HeroSkills::SUBCLASS_LEVEL)
        {
            HeroSkills::TellSubclassTime(true);
        }
        if (IsLocalPlayer() && newLevel % 10 == 0 && newLevel <= 100 &&
            TrophyManager::s_instance != nullptr)
        {
            const std::string trophy = "epic_lvl" + std::to_string(newLevel);
            TrophyManager::s_instance->UnlockTrophy(
                Arrays::GetMemberIDByString<Arrays::TrophyTable>(trophy.c_str()));
        }
    }
    if (newLevel < GetMaxLevel())
    {
        const std::int32_t limit = PROPS_Get(PROP_MAX_XP) >> 8;
        PROPS_AddInt(PROP_XP, carry > limit ? limit - 1 : std::max(carry, 0));
    }
}

void Character::DistributeXP(GameObject* killer, Character* killed)
{
    ASSERT(killed != nullptr && "killed != 0");
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const Structs::DesignSettings* design = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (killed == nullptr || players == nullptr || design == nullptr)
    {
        return;
    }
    const std::int32_t count = players->GetNumPlayers();
    if (count > MAX_PLAYERS)
    {
        ReportAssertFailure("numLocalCharacterPlayer <= PlayerManager::MAX_PLAYERS", __FILE__,
                            __LINE__);
        return;
    }
    const float xp = static_cast<float>(std::max(killed->PROPS_Get(PROP_VALUE_XP) >> 8, 0));
    const GameObject* centre = killer != nullptr ? killer : killed;
    const float radius = design->XP_MaxDistanceToReceiveXP;
    std::array<float, MAX_PLAYERS> shares{};
    std::array<Character*, MAX_PLAYERS> heroes{};
    int sharers = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const PlayerInfo* record = &players->GetPlayer(i, true);
        Character* player = record != nullptr ? record->m_character : nullptr;
        if (player == nullptr)
        {
            ReportAssertFailure("player", __FILE__, __LINE__);
            continue;
        }
        heroes[static_cast<std::size_t>(i)] = player;
        const int d = std::min(killed->GetLevel() - player->GetLevel(),
                               static_cast<int>(design->XP_LevelScaleMaxLevelDiff));
        float percent = 100.0f;
        if (d > 0)
        {
            percent = static_cast<float>(
                100 + static_cast<int>(design->XP_LevelBonusScaleFactorPerLevelPct) * d);
        }
        else if (d < 0)
        {
            percent = static_cast<float>(
                100 + static_cast<int>(design->XP_LevelMalusScaleFactorPerLevelPct) * d);
        }
        percent = std::min(std::max(percent, design->XP_LevelScaleFactorMinPct),
                           design->XP_LevelScaleFactorMaxPct);
        float share = xp * (percent / 100.0f);
        if (share >= 0.0f)
        {
            const float dx = player->GetPosition().x - centre->GetPosition().x;
            const float dy = player->GetPosition().y - centre->GetPosition().y;
            if (player == killer || dx * dx + dy * dy <= radius * radius)
            {
                ++sharers;
            }
            else
            {
                share = 0.0f;
            }
        }
        shares[static_cast<std::size_t>(i)] = share;
    }
    if (sharers == 0)
    {
        return;
    }
    const float kept = 100.0f - static_cast<float>(sharers - 1) * design->XP_PerPlayerReductionPct;
    for (std::size_t i = 0; i < heroes.size(); ++i)
    {
        const float e = kept * shares[i] / 100.0f;
        Character* hero = heroes[i];
        if (hero != nullptr && e >= 0.0f &&
            hero->_GiveXP((static_cast<std::int32_t>(e) + 1) * ONE_POINT, true) &&
            hero->IsLocalPlayer())
        {
            killed->F_ApplyScrollingCombatTextXP(hero->m_lastXPGain >> 8, "anim_sct_xp", KILL_XP);
        }
    }
}
