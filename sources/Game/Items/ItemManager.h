#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Utils/Point3D.h"

#include <array>
#include <cstdint>
#include <vector>

class Character;
class GameObject;
class ItemInventory;
class ItemObject;

/// The pool of item drops: five per row of Arrays::ItemAudioVisualTable, made while the level
/// loads and handed out in turn. A sixth drop of a category recycles the oldest one, whose items
/// join the new drop instead of vanishing. The objects belong to the object manager; the pool
/// holds handles. One instance, Singleton<ItemManager>::s_inst; main thread only.
class ItemManager
{
public:
    /// Drops per category.
    static constexpr int DROPS_PER_CATEGORY = 5;

    /// One pooled drop and whether it lies in the level.
    struct ObjectInfo
    {
        ObjectHandle object;
        bool active = false;
    };
    /// The drops of one category and the index of the next one to hand out.
    struct CategoryInfo
    {
        std::array<ObjectInfo, DROPS_PER_CATEGORY> drops;
        int next = 0;
    };

    virtual ~ItemManager() = default;

    /// Builds the pool: DROPS_PER_CATEGORY objects "Item" per category, hidden.
    void PreCache();
    /// Forgets the pool (the objects end with the level).
    void Flush() { m_categories.clear(); }
    /// Puts the stack at index of inventory into the category's next drop at start, flying to
    /// destination, for owner (null: anybody). Null, the stack left where it was, for a bad
    /// index or category or a missing pooled object. Not owned.
    ItemObject* Spawn(ItemInventory& inventory, int index, GameObject* dropper,
                      const Point3D<float>& start, const Point3D<float>& destination,
                      Character* owner);
    /// Hides drop, empties it and returns it to the pool; nothing for a drop not pooled.
    void DeSpawn(ItemObject* drop);

    const std::vector<CategoryInfo>& GetCategories() const { return m_categories; }

private:
    std::vector<CategoryInfo> m_categories;
};
