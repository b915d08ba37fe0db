#include "Game/Objects/Containers/OpenableContainer.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Containers/ContainerRewards.h"
#include "Game/Quests/QuestEvents.h"

namespace
{

/// The player's opened chests past this count unlock the achievement.
constexpr int CHESTS_FOR_TROPHY = 99;

}  // namespace

void OpenableContainer::DeclareProperties()
{
    Container::DeclareProperties();
    AddProperty("key_name", m_keyName, std::string());
    AddProperty("key_qty", m_keyQuantity, 1);
    AddProperty("key_consume", m_keyConsume, true);
}

void OpenableContainer::InitPost()
{
    Container::InitPost();
    if (!m_keyName.empty())
    {
        m_keyItemId = Arrays::GetMemberIDByString<Arrays::ItemTable>(m_keyName.c_str());
    }
}

bool OpenableContainer::Unlock(GameObject* who)
{
    if (m_keyItemId == -1)
    {
        return true;
    }
    if (who == nullptr || !who->IsCharacter())
    {
        return false;
    }
    ItemInventory& inventory = static_cast<Character*>(who)->GetInventory();
    const ItemInstance* key = inventory.FindItem(m_keyItemId);
    if (key == nullptr || key->GetQty() < m_keyQuantity)
    {
        return false;
    }
    // A key that is not consumed only has to be carried.
    return !m_keyConsume || inventory.TryConsuming(m_keyItemId, m_keyQuantity);
}

void OpenableContainer::Interact(GameObject* who)
{
    if (IsDead() || !Unlock(who))
    {
        return;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players != nullptr && players->IsLocalPlayerHosting())
    {
        ContainerRewards::RaiseQuestEvent(QuestEvent::QE_OPEN_GAME_OBJECT, who, *this);
    }
    Container::Interact(who);
    ContainerRewards::CountForPlayer(who, PROP_CHESTS_OPENED, CHESTS_FOR_TROPHY, "open_100_chests");
}
