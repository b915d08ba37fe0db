#include "Game/Objects/Containers/DestructibleContainer.h"

#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Containers/ContainerRewards.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Quests/QuestEvents.h"

#include "ferrix/collada/IEventsManager.h"

#include <cstring>

namespace
{

/// Clips of a breakable that are not hit clips: idle, activate and idleactive.
constexpr int NON_HIT_CLIPS = 3;
/// The player's broken containers past this count unlock the achievement.
constexpr int BREAKABLES_FOR_TROPHY = 199;

}  // namespace

void DestructibleContainer::InitPost()
{
    Container::InitPost();
    if (!m_visualObject)
    {
        return;
    }
    AnimController* clips = m_visualObject->GetAnimController();
    clips->SetCallbacks(&Container::__Callback, this, &__EventCallback, this);
    const int count = clips->GetNumClip(0);
    if (count > NON_HIT_CLIPS)
    {
        m_hitCount = m_hitsLeft = count - NON_HIT_CLIPS;
    }
}

void DestructibleContainer::RaiseDestroyed(GameObject* who)
{
    if (m_destroyRaised)
    {
        return;
    }
    m_destroyRaised = true;
    ContainerRewards::RaiseQuestEvent(QuestEvent::QE_DESTROY_GAME_OBJECT, who, *this);
}

void DestructibleContainer::Interact(GameObject* who)
{
    if (IsDead())
    {
        return;
    }
    if (m_hitsLeft > 0)
    {
        --m_hitsLeft;
        if (m_visualObject)
        {
            (void)m_visualObject->GetAnimController()->PlayClip(
                static_cast<unsigned>(m_hitCount - m_hitsLeft), false, 0, 0);
        }
        if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
        {
            (void)sounds->Play3D(GetSound(), m_position.toVector(), false, 1, -1.0f, -1.0f);
        }
        return;
    }
    RaiseDestroyed(who);
    Container::Interact(who);
    ContainerRewards::CountForPlayer(who, PROP_BREAKABLES_DESTROYED, BREAKABLES_FOR_TROPHY,
                                     "destroy_200_breakables");
}

void DestructibleContainer::__EventCallback(const ferrix::collada::STriggeredEvent& event,
                                            void* userData)
{
    if (event.Name == nullptr || std::strcmp(event.Name, "fx") == 0)
    {
        return;
    }
    if (std::strcmp(event.Name, "opened") == 0)
    {
        static_cast<DestructibleContainer*>(userData)->RaiseDestroyed(nullptr);
    }
    Container::__EventCallback(event, userData);
}
