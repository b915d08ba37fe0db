#include "Game/Items/ItemManager.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/Assert.h"

#include <cstdio>

namespace
{

/// Shows or hides a drop, its model included: a pooled drop's model is drawn only while the drop
/// lies on the floor, so a taken or recycled drop leaves nothing behind.
void ShowDrop(ItemObject& drop, bool shown)
{
    drop.SetVisible(shown);
    if (VisualObject* model = drop.GetVisualObject())
    {
        model->SetVisible(drop.IsVisible());
    }
}

}  // namespace

void ItemManager::PreCache()
{
    Flush();
    ObjectManager* manager = ObjectManager::GetInstance();
    if (manager == nullptr || Arrays::ItemAudioVisualTable::members == nullptr)
    {
        return;
    }
    m_categories.resize(Arrays::ItemAudioVisualTable::size);
    for (std::size_t category = 0; category < m_categories.size(); ++category)
    {
        for (int j = 0; j < DROPS_PER_CATEGORY; ++j)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "ItemObject_%02u_%02u",
                          static_cast<unsigned>(category), static_cast<unsigned>(j));
            ObjectBase* object = manager->Spawn("Item", name, false, true).GetObject();
            if (object == nullptr || object->GetType() != ObjectBase::GO_ITEM)
            {
                continue;
            }
            auto* drop = static_cast<ItemObject*>(object);
            m_categories[category].drops[static_cast<std::size_t>(j)].object = ObjectHandle(drop);
            drop->InitOnce(static_cast<int>(category));
        }
    }
    for (CategoryInfo& category : m_categories)
    {
        for (ObjectInfo& info : category.drops)
        {
            DeSpawn(static_cast<ItemObject*>(info.object.GetObject()));
        }
    }
}

ItemObject* ItemManager::Spawn(ItemInventory& inventory, int index, GameObject* dropper,
                               const Point3D<float>& start, const Point3D<float>& destination,
                               Character* owner)
{
    ASSERT(dropper != nullptr && "dropper");
    const ItemInstance* item = inventory.GetItem(index);
    if (dropper == nullptr || item == nullptr)
    {
        return nullptr;
    }
    const int category = item->GetItem().AudioVisualID;
    if (category < 0 || static_cast<std::size_t>(category) >= m_categories.size())
    {
        return nullptr;
    }
    CategoryInfo& info = m_categories[static_cast<std::size_t>(category)];
    ObjectInfo& entry = info.drops[static_cast<std::size_t>(info.next)];
    info.next = (info.next + 1) % DROPS_PER_CATEGORY;
    auto* drop = static_cast<ItemObject*>(entry.object.GetObject());
    if (drop == nullptr)
    {
        return nullptr;
    }
    // The oldest drop of the kind is recycled; what it held joins the new drop.
    ItemInventory carried;
    carried.m_unlimited = true;
    if (entry.active)
    {
        drop->TransferInventoryTo(carried, true, false);
        DeSpawn(drop);
    }
    drop->SetPosition(start, false);
    drop->SetDestination(destination);
    drop->InitAgain(inventory, index, owner);
    carried.TransferInventoryTo(*drop, true, false);
    ShowDrop(*drop, true);
    drop->setUpdating(true);
    entry.active = true;
    return drop;
}

void ItemManager::DeSpawn(ItemObject* drop)
{
    if (drop == nullptr || drop->GetCategory() < 0 ||
        static_cast<std::size_t>(drop->GetCategory()) >= m_categories.size())
    {
        return;
    }
    for (ObjectInfo& info : m_categories[static_cast<std::size_t>(drop->GetCategory())].drops)
    {
        if (info.object.GetObject() != drop)
        {
            continue;
        }
        info.active = false;
        ShowDrop(*drop, false);
        drop->RemoveAllItems();
        drop->SetPhysicalObject(nullptr, false);
        drop->setUpdating(false);
        return;
    }
}
