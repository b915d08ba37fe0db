#include "Game/Menus/InfoHUDManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/character.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int SEPARATE_SKILLS_STYLE = 2;
constexpr int LAST_BAR_FRAME = 99;
constexpr int PERCENT = 100;

Character* LocalHero()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

void ShowClip(quire::character* clip, bool visible)
{
    if (clip != nullptr)
    {
        clip->set_visible(visible);
    }
}

/// The character's display name: the text of its name's text id, or its object name when the
/// text sheets have none.
const char* DisplayName(const Character& character)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* name =
        strings != nullptr ? strings->getString(character.PROPS_Get(PROP_NAME)) : nullptr;
    return name != nullptr && *name != '\0' ? name : character.GetName().c_str();
}

/// The skill slot a list button stands for: its "SlotId" member, 0 when outside 0..2.
int ButtonSlot(quire::character* button)
{
    quire::as_value slot;
    if (button == nullptr || !button->get_member("SlotId", &slot))
    {
        return 0;
    }
    const double value = slot.to_number();
    const int id =
        value > -1.0 && value < InfoHUDManager::SKILL_SLOTS ? static_cast<int>(value) : 0;
    return id;
}

}  // namespace

InfoHUDManager& InfoHUDManager::GetInstance()
{
    static InfoHUDManager instance;
    return instance;
}

int InfoHUDManager::BarFrame(int value, int maximum, int lowered)
{
    if (maximum <= 0)
    {
        return 0;
    }
    const long long percent = static_cast<long long>(value) * PERCENT / maximum;
    return static_cast<int>(std::clamp<long long>(percent - lowered, 0, LAST_BAR_FRAME));
}

int InfoHUDManager::PortraitFrame(int playerClass)
{
    switch (HeroClasses::BaseRowOf(playerClass))
    {
        case HeroClasses::MAGE:
            return 2;
        case HeroClasses::ROGUE:
            return 1;
        default:
            return 0;
    }
}

quire::character* InfoHUDManager::FindStyleRoot() const
{
    char path[64];
    std::snprintf(path, sizeof(path), "_root.menu_HUD_%d",
                  Singleton<Application>::s_inst.GetSavedOption("HUDStyle"));
    return m_movie->Find(path);
}

void InfoHUDManager::initCachedChars()
{
    if (m_movie == nullptr)
    {
        return;
    }
    const int style = Singleton<Application>::s_inst.GetSavedOption("HUDStyle");
    quire::character* root = FindStyleRoot();
    // Without the layout's root nothing below it is searched: those clips stay unset.
    Folio* under = root != nullptr ? m_movie : nullptr;
    quire::character* movieRoot = m_movie->GetFlashRoot();
    m_healthBar.RefreshCache("HUDelements.HealthBars.player.bar_hp", under, root);
    m_potionGlow.RefreshCache("HUDelements.HealthBars.btn_potion.DistressGlow", under, root);
    m_hurtCorners.RefreshCache("HurtCorners", m_movie, movieRoot);
    m_manaBar.RefreshCache("HUDelements.HealthBars.player.bar_mp", under, root);
    m_xpBar.RefreshCache("HUDelements.HealthBars.player.bar_xp", under, root);
    m_potionCount.RefreshCache("HUDelements.HealthBars.btn_potion.cnt.value", under, root);
    m_spellCooldown.RefreshCache("HUDelements.controls.controls.btn_spell.CoolDown", under, root);
    m_spellGrey.RefreshCache("HUDelements.controls.controls.btn_spell.Grey", under, root);
    static constexpr const char* LIST_BUTTONS[SKILL_SLOTS] = {"btn_0", "btn_pre0", "btn_post0"};
    for (int i = 0; i < SKILL_SLOTS; ++i)
    {
        char button[96];
        char path[112];
        if (style < SEPARATE_SKILLS_STYLE)
        {
            std::snprintf(button, sizeof(button), "HUDelements.controls.controls.list.%s",
                          LIST_BUTTONS[i]);
            m_skillButtons[i].RefreshCache(button, under, root);
        }
        else
        {
            std::snprintf(button, sizeof(button), "HUDelements.controls.controls.btn_skill%d",
                          i + 1);
            m_skillButtons[i].Clear();
        }
        std::snprintf(path, sizeof(path), "%s.CoolDown", button);
        m_skillCooldowns[i].RefreshCache(path, under, root);
        std::snprintf(path, sizeof(path), "%s.Grey", button);
        m_skillGreys[i].RefreshCache(path, under, root);
    }
    m_levelUp.RefreshCache("HUDelements.btn_charactermenu.anim_levelup", under, root);
    m_joystick.RefreshCache("HUDelements.controls.controls.Joystick", under, root);
    m_enemyBar.RefreshCache("HUDelements.HealthBars.enemy", under, root);
    m_enemyName.RefreshCache("HUDelements.HealthBars.enemy.enemy_name.text", under, root);
    m_enemyLevel.RefreshCache("HUDelements.HealthBars.enemy.enemy_level.value", under, root);
    m_enemyHealth.RefreshCache("HUDelements.HealthBars.enemy.HpBar.bar_hp", under, root);
    for (int i = 0; i < SKILL_SLOTS; ++i)
    {
        char ally[48];
        std::snprintf(ally, sizeof(ally), "HUDelements.HealthBars.Ally%d", i);
        m_allies[i].RefreshCache(ally, under, root);
    }
    m_portrait.RefreshCache("HUDelements.btn_charactermenu.btimg.HudChar", under, root);
    m_deathTimer.RefreshCache("DeathTimer", m_movie, movieRoot);
    m_deathTimerText.RefreshCache("DeathTimer.DeathNumberTimeMc.TimerNumber_txt", m_movie,
                                  movieRoot);
    m_initialised = true;
}

void InfoHUDManager::applyOneTimeValues()
{
    ShowClip(m_joystick.GetChar(), Singleton<Application>::s_inst.IsUsingDPad());
    const Character* hero = LocalHero();
    if (hero != nullptr && hero->m_playerSavegame != nullptr)
    {
        m_movie->GotoFrame(m_portrait.GetChar(), PortraitFrame(hero->SG_GetPlayerClass()), false);
    }
}

void InfoHUDManager::Update()
{
    const Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    if ((level != nullptr && !level->m_backOnHud) || m_movie == nullptr)
    {
        return;
    }
    if (!m_initialised)
    {
        initCachedChars();
        applyOneTimeValues();
        m_lastEnemy = nullptr;
    }
    if (m_slowCountdown < 0)
    {
        m_slowCountdown = SLOW_UPDATE_MS;
        SlowUpdate();
    }
    else
    {
        m_slowCountdown -= static_cast<int>(app.GetDt());
    }
    FastUpdate();
}

void InfoHUDManager::SlowUpdate()
{
    Character* hero = LocalHero();
    if (hero == nullptr || hero->m_playerSavegame == nullptr)
    {
        return;
    }
    bool usable[SKILL_SLOTS] = {};
    for (int i = 0; i < SKILL_SLOTS; ++i)
    {
        const std::int32_t skill = hero->m_playerSavegame->SG_GetSkillInSlot(i);
        usable[i] = skill != -1 && hero->AI_IsSkillUsable(static_cast<unsigned long>(skill));
    }
    // A hero without the current fairy's spell has no spell to use (asking would trip the
    // AI's check of the fairy's index).
    const bool spellUsable =
        hero->AI_GetSpellScriptAt(hero->SG_GetCurrentFaerieId(-1)) != nullptr &&
        hero->AI_IsSpellUsable();
    ShowClip(m_spellGrey.GetChar(), !spellUsable);
    for (int i = 0; i < SKILL_SLOTS; ++i)
    {
        ShowClip(m_skillGreys[i].GetChar(), !usable[SlotOfButton(i)]);
    }
}

int InfoHUDManager::SlotOfButton(int button) const
{
    const bool separate =
        Singleton<Application>::s_inst.GetSavedOption("HUDStyle") >= SEPARATE_SKILLS_STYLE;
    return separate ? button : ButtonSlot(m_skillButtons[button].GetChar());
}

int InfoHUDManager::CooldownFrame(float remaining)
{
    return std::max(static_cast<int>(remaining * PERCENT) - 1, 0);
}

void InfoHUDManager::UpdateCooldowns(Character& hero)
{
    float cooldowns[SKILL_SLOTS] = {};
    for (int slot = 0; slot < SKILL_SLOTS; ++slot)
    {
        const std::int32_t skill =
            hero.m_playerSavegame != nullptr ? hero.m_playerSavegame->SG_GetSkillInSlot(slot) : -1;
        const CharAISkillScript* script =
            skill >= 0 ? hero.AI_GetSkillScript(static_cast<std::uint32_t>(skill)) : nullptr;
        cooldowns[slot] = script != nullptr ? script->GetCooldown() : 0.0f;
    }
    for (int i = 0; i < SKILL_SLOTS; ++i)
    {
        m_movie->GotoFrame(m_skillCooldowns[i].GetChar(), CooldownFrame(cooldowns[SlotOfButton(i)]),
                           false);
    }
    // The spell button shows the first spell's wait.
    if (const CharAISkillScript* spell = hero.AI_GetSpellScriptAt(0))
    {
        m_movie->GotoFrame(m_spellCooldown.GetChar(), CooldownFrame(spell->GetCooldown()), false);
    }
}

void InfoHUDManager::FastUpdate()
{
    Character* hero = LocalHero();
    if (hero == nullptr)
    {
        return;
    }
    char count[16];
    std::snprintf(count, sizeof(count), "%d", hero->GetNumPotions());
    m_movie->SetText(m_potionCount.GetChar(), count, false);
    const int health = BarFrame(hero->PROPS_Get(PROP_HP), hero->PROPS_Get(PROP_MAX_HP), 1);
    const int mana = BarFrame(hero->PROPS_Get(PROP_MP), hero->PROPS_Get(PROP_MAX_MP), 1);
    const int xp = BarFrame(hero->PROPS_Get(PROP_XP), hero->PROPS_Get(PROP_MAX_XP), 0);
    for (const CachedCharacter* bar : {&m_healthBar, &m_potionGlow, &m_hurtCorners})
    {
        m_movie->GotoFrame(bar->GetChar(), health, false);
    }
    m_movie->GotoFrame(m_manaBar.GetChar(), mana, false);
    m_movie->GotoFrame(m_xpBar.GetChar(), xp, false);
    ShowClip(m_levelUp.GetChar(), hero->PROPS_GetInt(PROP_STAT_POINTS) != 0);
    UpdateCooldowns(*hero);
    UpdateOnline();
    UpdateEnemy(*hero);
}

Character* InfoHUDManager::EnemyOf(Character& hero)
{
    Character* enemy = hero.AI_GetTargetAsCharacter();
    if (enemy == nullptr || !enemy->IsMonster())
    {
        auto* object = dynamic_cast<Character*>(hero.GetObjectOfInterest());
        enemy = !hero.IsDead() && object != nullptr && object->IsMonster() ? object : nullptr;
    }
    return enemy;
}

void InfoHUDManager::UpdateEnemy(Character& hero)
{
    Character* enemy = EnemyOf(hero);
    if (enemy == nullptr)
    {
        // A bar still up without an enemy (one a level left behind: the HUD movie outlives the
        // levels) is hidden too.
        const quire::character* bar = m_enemyBar.GetChar();
        if (m_lastEnemy != nullptr || (bar != nullptr && bar->get_visible()))
        {
            m_lastEnemy = nullptr;
            ShowClip(m_enemyBar.GetChar(), false);
            m_movie->GotoFrame(m_enemyHealth.GetChar(), 0, false);
            (void)m_movie->GotoFrame(m_enemyBar.GetChar(), "Hide", false);
        }
        return;
    }
    if (enemy != m_lastEnemy)
    {
        m_lastEnemy = enemy;
        m_movie->SetText(m_enemyName.GetChar(), DisplayName(*enemy), false);
        char level[16];
        if (enemy->IsBoss() || enemy->GetLevel() == -1)
        {
            std::snprintf(level, sizeof(level), "??");
        }
        else
        {
            std::snprintf(level, sizeof(level), "%d", enemy->GetLevel());
        }
        m_movie->SetText(m_enemyLevel.GetChar(), level, false);
        ShowClip(m_enemyBar.GetChar(), true);
        (void)m_movie->GotoFrame(m_enemyBar.GetChar(), "Show", false);
    }
    const int percent = std::min(static_cast<int>(enemy->GetHPPercent() * PERCENT), PERCENT);
    m_movie->GotoFrame(m_enemyHealth.GetChar(), std::max(percent - 1, 0), false);
}

void InfoHUDManager::ShowLocalDeathTimer()
{
    if (m_movie == nullptr)
    {
        return;
    }
    ShowClip(FindStyleRoot(), false);
    ShowClip(m_deathTimer.GetChar(), true);
    (void)m_movie->GotoFrame(m_deathTimer.GetChar(), "Show", true);
}

void InfoHUDManager::HideLocalDeathTimer()
{
    if (m_movie == nullptr)
    {
        return;
    }
    if (!ScriptManager::s_inst.IsCutSceneMode())
    {
        ShowClip(FindStyleRoot(), true);
    }
    (void)m_movie->GotoFrame(m_deathTimer.GetChar(), "Hide", true);
    ShowClip(m_deathTimer.GetChar(), false);
}

void InfoHUDManager::Flush()
{
    m_lastEnemy = nullptr;
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr || !level->m_isLoaded || m_movie == nullptr)
    {
        return;
    }
    for (int slot = 0; slot < SKILL_SLOTS; ++slot)
    {
        AllyBar(slot, false, "", 0, PERCENT, -1);
    }
    ShowClip(m_enemyBar.GetChar(), false);
    if (quire::character* timer = m_deathTimer.GetChar())
    {
        (void)m_movie->GotoFrame(timer, "Hide", true);
        timer->set_visible(false);
    }
}
