#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <cmath>
#include <numbers>
#include <vector>

// Relations, distances, the target and master, the aggro tables and the periodic aggro scan.
// The two aggro maps mirror each other: an entry for c in this AI's table always comes with an
// entry for this character in c's toward-me map, with the same value. Both are keyed by object
// id, so equal values order alike on every device and in every run.

namespace
{

constexpr int INTERACTION_ATTACK = 8;
constexpr std::int32_t AGGRO_SCAN_SPREAD_MS = 200;
constexpr std::int32_t AGGRO_SCAN_MIN_MS = 100;
constexpr std::int32_t MAX_WAIT_FOR_TURN_MS = 500;

const Character* AsCharacter(const GameObject* object)
{
    return object != nullptr && object->IsCharacter() ? static_cast<const Character*>(object)
                                                      : nullptr;
}

float WeaponReach(const Character& c)
{
    int reach = 0;
    (void)c.CanMeleeAttack(reach);
    return static_cast<float>(reach);
}

float RowMeleeRadius(const Character& c)
{
    const Structs::AIProps* row = c.GetCharAI();
    return row != nullptr ? row->MeleeRadius : 0.0f;
}

/// The AI part of a character, to reach its private tables.
CharAI& AIOf(Character* c)
{
    return *c;
}

const Structs::DesignSettings* Settings()
{
    return Arrays::RowAt<Arrays::DesignSettingsTable>(0);
}

}  // namespace

// ---- Relations ----

int CharAI::Relation(const Character* other) const
{
    const std::int32_t mine = m_owner->GetCharAIFactionId();
    const std::int32_t theirs = other->GetCharAIFactionId();
    ASSERT(theirs >= 0 && "c->GetCharAIFactionId() >= 0");
    ASSERT(mine >= 0 && "me->GetCharAIFactionId() >= 0");
    const Structs::AIFactions* row = Arrays::RowAt<Arrays::AIFactionTable>(mine);
    if (row == nullptr)
    {
        return 0;
    }
    for (std::uint32_t i = 0; i < row->factionsSize; ++i)
    {
        if (row->factions[i].Id == theirs)
        {
            return row->factions[i].Value;
        }
    }
    return 0;
}

const GameObject* CharAI::OrTarget(const GameObject* other) const
{
    return other != nullptr ? other : static_cast<const GameObject*>(AI_GetTarget());
}

bool CharAI::AI_IsEnemy(const GameObject* other) const
{
    other = OrTarget(other);
    if (other == nullptr)
    {
        return false;
    }
    if (const Character* c = AsCharacter(other))
    {
        return !(m_owner->IsPlayer() && c->IsPlayer()) && Relation(c) < 0;
    }
    auto* object = const_cast<GameObject*>(other);
    return object->IsInteractive(m_owner) &&
           object->GetInteractionType(m_owner) == INTERACTION_ATTACK;
}

bool CharAI::AI_IsNeutral(const GameObject* other) const
{
    other = OrTarget(other);
    const Character* c = AsCharacter(other);
    return other == nullptr || c == nullptr || Relation(c) == 0;
}

bool CharAI::AI_IsFriend(const GameObject* other) const
{
    const Character* c = AsCharacter(OrTarget(other));
    return c != nullptr && Relation(c) > 0;
}

// ---- Distances ----

float CharAI::DistanceSq(const GameObject* other) const
{
    const Point3D<float> d = other->GetTargetPosition() - m_owner->GetTargetPosition();
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float CharAI::AI_GetMeleeRadius() const
{
    return m_owner != nullptr ? WeaponReach(*m_owner) + RowMeleeRadius(*m_owner) : 0.0f;
}

float CharAI::AI_GetMeleeRadiusSq() const
{
    const float radius = AI_GetMeleeRadius();
    return radius * radius;
}

bool CharAI::AI_IsInSight(const GameObject* other) const
{
    other = OrTarget(other);
    const Structs::AIProps* row = m_owner->GetCharAI();
    return other != nullptr && row != nullptr &&
           DistanceSq(other) < row->ViewRadius * row->ViewRadius;
}

bool CharAI::AI_IsInRange(const GameObject* other) const
{
    other = OrTarget(other);
    int min = 0;
    int max = 0;
    int projectile = -1;
    if (other == nullptr || !m_owner->CanRangeAttack(min, max, projectile))
    {
        return false;
    }
    const float d = DistanceSq(other);
    return static_cast<float>(min) * static_cast<float>(min) <= d &&
           d <= static_cast<float>(max) * static_cast<float>(max);
}

bool CharAI::AI_IsInCloseRange(const GameObject* other) const
{
    other = OrTarget(other);
    if (other == nullptr)
    {
        return false;
    }
    // Any object to be attacked, a breakable one too, is measured against the weapon's shortest
    // range: its body keeps a hero without melee reach from ever coming within its interaction
    // range, so that a chosen barrel would be walked at for good and never shot.
    auto* object = const_cast<GameObject*>(other);
    if (object->GetInteractionType(m_owner) == INTERACTION_ATTACK)
    {
        int min = 0;
        int max = 0;
        int projectile = -1;
        return m_owner->CanRangeAttack(min, max, projectile) &&
               DistanceSq(other) < static_cast<float>(min) * static_cast<float>(min);
    }
    return AI_IsInInteractionRange(other);
}

bool CharAI::AI_IsInMeleeRange(const GameObject* other) const
{
    other = OrTarget(other);
    if (other == nullptr)
    {
        return false;
    }
    auto* object = const_cast<GameObject*>(other);
    const Character* c = AsCharacter(other);
    if (c != nullptr && object->GetInteractionType(m_owner) == INTERACTION_ATTACK)
    {
        const float reach = AI_GetMeleeRadius() + c->AI_GetMeleeRadius();
        return DistanceSq(other) < reach * reach;
    }
    return AI_IsInInteractionRange(other);
}

bool CharAI::AI_IsInInteractionRange(const GameObject* other) const
{
    other = OrTarget(other);
    if (other == nullptr)
    {
        return false;
    }
    auto* object = const_cast<GameObject*>(other);
    const float margin =
        std::sqrt(DistanceSq(other)) - AI_GetMeleeRadius() - other->GetInteractionRadius();
    if (object->GetInteractionType(m_owner) == INTERACTION_ATTACK)
    {
        return margin <= 0.0f;
    }
    const Structs::AIProps* row = m_owner->GetCharAI();
    return margin <= (row != nullptr ? row->InteractRadius : 0.0f);
}

bool CharAI::AI_CanAttack(const GameObject* other) const
{
    other = OrTarget(other);
    if (other == nullptr || !AI_IsEnemy(other))
    {
        return false;
    }
    int reach = 0;
    if (m_owner->CanMeleeAttack(reach) && AI_IsInMeleeRange(other))
    {
        return true;
    }
    return m_owner->CanRangeAttack() && AI_IsInRange(other);
}

// ---- Target and master ----

void CharAI::AI_SetTarget(GameObject* target, bool raw)
{
    m_requestedTarget = target != nullptr ? target->GetHandle() : ObjectHandle();
    if (raw)
    {
        m_target = m_requestedTarget;
        return;
    }
    if (static_cast<GameObject*>(m_target) != target)
    {
        m_owner->m_consecutiveHits = 0;
    }
    m_target = m_requestedTarget;
    if (target == nullptr)
    {
        return;
    }
    if (static_cast<GameObject*>(m_lastTarget) != target)
    {
        m_interacting = false;
    }
    m_lastTarget = m_target;
    m_targetAlive = !target->IsDead();
    m_targetInSight = AI_IsInSight(target);
}

bool CharAI::AI_IsTargetSeeking() const
{
    return m_targetSeeking &&
           (m_owner->SM_GetCurrentStateFlags() & CharStateMachine::FLAG_NO_TARGET_SEEKING) == 0;
}

void CharAI::AI_SetMaster(Character* master)
{
    m_master = master != nullptr ? master->GetHandle() : ObjectHandle();
    if (master != nullptr)
    {
        m_masterAlive = !master->IsDead();
        m_masterInSight = AI_IsInSight(master);
    }
}

void CharAI::_ClearNonStickyTarget()
{
    if (!m_stickyTarget)
    {
        AI_SetTarget(nullptr, false);
        AI_SyncLastTarget();
    }
}

// ---- Aggro ----

float CharAI::AI_SetAggro(Character* c, float value)
{
    ASSERT(c != nullptr && "c");
    if (c == nullptr || m_owner->IsPlayer() || m_owner->IsDead() || c->IsDead())
    {
        return 0.0f;
    }
    const int id = c->GetId();
    if (m_aggro.find(id) == m_aggro.end())
    {
        c->OnAggro(m_owner);
    }
    m_aggro[id] = {c->GetHandle(), value};
    AIOf(c).m_aggroTowardMe[m_owner->GetId()] = {m_owner->GetHandle(), value};
    return value;
}

float CharAI::AI_AddAggro(Character* c, float amount)
{
    ASSERT(c != nullptr && "c");
    return c != nullptr ? AI_SetAggro(c, AI_GetAggro(c) + amount) : 0.0f;
}

float CharAI::AI_GetAggro(const Character* c) const
{
    ASSERT(c != nullptr && "c");
    const auto entry = c != nullptr ? m_aggro.find(c->GetId()) : m_aggro.end();
    return entry != m_aggro.end() ? entry->second.value : 0.0f;
}

Character* CharAI::AI_GetHighestAggro() const
{
    const AggroEntry* best = nullptr;
    for (const auto& [id, entry] : m_aggro)
    {
        if (entry.value > 0.0f && (best == nullptr || entry.value > best->value))
        {
            best = &entry;
        }
    }
    return best != nullptr ? static_cast<Character*>(best->who) : nullptr;
}

void CharAI::AI_GetAggroEntry(int n, Character*& c, float& value) const
{
    std::vector<const AggroEntry*> order;
    for (const auto& [id, entry] : m_aggro)
    {
        order.push_back(&entry);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const AggroEntry* a, const AggroEntry* b) { return a->value < b->value; });
    if (n < 0 || static_cast<std::size_t>(n) >= order.size())
    {
        c = nullptr;
        return;
    }
    c = order[static_cast<std::size_t>(n)]->who;
    value = order[static_cast<std::size_t>(n)]->value;
}

void CharAI::AI_ClearAggro(Character* c)
{
    if (c == nullptr)
    {
        return;
    }
    if (m_aggro.erase(c->GetId()) != 0)
    {
        AIOf(c).m_aggroTowardMe.erase(m_owner->GetId());
        c->OnDeAggro(m_owner);
    }
    if (c->AI_GetTarget() == m_owner)
    {
        c->AI_SetTarget(nullptr, false);
        if (v2Controller* controller = c->GetController())
        {
            controller->Cmd_Stop();
        }
    }
}

void CharAI::AI_ClearAllAggro()
{
    AggroMap old;
    old.swap(m_aggro);
    for (const auto& [id, entry] : old)
    {
        if (Character* c = entry.who)
        {
            AIOf(c).m_aggroTowardMe.erase(m_owner->GetId());
        }
    }
    for (const auto& [id, entry] : old)
    {
        if (Character* c = entry.who)
        {
            c->OnDeAggro(m_owner);
        }
    }
}

void CharAI::AI_ClearAllAggroTowardMe(bool resetTargets)
{
    AggroMap old;
    old.swap(m_aggroTowardMe);
    for (const auto& [id, entry] : old)
    {
        Character* m = entry.who;
        if (m == nullptr)
        {
            continue;
        }
        if (resetTargets && m->AI_GetTarget() == m_owner)
        {
            m->AI_SetTarget(nullptr, false);
            AIOf(m).m_lastTarget = ObjectHandle();
        }
        AIOf(m).m_aggro.erase(m_owner->GetId());
    }
    for (const auto& [id, entry] : old)
    {
        if (Character* m = entry.who)
        {
            OnDeAggro(m);
        }
    }
}

bool CharAI::AI_IsInCombat() const
{
    return !m_aggro.empty() || !m_aggroTowardMe.empty() || m_owner->SM_IsAttacking() ||
           m_owner->SM_IsUsingSkill() || m_owner->SM_IsCasting();
}

// ---- Aggro scan ----

void CharAI::_UpdateAggro()
{
    Character* c = m_owner;
    if (c->IsPlayer())
    {
        return;
    }
    if (!c->IsFaerie())
    {
        const std::int32_t dt = static_cast<std::int32_t>(Singleton<Application>::s_inst.GetDt());
        if (!IsMyTurn() && m_waitingMs < MAX_WAIT_FOR_TURN_MS)
        {
            m_aggroCountdownMs -= dt;
            m_waitingMs += dt;
            return;
        }
        m_waitingMs = 0;
        if (m_aggroCountdownMs > 0)
        {
            m_aggroCountdownMs -= dt;
            if (m_aggroCountdownMs > 0)
            {
                return;
            }
        }
        m_aggroCountdownMs = static_cast<std::int32_t>(Random::Draw(false) % AGGRO_SCAN_SPREAD_MS) +
                             AGGRO_SCAN_MIN_MS;
    }
    if (c->IsNPC())
    {
        return;
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    const Structs::AIProps* row = c->GetCharAI();
    if (manager == nullptr || row == nullptr)
    {
        return;
    }
    constexpr float FULL_CIRCLE = 2.0f * std::numbers::pi_v<float>;
    Character* target = AI_GetTargetAsCharacter();
    if (c->IsMonster() && !c->IsRemotelyUpdated() && AI_GetTarget() != nullptr)
    {
        Character* highest = AI_GetHighestAggro();
        if (highest != nullptr && target != nullptr && highest != target)
        {
            const Structs::DesignSettings* settings = Settings();
            const float factor = settings != nullptr ? settings->AggroTargetSwitchPct : 1.0f;
            if (AI_GetAggro(highest) > AI_GetAggro(target) * factor)
            {
                AI_SetTarget(highest, false);
            }
            return;
        }
        if (!AI_IsEnemy(AI_GetTarget()))
        {
            AI_ClearAggro(target);
            AI_SetTarget(nullptr, false);
            AI_SyncLastTarget();
            return;
        }
        ObjectSearcher::TargetList search(c, ObjectSearcher::CHARACTER_FILTER_ENEMY,
                                          ObjectSearcher::OBJECT_FILTER_CHARACTERS,
                                          ObjectSearcher::SORT_CLOSEST);
        ObjectSearcher::CharacterList active(manager->GetActiveAICharacters());
        search.Search(row->ViewRadiusNoAggro, FULL_CIRCLE, active);
        if (search.IsEmpty())
        {
            AI_ClearAggro(target);
            AI_SetTarget(nullptr, false);
            AI_SyncLastTarget();
            return;
        }
        Character* local =
            LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
        for (; !search.IsEmpty(); search.Pop())
        {
            Character* found = search.GetTop()->object;
            if (found != nullptr && found == local && m_aggro.count(local->GetId()) == 0 &&
                AI_IsEnemy(local))
            {
                if (const Structs::DesignSettings* settings = Settings())
                {
                    (void)AI_AddAggro(local, settings->EnemySpottedAggro);
                }
            }
        }
        return;
    }
    if (c->IsFaerie() && AI_GetMaster() != nullptr)
    {
        return;
    }
    const float radius = c->SM_IsAwaitingToSpawn() && c->m_spawnViewRadius > 0.0f
                             ? c->m_spawnViewRadius
                         : m_aggro.empty() ? row->ViewRadiusNoAggro
                                           : row->ViewRadius;
    ObjectSearcher::TargetList search(c, ObjectSearcher::CHARACTER_FILTER_ALL,
                                      ObjectSearcher::OBJECT_FILTER_CHARACTERS,
                                      ObjectSearcher::SORT_CLOSEST);
    ObjectSearcher::CharacterList all(manager->GetCharacters());
    search.Search(radius, FULL_CIRCLE, all);
    bool enemyFound = false;
    // Handles, so a character that an event removes is skipped rather than used.
    std::vector<ObjectHandle> found;
    for (; !search.IsEmpty(); search.Pop())
    {
        ASSERT(search.GetTop()->character && "tlist.Top().IsChar()");
        found.push_back(search.GetTop()->object);
    }
    for (const ObjectHandle& handle : found)
    {
        Character* other = handle;
        if (other == nullptr)
        {
            continue;
        }
        if (AI_IsEnemy(other))
        {
            enemyFound = true;
            c->RaiseEvent(EV_ENEMY_SPOTTED, other);
        }
        else if (AI_IsFriend(other))
        {
            c->RaiseEvent(EV_FRIEND_SPOTTED, other);
        }
        else if (AI_IsNeutral(other))
        {
            c->RaiseEvent(EV_NEUTRAL_SPOTTED, other);
        }
    }
    if (!enemyFound && AI_GetTarget() != nullptr)
    {
        c->RaiseEvent(EV_TARGET_OUT_OF_SIGHT, AI_GetTarget());
    }
}
