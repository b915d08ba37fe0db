#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemObject.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterHooks.h"
#include "Game/Objects/Characters/CharacterTutorials.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Quests/QuestEvents.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "folio/Folio.h"
#include "quire/as_value.h"

#include <vector>

// Damage, death, revival and interaction of a character. Loot goes through the item drops,
// experience through the character-growth hooks, trophies through the trophy manager and the
// quest events to the running level.

namespace
{

constexpr int INTERACTION_ATTACK = 8;
constexpr int INTERACTION_NONE = -1;
constexpr int INTERACTION_TALK = 3;

/// The settings' flag of the potion tutorial, and its level script.
constexpr std::size_t TUTORIAL_POTION = 4;
constexpr const char* TUTORIAL_POTION_SCRIPT = "cinematic_Tuto_potionUse";

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

bool IsLocal(const Character& c)
{
    const PlayerManager* players = Players();
    return players != nullptr && players->IsLocalPlayer(&c);
}

void UnlockTrophy(const char* name)
{
    if (TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(name));
    }
}

/// Unlocks the trophy of the first count in the table that value reaches exactly.
template <std::size_t N>
void UnlockAtCount(std::int32_t value, const std::pair<std::int32_t, const char*> (&table)[N])
{
    for (const auto& [count, trophy] : table)
    {
        if (value == count)
        {
            UnlockTrophy(trophy);
        }
    }
}

/// Whether damage counts: online outside a party wipe and in its pause before everybody
/// revives; offline while the local player's character lives.
bool DamageCounts()
{
    if (GetOnline()->m_isOnlineGame)
    {
        const PlayerManager* players = Players();
        return players == nullptr ||
               players->m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE ||
               players->m_globalDeathState == PlayerManager::GLOBAL_DEATH_PAUSE;
    }
    const Character* local = LocalPlayerCharacter(Players(), true);
    return local != nullptr && !local->IsDead();
}

}  // namespace

// ---- Damage ----

void Character::HitFor(unsigned long damage, GameObject* attacker)
{
    if (m_isDead)
    {
        return;
    }
    const std::int32_t before = PROPS_Get(PROP_HP);
    const std::int32_t max = PROPS_Get(PROP_MAX_HP);
    const std::int32_t taken =
        DamageCounts() ? static_cast<std::int32_t>(std::min<unsigned long>(damage, INT32_MAX)) : 0;
    PROPS_Add(PROP_HP, -taken);
    const Application& app = Singleton<Application>::s_inst;
    if (app.IsSavedOptionOn("OneShotKill") &&
        (!IsPlayer() || (AI_GetMaster() != nullptr && !AI_GetMaster()->IsPlayer())))
    {
        PROPS_Set(PROP_HP, 0);
    }
    bool killed = false;
    if (PROPS_Get(PROP_HP) <= 0)
    {
        PROPS_Set(PROP_HP, 0);
        if (v2Controller* controller = GetController())
        {
            controller->Cmd_Kill(attacker, false);
        }
        else
        {
            Kill(attacker, false);
            RaiseEvent(EV_KILLED, attacker);
        }
        if (!IsRemotelyUpdated())
        {
            RequireOnlineUpdate();
        }
        killed = true;
    }
    if (IsPlayer())
    {
        const std::int32_t hp = PROPS_Get(PROP_HP);
        if (hp <= max / 2)
        {
            (void)StartTutorialOnce(*this, TUTORIAL_POTION, TUTORIAL_POTION_SCRIPT, true);
            if (m_lowHPAlarmArmed)
            {
                m_lowHPAlarmArmed = false;
                if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
                {
                    (void)sound->Play(Arrays::GetMemberIDByString<Arrays::Sounds>(
                                          IsLocal(*this) ? "sfx_mc_low_hp" : "sfx_friend_low_hp"),
                                      false, 0, 0, false);
                }
            }
        }
        else if (!m_lowHPAlarmArmed && static_cast<float>(hp) >= 0.75f * static_cast<float>(max))
        {
            m_lowHPAlarmArmed = true;
        }
    }
    const Character* hitter = attacker != nullptr && attacker->IsCharacter()
                                  ? static_cast<const Character*>(attacker)
                                  : nullptr;
    if (hitter != nullptr && hitter != this && hitter->IsPlayer() && IsLocal(*hitter))
    {
        const std::int32_t whole =
            static_cast<std::int32_t>(std::min<unsigned long>(damage, INT32_MAX) >> 8);
        static constexpr std::pair<std::int32_t, const char*> POWER[] = {{199, "power_200dam"},
                                                                         {149, "power_150dam"},
                                                                         {99, "power_100dam"},
                                                                         {49, "power_50dam"}};
        for (const auto& [threshold, trophy] : POWER)
        {
            if (whole > threshold)
            {
                UnlockTrophy(trophy);
            }
        }
        if (killed && (IsBoss() || IsMiniBoss()) && before == max)
        {
            UnlockTrophy("power_onehit");
        }
    }
}

// ---- Death ----

void Character::Kill(GameObject* killer, bool silent)
{
    if (m_isDead)
    {
        return;
    }
    // The death travels in the record even when the dead character stops updating.
    if (!IsRemotelyUpdated())
    {
        RequireOnlineUpdate();
    }
    m_isDead = true;
    PROPS_Set(PROP_HP, 0);
    if (IsPlayer())
    {
        if (!silent)
        {
            PROPS_AddInt(PROP_DEATH_COUNT, 1);
            if (IsLocal(*this))
            {
                static constexpr std::pair<std::int32_t, const char*> DEATHS[] = {
                    {10, "quest_died_10_times"},
                    {50, "quest_died_50_times"},
                    {100, "quest_died_100_times"}};
                UnlockAtCount(PROPS_GetInt(PROP_DEATH_COUNT), DEATHS);
            }
        }
        return;
    }
    ItemObject::DropLootTable(GetLoot(), this, killer, -1, false);
    if (silent)
    {
        return;
    }
    if (killer != nullptr)
    {
        m_lastKiller = killer->GetHandle();
        bool counts = killer == this;
        // Handles: an OnKill reaction may remove a character of the table.
        std::vector<ObjectHandle> table;
        for (int n = 0; n < AI_GetAggroCount(); ++n)
        {
            Character* entry = nullptr;
            float value = 0.0f;
            AI_GetAggroEntry(n, entry, value);
            if (entry != nullptr)
            {
                table.push_back(entry->GetHandle());
            }
        }
        for (const ObjectHandle& handle : table)
        {
            Character* entry = handle;
            if (entry == nullptr)
            {
                continue;
            }
            entry->RaiseEvent(EV_KILL, this);
            if (!entry->IsPlayer())
            {
                continue;
            }
            counts = counts || entry == killer;
            // Whole units, as the score upload, Game Center and the level's end read them.
            entry->PROPS_AddInt(PROP_KILL_COUNT, 1);
            entry->PROPS_AddInt(PROP_MP_LEVEL_KILL_COUNT, 1);
            if (IsLocal(*entry))
            {
                static constexpr std::pair<std::int32_t, const char*> KILLS[] = {
                    {100, "killed_100"},
                    {500, "killed_500"},
                    {1000, "killed_1000"},
                    {2000, "killed_2000"}};
                UnlockAtCount(entry->PROPS_GetInt(PROP_KILL_COUNT), KILLS);
            }
        }
        if (counts)
        {
            DistributeXP(killer->IsCharacter() ? killer : nullptr, this);
        }
    }
    if (IsRemotelyUpdated() || m_isSpawned)
    {
        return;
    }
    ::Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ASSERT(level != nullptr && "level");
    if (level == nullptr)
    {
        return;
    }
    level->RaiseAsync(
        QE_CharacterEvent(QuestEvent::QE_KILL_ENEMIES, killer, GetId(), m_charPropsId));
    level->RaiseAsync(
        QE_CharacterEvent(QuestEvent::QE_CLEAR_ENEMIES, killer, GetId(), m_charPropsId));
    if (m_charTemplateId != -1)
    {
        level->RaiseAsync(QE_CharacterEvent(QuestEvent::QE_KILL_ENEMY_TEMPLATE, killer, GetId(),
                                            m_charTemplateId));
        level->RaiseAsync(QE_CharacterEvent(QuestEvent::QE_CLEAR_ENEMY_TEMPLATE, killer, GetId(),
                                            m_charTemplateId));
    }
}

// ---- Revival ----

void Character::Revive(GameObject* reviver, bool newBody)
{
    (void)reviver;
    if (m_isDead)
    {
        RaiseEvent(EV_REVIVED, nullptr);
    }
    m_isDead = false;
    m_lowHPAlarmArmed = true;
    _InitHpMp();
    m_remotelyUpdated = false;
    if (GetOnline()->m_isOnlineGame)
    {
        m_senderPeer = -1;
        m_senderTimer = 0.0f;
    }
    if (newBody)
    {
        InitPhysicalObject();
    }
    if (IsPlayer() && !GetOnline()->m_isOnlineGame)
    {
        Point3D<float> at = m_revivePosition;
        float height = 0.0f;
        if (Singleton<PFWorld>::s_inst.GetFloorHeightAt(at, &height, nullptr, nullptr, nullptr,
                                                        false))
        {
            at.z = height;
        }
        SetPosition(at, true);
    }
    UpdateAllSkills();
}

// ---- Interaction ----

int Character::GetInteractionType(GameObject* partner) const
{
    if (partner != nullptr && AI_IsEnemy(partner) && !partner->IsPlayer())
    {
        return INTERACTION_ATTACK;
    }
    if (IsSummoned() || m_isDead)
    {
        return INTERACTION_NONE;
    }
    return IsMonster() ? INTERACTION_ATTACK : INTERACTION_TALK;
}

bool Character::IsInteractive(GameObject* partner) const
{
    if (m_isDead && !IsMonster() && partner != nullptr && AI_IsFriend(partner))
    {
        return true;
    }
    if (IsMarkedForDeletion() || !IsEnabled() || IsFaerie() || IsSummoned() || m_isDead ||
        (SM_GetCurrentStateFlags() & FLAG_INTERACTIVE) == 0)
    {
        return false;
    }
    return m_interactable;
}

void Character::Interact(GameObject* interactor)
{
    ::Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ASSERT(level != nullptr && "level");
    if (!SM_IsInteracting() && level != nullptr)
    {
        level->RaiseAsync(
            QE_CharacterEvent(QuestEvent::QE_TALK_TO_NPC, interactor, GetId(), m_charPropsId));
    }
    SM_SetInteractState(INTERACTION_TALK, true, interactor, false);
    if (m_hasTalkQuestMarker)
    {
        return;
    }
    RaiseEvent(EV_INTERACTION, interactor);
    if (interactor != nullptr && interactor->IsCharacter())
    {
        OpenTradeMenu(*static_cast<Character*>(interactor));
    }
}

void Character::OpenTradeMenu(const Character& customer)
{
    MenuManager* menus = MenuManager::GetInstance();
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const double player =
        players != nullptr ? players->GetPlayerByCharacter(&customer).m_internalID : 0;
    const quire::as_value playerArg(player);
    const Structs::Merchant* stock = Arrays::RowAt<Arrays::MerchantTable>(GetLoot());
    if (IsMerchant() && stock != nullptr)
    {
        // A merchant's wares are rolled from its stock tables the first time it trades, and
        // again once it has sold everything.
        if (GetInventory().GetNumItems() == 0)
        {
            for (std::uint32_t entry = 0; entry < stock->MerchandiseListSize; ++entry)
            {
                GetInventory().AddLoot(stock->MerchandiseList[entry].Merchandise, 0, 0, -1, false);
            }
        }
        Folio* hud = menus != nullptr ? menus->GetHUDRoot() : nullptr;
        Folio* characterMenu = menus != nullptr ? menus->GetCharacterMenuRoot() : nullptr;
        if (hud != nullptr)
        {
            (void)hud->InvokeASCallback("_root", "openMerchantMenu", &playerArg, 1);
        }
        if (characterMenu != nullptr)
        {
            const quire::as_value merchant[] = {quire::as_value(GetName().c_str()),
                                                quire::as_value(static_cast<double>(GetId()))};
            (void)characterMenu->InvokeASCallback("_root", "AdditionnalInfosForMerchant", merchant,
                                                  2);
        }
    }
    else if (IsCleaner() && menus != nullptr && menus->GetHUDRoot() != nullptr)
    {
        (void)menus->GetHUDRoot()->InvokeASCallback("_root", "openCleanerMenu", &playerArg, 1);
    }
}
