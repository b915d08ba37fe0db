#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/os/Timer.h"

#include <algorithm>

// The frame of a character and the bookkeeping around it: the update guard, the cap on
// on-demand monster AI scripts, the immunity timers and the preload cache. Other characters are
// only ever reached through handles here, so a character removed in the middle of a frame is
// skipped rather than used.

Character::ConcurrentAIMap Character::s_concurrentAI;
std::map<int, unsigned long> Character::s_cachedCharOIDs;

namespace
{

/// The colour of the experience a quest gives.
constexpr std::uint32_t REWARD_XP = 0xFF00FF00u;

}  // namespace

// ---- Frame ----

bool Character::CanUpdate()
{
    if (!IsRemotelyUpdated() && m_visualObject && !m_isScripted &&
        !TestCullingBeforeUpdate(m_absoluteBox))
    {
        return false;
    }
    return !m_isDead || IsVisible() || CanRespawn();
}

void Character::Update()
{
    const ProfilingScope scope("Character::Update");
    if (!CanUpdate())
    {
        return;
    }
    LoadNInitScript();
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        ++manager->m_charactersUpdated;
    }
    if (v2Controller* controller = GetController())
    {
        controller->Update();
    }
    for (const std::unique_ptr<TimerUtil>& timer : m_immunityTimers)
    {
        if (timer)
        {
            timer->Update();
        }
    }
    CharTimers::Update();
    CharAI::Update();
    CharStateMachine::Update();
    CharAnimator::Update();
    GameObject::Update();
    // Online, a character driven here offers its record every frame; only what changed in it
    // travels.
    if (!IsRemotelyUpdated())
    {
        RequireOnlineUpdate();
    }
    if (IsPlayer())
    {
        UpdateObjectOfInterest();
        UpdateSpotTarget();
    }
    else if (IsMerchant() && IsEnabled())
    {
        UpdateMerchantMarker();
    }
    else if (GetOnline()->m_isOnlineGame)
    {
        TakeOverOnline();
    }
    if (Singleton<Application>::s_inst.m_frameCount % STATE_FX_PERIOD_FRAMES == 0)
    {
        UpdateStateFX();
    }
    if (IsPlayer())
    {
        UpdateInteractionMarker();
        UpdateMultiplayerHighlight();
    }
    if (m_reactionCooldown > 0.0f)
    {
        m_reactionCooldown -= static_cast<float>(Singleton<Application>::s_inst.GetDt());
    }
    ShowPendingRewards();
}

void Character::TakeOverOnline()
{
    if (m_summoned && !m_netFirstUpdateSent)
    {
        m_remotelyUpdated = false;
        m_netFirstUpdateSent = true;
    }
    else if (IsRemotelyUpdated() &&
             (SM_GetCurrentStateFlags() & CharStateMachine::FLAG_THINKS) != 0 && m_senderPeer == -1)
    {
        m_remotelyUpdated = false;
    }
}

void Character::ShowPendingRewards()
{
    if (ScriptManager::s_inst.IsCutSceneMode())
    {
        return;
    }
    if (m_pendingGoldText != -1)
    {
        F_ApplyScrollingCombatTextGold(m_pendingGoldText);
        m_pendingGoldText = -1;
    }
    if (m_pendingExpText != -1)
    {
        if (IsLocalPlayer())
        {
            F_ApplyScrollingCombatTextXP(m_pendingExpText >> 8, "anim_reward_xp", REWARD_XP);
        }
        m_pendingExpText = -1;
    }
}

void Character::RaiseEvent(int id, void* data)
{
    if (id == EVENT_BUFF_EXPIRED)
    {
        BuffExpired(static_cast<const CharTimers::Timer*>(data));
        return;
    }
    RaiseAIEvent(id, data);
}

void Character::UpdateAIPointers()
{
    UpdatePointers();
    const ObjectBase* killer = m_lastKiller.GetObject(false);
    if (killer == nullptr || killer->IsMarkedForDeletion())
    {
        m_lastKiller = ObjectHandle();
    }
}

void Character::Clean()
{
    DropMarkers();
    for (std::unique_ptr<TimerUtil>& timer : m_immunityTimers)
    {
        timer.reset();
    }
    std::erase_if(s_concurrentAI,
                  [this](const auto& entry) { return entry.second.GetObject(false) == this; });
}

TimerUtil* Character::GetImmunityTimer(int damageType)
{
    if (damageType < 0 || static_cast<std::size_t>(damageType) >= m_immunityTimers.size())
    {
        return nullptr;
    }
    std::unique_ptr<TimerUtil>& timer = m_immunityTimers[static_cast<std::size_t>(damageType)];
    if (!timer)
    {
        timer = std::make_unique<TimerUtil>();
    }
    return timer.get();
}

// ---- AI script cap ----

void Character::LoadNInitScript()
{
    const ProfilingScope scope("Character::LoadNInitScript");
    const std::int32_t state = SM_GetState();
    if (state == STATE_LIMBUS || state == STATE_DEAD || state == STATE_DESPAWN || m_isScripted ||
        AI_HasActiveScript())
    {
        return;
    }
    // Only a script that will take a place in the map makes room in it: players, bosses and
    // scripts loaded with the level never push a monster out.
    const bool capped =
        IsMonster() && !IsMiniBoss() && !IsBoss() && !IsRemotelyUpdated() && m_delayedLoad;
    if (capped && s_concurrentAI.size() >= CONCURRENT_AI_LIMIT)
    {
        ParkOldestConcurrentAI();
    }
    if (LoadNInitScriptProcess(true) && capped)
    {
        s_concurrentAI.emplace(ferrix::os::Timer::getRealTime(), GetHandle());
    }
}

void Character::ParkOldestConcurrentAI()
{
    const auto oldest = s_concurrentAI.begin();
    Character* evicted = oldest->second;
    if (evicted == nullptr)
    {
        s_concurrentAI.erase(oldest);
        return;
    }
    evicted->UnLoadScriptProcess(oldest, true);
    evicted->SM_Park();
}

void Character::UnLoadScriptProcess(ConcurrentAIMap::iterator entry, bool flag)
{
    if (entry == s_concurrentAI.end())
    {
        entry = std::find_if(s_concurrentAI.begin(), s_concurrentAI.end(),
                             [this](const auto& e) { return e.second.GetObject(false) == this; });
    }
    if (entry != s_concurrentAI.end())
    {
        s_concurrentAI.erase(entry);
    }
    AIUnLoadScriptProcess(flag);
}

// ---- Preload cache ----

void Character::AddCharOIDToCache(int row, unsigned long value)
{
    if (Arrays::RowAt<Arrays::CharacterTable>(row) == nullptr)
    {
        return;
    }
    const auto [entry, added] = s_cachedCharOIDs.emplace(row, value);
    if (!added)
    {
        entry->second = std::max(entry->second, value);
    }
}

unsigned long Character::HasCharOIDInCache(int row)
{
    const auto entry = s_cachedCharOIDs.find(row);
    return entry != s_cachedCharOIDs.end() ? entry->second : 0;
}
