#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;

namespace Structs
{
class Item;
class ItemPowerRef;
}  // namespace Structs

/// One concrete item: a row of Arrays::ItemTable, a quantity, a value in gold and the item powers
/// rolled onto it, kept in ascending sorting order. Holders own it through a unique pointer and
/// hand the same object on when it moves. Main thread only.
class ItemInstance
{
public:
    /// One power of the item: its row of Arrays::ItemPowerTable, that row's sorting order and
    /// its description in the current language.
    struct PowerInfo
    {
        std::int32_t id = -1;
        std::int32_t sortingOrder = 0;
        std::string description;
    };

    /// The most pieces one stack holds.
    static constexpr int MAX_QUANTITY = 32767;

    /// A stack of quantity pieces of item row itemId with its name built; null (logged) when the
    /// row is outside the item table.
    static std::unique_ptr<ItemInstance> Create(int itemId, int quantity);
    virtual ~ItemInstance() = default;
    ItemInstance(const ItemInstance&) = delete;
    ItemInstance& operator=(const ItemInstance&) = delete;

    int GetItemId() const { return m_itemId; }
    /// The item's row; valid while the item table is loaded.
    const Structs::Item& GetItem() const { return *m_item; }
    bool IsStackable() const;
    bool IsEquippable() const;
    bool IsGold() const;
    bool IsPotion() const;
    /// The icon of the item in the menus; "" when the row names none. Owned by the item table.
    const char* GetIconName() const;
    /// Whether character (not owned; null answers false) meets the item's level, stat and class
    /// requirements; a character a remote peer updates in an online game may equip anything.
    bool IsEquippableBy(const Character* character) const;
    /// The stats line of the menus in the current language (weapons, shields and armour; empty
    /// for other kinds).
    std::string GetStatsDesc() const;
    /// The requirements lines in the current language; empty without requirements and for
    /// potions.
    std::string GetReqsDesc() const;

    int GetQty() const { return m_quantity; }
    /// Sets the pieces; false, nothing changed, outside 0 to MAX_QUANTITY.
    [[nodiscard]] bool SetQty(int quantity);
    /// Adds delta pieces; false, nothing changed, when the result leaves 0 to MAX_QUANTITY.
    [[nodiscard]] bool AddQty(int delta) { return SetQty(m_quantity + delta); }

    int GetValue() const { return m_value; }
    /// Sets the value in gold and rebuilds the name, which may show it.
    void SetValue(int value);

    const std::string& GetName() const { return m_name; }

    int GetNumPowers() const { return static_cast<int>(m_powers.size()); }
    /// The power row at index; -1 outside the list.
    int GetPowerId(int index) const;
    /// The power record at index; null outside the list.
    const Structs::ItemPowerRef* GetPower(int index) const;
    /// The description at index; empty outside the list.
    const std::string& GetPowerDesc(int index) const;
    /// Adds power row powerId behind the powers of a lower or equal sorting order. Difficulty 1
    /// or 2 takes the row's "_Hard" or "_VeryHard" variant where the next rows are named so.
    /// False, nothing added, for a row outside the power table.
    [[nodiscard]] bool AddPower(int powerId, int difficulty);

    /// Takes count pieces off a stackable stack as a new stack of the same item, value, powers
    /// and saved flag; null, nothing changed, unless 0 < count < the quantity.
    std::unique_ptr<ItemInstance> Split(int count);

    /// The row of Arrays::FontPalette that shows an item of this many powers.
    int GetFontDef() const { return GetFontDef(GetNumPowers()); }
    static int GetFontDef(int numPowers);
    /// The glow colour (0xRRGGBB) that marks loot of numPowers item powers: white for none,
    /// then green, blue, purple and orange from 4 on.
    static std::uint32_t GetColor(int numPowers);
    /// The text colour (0xRRGGBB) of the palette row GetFontDef names; the glow colour of
    /// GetColor while the palette lacks that row.
    std::uint32_t GetTextColor() const;

    /// Same item and the same powers in the same order.
    bool operator==(const ItemInstance& other) const;
    /// More powers first, then the names byte by byte.
    bool operator<(const ItemInstance& other) const;

    /// Rebuilds the name and every power description in the current language.
    void UpdateLocalization();

    /// Written to and read back from the player save with the item.
    bool m_saved = true;
    /// Sold to a merchant by the player (orders the buy-back list).
    bool m_sold = false;

private:
    ItemInstance(int itemId, const Structs::Item& item, int quantity);
    void UpdateName();
    /// Appends row powerId as given, behind the powers of a lower or equal order.
    void InsertPower(int powerId);

    int m_itemId;
    const Structs::Item* m_item;
    std::string m_name;
    std::int16_t m_quantity;
    std::int32_t m_value = 0;
    std::vector<PowerInfo> m_powers;
};
