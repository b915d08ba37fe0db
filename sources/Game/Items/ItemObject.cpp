#include "Game/Items/ItemObject.h"

#include "Core/ObjectManager/ObjectManager.h"

ObjectHandle ItemObject::DropLootTable(int lootTable, GameObject* source, GameObject* opener,
                                       int fixedNumPowers, bool flag)
{
    (void)flag;
    ObjectManager* manager = ObjectManager::GetInstance();
    if (lootTable == -1 || source == nullptr || manager == nullptr)
    {
        return ObjectHandle();
    }
    const ObjectHandle handle = manager->Spawn("Item", "loot", false, false);
    auto* drop = static_cast<ItemObject*>(handle.GetObject());
    if (drop == nullptr)
    {
        return ObjectHandle();
    }
    drop->m_lootTable = lootTable;
    drop->m_fixedNumPowers = fixedNumPowers;
    drop->m_opener = opener != nullptr ? opener->GetHandle() : ObjectHandle();
    drop->SetPosition(source->GetPosition(), true);
    return handle;
}
