#pragma once

#include <cstdint>

/// One stack of an item in an inventory. Until items arrive it holds its row of Arrays::ItemTable
/// and its stack count.
class ItemInstance
{
public:
    ItemInstance(int itemId, int stackCount) : m_itemId(itemId), m_stackCount(stackCount) {}

    /// The glow colour (0xRRGGBB) that marks loot of numPowers item powers: white for none,
    /// then green, blue, purple and orange from 4 on.
    static std::uint32_t GetColor(int numPowers);

    int m_itemId;
    int m_stackCount;
    /// Worn in an equipment slot.
    bool m_equipped = false;
};
