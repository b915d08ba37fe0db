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
