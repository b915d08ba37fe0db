#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Items/ItemManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{

/// What a kill left the killer: the drops lying in the level plus the gold it was given at once
/// (gold of pick-up type 0 goes straight to the killer, the rest falls as drops).
inline long long LootOf(const Character& killer)
{
    long long lying = 0;
    for (const ItemManager::CategoryInfo& category : Singleton<ItemManager>::s_inst.GetCategories())
    {
        for (const ItemManager::ObjectInfo& info : category.drops)
        {
            lying += info.active ? 1 : 0;
        }
    }
    return lying + killer.GetGold();
}

/// The level's pool of item drops built for the life of the object (the object manager, the
/// physics world and the design data must exist first), with an empty status-message queue.
class ScopedDropPool
{
public:
    ScopedDropPool()
    {
        Statuses().FlushEnqueuedMessages(0);
        Pool().PreCache();
    }
    ~ScopedDropPool()
    {
        Pool().Flush();
        Statuses().FlushEnqueuedMessages(0);
    }
    ScopedDropPool(const ScopedDropPool&) = delete;
    ScopedDropPool& operator=(const ScopedDropPool&) = delete;

    static ItemManager& Pool() { return Singleton<ItemManager>::s_inst; }
    static MenuMessageManager<StatusMsg, 4>& Statuses()
    {
        return Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst;
    }
    /// The drops lying in the level, category by category; not owned.
    static std::vector<ItemObject*> Active()
    {
        std::vector<ItemObject*> drops;
        for (const ItemManager::CategoryInfo& category : Pool().GetCategories())
        {
            for (const ItemManager::ObjectInfo& info : category.drops)
            {
                if (info.active)
                {
                    drops.push_back(static_cast<ItemObject*>(info.object.GetObject()));
                }
            }
        }
        return drops;
    }
    /// The queued status texts, oldest first.
    static std::vector<std::string> StatusTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < Statuses().GetCount(0); ++i)
        {
            texts.push_back(Statuses().GetMessage(0, i)->text);
        }
        return texts;
    }
};

/// Walks character over target as a player's walk order takes it: along the navigation world's
/// path over the floors, straight at target where the search finds none (as the game walks then),
/// stepUnits a step, aiming again from where it stands each step, so that a body in the way that
/// pushes it aside does not carry it past; from target it keeps on 300 units. The destination lies
/// 300 units ahead, so it is moving there. frame() runs after each step, until done() holds or the
/// far point is reached; whether done() held.
template <class Frame, class Done>
bool WalkOver(Character& character, const Point3D<float>& target, Frame frame, Done done,
              float stepUnits = 20.0f)
{
    constexpr float BEYOND_UNITS = 300.0f;
    const auto ground = [](Point3D<float> v)
    {
        v.z = 0.0f;
        return v;
    };
    PFWorld& world = Singleton<PFWorld>::s_inst;
    // The character's own agent keeps no path, so that the destination set here stays its own.
    PFObject guide;
    const int limit = character.m_pfObject.m_pathLengthLimit != 0
                          ? character.m_pfObject.m_pathLengthLimit
                          : PFObject::DEFAULT_PATH_LIMIT;
    // A way around the floors is longer than the straight line, but not threefold.
    const float budget = 3.0f * ground(target - character.GetPosition()).length() + BEYOND_UNITS;
    Point3D<float> direction(1.0f, 0.0f, 0.0f);
    float past = -1.0f;
    for (float walked = 0.0f; walked < budget && past < BEYOND_UNITS && !done();
         walked += stepUnits)
    {
        const Point3D<float> at = character.GetPosition();
        if (past < 0.0f && ground(target - at).length() <= stepUnits)
        {
            past = 0.0f;
        }
        if (past < 0.0f)
        {
            Point3D<float> aim = target;
            world.InitObject(guide, false, at, character.m_pfObject.m_size, &character);
            if (world.FindPath(guide, target, static_cast<unsigned long>(limit)))
            {
                (void)world.MovePath(guide, aim);
            }
            const Point3D<float> toward = ground(aim - at);
            if (toward.length() > 0.0f)
            {
                direction = toward * (1.0f / toward.length());
            }
        }
        else
        {
            past += stepUnits;
        }
        character.SetPosition(at + direction * stepUnits, false);
        character.SetDestination(character.GetPosition() + direction * BEYOND_UNITS);
        frame();
    }
    return done();
}

/// Adds quantity pieces of the item row named item to inventory as a stack of its own, with
/// powers item powers (rows 0, 1, ...) and value in gold; the stack's index, -1 when refused.
inline int AddStack(ItemInventory& inventory, const char* item, int quantity = 1, int powers = 0,
                    int value = 0)
{
    std::unique_ptr<ItemInstance> stack =
        ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>(item), quantity);
    for (int power = 0; power < powers; ++power)
    {
        (void)stack->AddPower(power % static_cast<int>(Arrays::ItemPowerTable::size), 0);
    }
    stack->SetValue(value);
    return inventory.AddItemInstance(stack, true, false);
}

}  // namespace testing_support
