#include "Game/ObjectsSub/CharAI.h"

#include "Game/Objects/Characters/Character.h"

namespace
{

/// The other character's faction, or the neutral faction for anything else.
int FactionOf(const GameObject* other)
{
    if (other == nullptr || !other->IsCharacter())
    {
        return CharAI::FACTION_NEUTRAL;
    }
    return static_cast<const Character*>(other)->GetAI().m_faction;
}

}  // namespace

bool CharAI::AI_IsEnemy(const GameObject* other) const
{
    const int faction = FactionOf(other);
    return faction != FACTION_NEUTRAL && m_faction != FACTION_NEUTRAL && faction != m_faction;
}

bool CharAI::AI_IsNeutral(const GameObject* other) const
{
    return FactionOf(other) == FACTION_NEUTRAL || m_faction == FACTION_NEUTRAL;
}

bool CharAI::AI_IsFriend(const GameObject* other) const
{
    const int faction = FactionOf(other);
    return faction != FACTION_NEUTRAL && faction == m_faction;
}

bool CharAI::LoadNInitScriptProcess(bool init)
{
    (void)init;
    if (!m_scriptLoaded)
    {
        m_scriptLoaded = true;
        ++m_scriptLoads;
    }
    return true;
}

void CharAI::AIUnLoadScriptProcess(bool flag)
{
    (void)flag;
    m_scriptLoaded = false;
}

void CharAI::UpdatePointers()
{
    const auto gone = [](const ObjectHandle& handle)
    {
        const ObjectBase* object = handle.GetObject(false);
        return object == nullptr || object->IsMarkedForDeletion();
    };
    for (ObjectHandle* handle : {&m_highestAggro, &m_target, &m_master})
    {
        if (gone(*handle))
        {
            *handle = ObjectHandle();
        }
    }
    std::erase_if(m_summons, gone);
}

void CharAI::RaiseAIEvent(int id, void* data)
{
    constexpr int EVENT_MOVE_ORDER = 0;
    constexpr int EVENT_STOP_ORDER = 1;
    int stateEvent = id;
    if (id == EVENT_MOVE_ORDER)
    {
        stateEvent = CharStateMachine::SM_MOVE;
    }
    else if (id == EVENT_STOP_ORDER)
    {
        stateEvent = CharStateMachine::SM_STOP;
    }
    else if (id == CharStateMachine::EVENT_MOVEMENT_STOPPED)
    {
        m_owner->EnableCollisions();
    }
    m_owner->RaiseStateEvent(stateEvent, data);
}

void CharAI::AI_SetTarget(GameObject* target, bool flag)
{
    (void)flag;
    m_target = target != nullptr ? target->GetHandle() : ObjectHandle();
}
