#pragma once

#include "Game/Objects/GameObject.h"

class Character;

/// An item drop lying in the level. Until items arrive it holds the loot it stands for (a loot
/// table, the fixed number of item powers and who it drops for) and hears when a character's
/// body starts and stops touching it.
class ItemObject : public GameObject
{
public:
    ItemObject() : GameObject(GO_ITEM) {}

    /// Drops the loot of table lootTable at source for opener: one drop object holding the
    /// table, spawned through the object manager. Nothing for -1 or a null source; the handle of
    /// the drop, or the empty handle.
    static ObjectHandle DropLootTable(int lootTable, GameObject* source, GameObject* opener,
                                      int fixedNumPowers, bool flag);

    /// A character's body began or stopped touching the item.
    virtual void OnCollisionBegins(Character* character) { (void)character; }
    virtual void OnCollisionEnds(Character* character) { (void)character; }

    int GetLootTable() const { return m_lootTable; }
    int GetFixedNumPowers() const { return m_fixedNumPowers; }
    /// Who opened the source; null when nobody or removed.
    GameObject* GetOpener() const { return m_opener; }

private:
    int m_lootTable = -1;
    int m_fixedNumPowers = -1;
    ObjectHandle m_opener;
};
