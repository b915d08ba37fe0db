#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cmath>

// Turning loot and inventories into drops around a dropper. Every stack needs a pooled drop of
// its category; the first one that cannot be spawned ends the dropping, so a caller's loop over
// a non-empty inventory always ends.

namespace
{

/// How far ahead of the dropper a drop lands toward another object: 150 plus up to 199 units,
/// and up to 150 units to either side; around the dropper, up to 250 units on each axis.
constexpr std::uint32_t AHEAD_BASE = 150;
constexpr std::uint32_t AHEAD_SPREAD = 200;
constexpr std::uint32_t SIDE_SPREAD = 300;
constexpr std::uint32_t AROUND_SPREAD = 500;

Character* AsCharacter(GameObject* object)
{
    return object != nullptr && object->IsCharacter() ? static_cast<Character*>(object) : nullptr;
}

float Spread(std::uint32_t draw, std::uint32_t spread)
{
    return static_cast<float>(draw % spread) - static_cast<float>(spread / 2);
}

/// Where a drop flying toward spot comes to lie, within a walker's reach: spot itself when it
/// lies on a floor a walker may walk, else the nearest point of such a floor, moved inside it by
/// the drop's box (as far as the floor's triangle there reaches); spot when there is no such
/// floor (no navigation world).
Point3D<float> OnAWalkableFloor(const ItemObject& drop, const Point3D<float>& spot)
{
    const PFWorld& world = Singleton<PFWorld>::s_inst;
    PFObject walker;
    PFFloor* floor = nullptr;
    if (world.GetFloorHeightAt(spot, nullptr, nullptr, nullptr, &floor, false) &&
        walker.CanPathOn(floor))
    {
        return spot;
    }
    // The farthest corner of the box from the drop's position, on the ground.
    const ferrix::core::aabbox3d<float>& box = drop.GetRelativeAABB();
    walker.m_radius = std::hypot(std::max(std::fabs(box.minEdge.x), std::fabs(box.maxEdge.x)),
                                 std::max(std::fabs(box.minEdge.y), std::fabs(box.maxEdge.y)));
    Point3D<float> nearest;
    return world.GetNearestFloorPoint(spot, walker, nearest) ? nearest : spot;
}

/// Spawns the first stack of inventory from dropper toward a drawn spot; null after a log line
/// when it cannot be.
ItemObject* SpawnFirst(ItemInventory& inventory, GameObject& dropper, const GameObject* toward,
                       Character* owner)
{
    const Point3D<float> drawn = ItemObject::_GetRandomDropPos(dropper, toward);
    ItemObject* drop = Singleton<ItemManager>::s_inst.Spawn(inventory, 0, &dropper,
                                                            dropper.GetPosition(), drawn, owner);
    if (drop == nullptr)
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_WARNING, "item drops of \"%s\": item %d has no drop, %d stacks not dropped",
            dropper.GetName().c_str(), inventory.GetItem(0)->GetItemId(), inventory.GetNumItems());
        return nullptr;
    }
    // A spot drawn beside the floors would leave the drop out of every player's reach.
    const Point3D<float> spot = OnAWalkableFloor(*drop, drawn);
    drop->SetDestination(spot);
    // Where each drop falls, for a program that drives the game to pick it up.
    ferrix::os::Printer::logf(
        ferrix::ELL_INFORMATION, "item drops of \"%s\": %s falls at %.0f %.0f",
        dropper.GetName().c_str(), Arrays::ItemTable::m_memberNames[drop->GetItem(0)->GetItemId()],
        spot.x, spot.y);
    return drop;
}

}  // namespace

Point3D<float> ItemObject::_GetRandomDropPos(const GameObject& dropper, const GameObject* toward)
{
    const std::uint32_t first = Random::Draw(false);
    const std::uint32_t second = Random::Draw(false);
    const Point3D<float>& from = dropper.GetPosition();
    if (toward != nullptr)
    {
        Point3D<float> ahead = toward->GetPosition() - from;
        const float length = ahead.length();
        if (length > 0.0f)
        {
            ahead = ahead * (1.0f / length);
            // ahead × (0, 0, 1): the side direction on the ground.
            const Point3D<float> side(ahead.y, -ahead.x, 0.0f);
            const float forward = static_cast<float>(AHEAD_BASE + first % AHEAD_SPREAD);
            return from + ahead * forward + side * Spread(second, SIDE_SPREAD);
        }
    }
    return Point3D<float>(from.x + Spread(first, AROUND_SPREAD),
                          from.y + Spread(second, AROUND_SPREAD), from.z);
}

void ItemObject::DropInventory(ItemInventory& inventory, GameObject* dropper, GameObject* toward,
                               Character* owner)
{
    ASSERT(dropper != nullptr && "dropper");
    if (dropper == nullptr)
    {
        return;
    }
    const Character* droppingCharacter = AsCharacter(dropper);
    while (inventory.GetNumItems() > 0)
    {
        ItemObject* drop = SpawnFirst(inventory, *dropper, toward, owner);
        if (drop == nullptr)
        {
            return;
        }
        if (droppingCharacter != nullptr)
        {
            drop->m_droppingPlayer = PlayerIndexOf(*droppingCharacter);
            drop->m_pickUpDelayMs = DROPPER_DELAY_MS;
        }
    }
}

void ItemObject::DropAndAwardLoot(ItemInventory& inventory, GameObject* dropper,
                                  GameObject* awardee)
{
    ASSERT(dropper != nullptr && "dropper");
    if (dropper == nullptr)
    {
        return;
    }
    Character* local = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    while (inventory.GetNumItems() > 0)
    {
        ItemObject* drop = SpawnFirst(inventory, *dropper, nullptr, local);
        if (drop == nullptr)
        {
            return;
        }
        const ItemInstance* item = drop->GetItem(0);
        if (item != nullptr && item->GetItem().PickUpType == 0 && awardee != nullptr)
        {
            drop->Interact(awardee);
        }
    }
}

void ItemObject::GetInventoryToDrop(ItemInventory& inventory, int lootRow, GameObject* source,
                                    int numPowers)
{
    if (const Character* character = AsCharacter(source))
    {
        inventory.AddLoot(lootRow, character->PROPS_Get(PROP_GOLD_BONUS),
                          character->PROPS_Get(PROP_POWER_LUCK), numPowers, false);
        return;
    }
    inventory.AddLoot(lootRow, 0, 0, numPowers, false);
}

void ItemObject::DropLootTable(int lootRow, GameObject* dropper, GameObject* toward,
                               Character* owner, int numPowers)
{
    ItemInventory loot;
    loot.m_unlimited = true;
    GetInventoryToDrop(loot, lootRow, toward, numPowers);
    DropInventory(loot, dropper, toward, owner);
}

void ItemObject::DropLootTable(int lootRow, GameObject* dropper, GameObject* killer, int numPowers,
                               bool flag)
{
    (void)flag;
    Character* killerCharacter = AsCharacter(killer);
    const Character* dropperCharacter = AsCharacter(dropper);
    const bool boss = dropperCharacter != nullptr &&
                      (dropperCharacter->IsBoss() || dropperCharacter->IsMiniBoss());
    const bool counts =
        killerCharacter != nullptr && (killerCharacter->IsPlayer() || killerCharacter == dropper);
    if (!boss && !counts)
    {
        return;
    }
    ItemInventory loot;
    loot.m_unlimited = true;
    GetInventoryToDrop(loot, lootRow, killerCharacter, numPowers);
    DropAndAwardLoot(loot, dropper, killerCharacter);
}
