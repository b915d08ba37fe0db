#include "Data/PyData/PyDataStructs_items.h"

#include "Data/PyData/FixtureRows.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

namespace FixtureRows
{

template <>
std::vector<Field<Structs::Item>> FieldsOf()
{
    using I = Structs::Item;
    return {
        String<I>("IconName", &I::IconNameLength, &I::IconName),
        Scalar<I>("PickUpType", &I::PickUpType),
        Scalar<I>("DistType", &I::DistType),
        Scalar<I>("SwooshSoundFX", &I::SwooshSoundFX),
        Scalar<I>("SwooshFX", &I::SwooshFX),
        Scalar<I>("Stackable", &I::Stackable),
        Scalar<I>("WarriorEquipValue", &I::WarriorEquipValue),
        Scalar<I>("MageEquipValue", &I::MageEquipValue),
        Scalar<I>("RogueEquipValue", &I::RogueEquipValue),
        Scalar<I>("PaladdinEquipValue", &I::PaladdinEquipValue),
        Scalar<I>("BerserkerEquipValue", &I::BerserkerEquipValue),
        Scalar<I>("AssassinEquipValue", &I::AssassinEquipValue),
        Scalar<I>("ArcherEquipValue", &I::ArcherEquipValue),
        Scalar<I>("NecromancerEquipValue", &I::NecromancerEquipValue),
        Scalar<I>("IllusionistEquipValue", &I::IllusionistEquipValue),
        Scalar<I>("Name", &I::Name),
        Scalar<I>("Material", &I::Material),
        String<I>("ModularModule", &I::ModularModuleLength, &I::ModularModule),
        Scalar<I>("AudioVisualID", &I::AudioVisualID),
        Scalar<I>("Type", &I::Type),
        Scalar<I>("BaseStat", &I::BaseStat),
        Scalar<I>("BaseProp", &I::BaseProp),
        Scalar<I>("BaseElement", &I::BaseElement),
        Scalar<I>("EquipmentSlottingType", &I::EquipmentSlottingType),
        Scalar<I>("Value", &I::Value),
        Scalar<I>("GoldValueMultiplier", &I::GoldValueMultiplier),
        Scalar<I>("LevelRequirement", &I::LevelRequirement),
        Scalar<I>("StrengthRequirement", &I::StrengthRequirement),
        Scalar<I>("DexterityRequirement", &I::DexterityRequirement),
        Scalar<I>("EnduranceRequirement", &I::EnduranceRequirement),
        Scalar<I>("EnergyRequirement", &I::EnergyRequirement),
        Scalar<I>("ClassRequirement", &I::ClassRequirement),
        Scalar<I>("Param1", &I::Param1),
        Scalar<I>("Param2", &I::Param2),
        Scalar<I>("Param3", &I::Param3),
        Scalar<I>("Param4", &I::Param4),
        Scalar<I>("Param5", &I::Param5),
        Scalar<I>("Param6", &I::Param6),
    };
}

template <>
std::vector<Field<Structs::ItemAudioVisual>> FieldsOf()
{
    using A = Structs::ItemAudioVisual;
    return {Scalar<A>("AudioDrop", &A::AudioDrop), Scalar<A>("AudioPickup", &A::AudioPickup),
            String<A>("Visual", &A::VisualLength, &A::Visual)};
}

template <>
std::vector<Field<Structs::LootEntry>> FieldsOf()
{
    using E = Structs::LootEntry;
    return {Scalar<E>("ItemListID", &E::ItemListID),
            Scalar<E>("ItemPowerList", &E::ItemPowerList),
            Scalar<E>("MProb", &E::MProb),
            Scalar<E>("NumPowerProbs", &E::NumPowerProbs),
            Scalar<E>("Pct", &E::Pct),
            Scalar<E>("Prob", &E::Prob),
            Scalar<E>("RProb", &E::RProb),
            Scalar<E>("WProb", &E::WProb)};
}

template <>
std::vector<Field<Structs::Loot>> FieldsOf()
{
    using L = Structs::Loot;
    return {Scalar<L>("RollType", &L::RollType),
            Scalar<L>("NumRandomItemProbs", &L::NumRandomItemProbs),
            RecordArray<Structs::LootEntry, L>("RandomLootEntries", &L::RandomLootEntriesSize,
                                               &L::RandomLootEntries),
            RecordArray<Structs::LootEntry, L>("FixedLootEntries", &L::FixedLootEntriesSize,
                                               &L::FixedLootEntries),
            ValueArray<L>("SubLoots", &L::SubLootsSize, &L::SubLoots)};
}

template <>
std::vector<Field<Structs::ItemListEntry>> FieldsOf()
{
    using E = Structs::ItemListEntry;
    return {Scalar<E>("ItemID", &E::ItemID), Scalar<E>("Prob", &E::Prob),
            Scalar<E>("Qty", &E::Qty)};
}

template <>
std::vector<Field<Structs::ItemListEntryList>> FieldsOf()
{
    using L = Structs::ItemListEntryList;
    return {RecordArray<Structs::ItemListEntry, L>("list_entries", &L::list_entriesSize,
                                                   &L::list_entries)};
}

template <>
std::vector<Field<Structs::NumProb>> FieldsOf()
{
    using N = Structs::NumProb;
    return {Scalar<N>("Num", &N::Num), Scalar<N>("Prob", &N::Prob)};
}

template <>
std::vector<Field<Structs::NumProbList>> FieldsOf()
{
    using L = Structs::NumProbList;
    return {
        RecordArray<Structs::NumProb, L>("list_entries", &L::list_entriesSize, &L::list_entries)};
}

template <>
std::vector<Field<Structs::MerchandiseListEntry>> FieldsOf()
{
    using E = Structs::MerchandiseListEntry;
    return {Scalar<E>("ConditionId", &E::ConditionId), Scalar<E>("Merchandise", &E::Merchandise)};
}

template <>
std::vector<Field<Structs::Merchant>> FieldsOf()
{
    using M = Structs::Merchant;
    return {Scalar<M>("BuyMultiplier", &M::BuyMultiplier),
            Scalar<M>("SellMultiplier", &M::SellMultiplier),
            RecordArray<Structs::MerchandiseListEntry, M>(
                "MerchandiseList", &M::MerchandiseListSize, &M::MerchandiseList)};
}

template <>
std::vector<Field<Structs::Inventory>> FieldsOf()
{
    return {Scalar<Structs::Inventory>("MaxItems", &Structs::Inventory::MaxItems)};
}

template <>
std::vector<Field<Structs::ItemTypeListList>> FieldsOf()
{
    using L = Structs::ItemTypeListList;
    return {ValueArray<L>("list_entries", &L::list_entriesSize, &L::list_entries)};
}

}  // namespace FixtureRows

namespace
{

using RecordBytes::Append16;
using RecordBytes::Append32;
using RecordBytes::AppendString;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

/// An item's stream bytes: the base part with its icon, then the own fields with the module.
Bytes ItemBytes(const std::string& icon, const std::string& module)
{
    Bytes bytes;
    AppendString(bytes, icon);
    for (std::uint32_t v : {1u, 2u, 0xffffffffu, 7u})
    {
        Append32(bytes, v);  // PickUpType, DistType, SwooshSoundFX, SwooshFX
    }
    bytes.push_back(1);  // Stackable
    for (int i = 0; i < 9; ++i)
    {
        Append32(bytes, 0x40000000u);  // the equip values, 2.0f
    }
    Append32(bytes, 0x00030001u);  // Name
    Append32(bytes, 0xffffffffu);  // Material
    AppendString(bytes, module);
    for (std::uint32_t i = 3; i < 23; ++i)
    {
        Append32(bytes, 100 + i);  // AudioVisualID .. Param6
    }
    return bytes;
}

Bytes LootEntryBytes(std::uint32_t pct)
{
    Bytes bytes;
    for (std::uint32_t v : {3u, 0xffffffffu, 1u, 2u, pct, 10u, 4u, 5u})
    {
        Append32(bytes, v);
    }
    return bytes;
}

TEST(PyDataStructsItemsTest, RecordsConsumeTheirWorkedSizes)
{
    Bytes threeItems;
    Append32(threeItems, 3);
    for (std::uint16_t i = 0; i < 3; ++i)
    {
        Append32(threeItems, i);
        Append16(threeItems, static_cast<std::uint16_t>(10 * i));
        threeItems.push_back(i == 2 ? 0xfe : 1);  // the last quantity is -2, standing for 99
    }
    Bytes types = {4, 0, 0, 0, 0, 3, 4, 255};
    Bytes loot;
    Append32(loot, 9);  // RollType
    Append32(loot, 1);  // NumRandomItemProbs
    Append32(loot, 2);
    const Bytes weighted = LootEntryBytes(101);
    const Bytes chance = LootEntryBytes(100);
    loot.insert(loot.end(), weighted.begin(), weighted.end());
    loot.insert(loot.end(), chance.begin(), chance.end());
    Append32(loot, 0);
    Append32(loot, 2);
    Append32(loot, 4);
    Append32(loot, 5);
    Bytes merchant = {25, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 6, 0, 0, 0};
    Bytes visual = {12, 0, 0, 0, 13, 0, 0, 0};
    AppendString(visual, "bag");
    Bytes counts = {2, 0, 0, 0, 1, 0, 3, 0, 2, 0, 1, 0};

    Structs::Item item;
    Structs::ItemListEntryList list;
    Structs::ItemTypeListList typeList;
    Structs::Loot lootTable;
    Structs::Merchant smith;
    Structs::ItemAudioVisual audioVisual;
    Structs::NumProbList numbers;
    Structs::Inventory inventory;
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::size_t size;
        std::function<bool(IStreamBase*)> read;
    };
    const Case cases[] = {
        {"item with a 5-letter icon and no module", ItemBytes("sword", ""), 154,
         [&](IStreamBase* s) { return item.read(s); }},
        {"list of three items", threeItems, 4 + 21, [&](IStreamBase* s) { return list.read(s); }},
        {"four item types", types, 4 + 4, [&](IStreamBase* s) { return typeList.read(s); }},
        {"loot of two entries and two sub-loots", loot, 8 + 4 + 64 + 4 + 12,
         [&](IStreamBase* s) { return lootTable.read(s); }},
        {"merchant of one stock", merchant, 12 + 8, [&](IStreamBase* s) { return smith.read(s); }},
        {"drop look", visual, 8 + 4 + 3, [&](IStreamBase* s) { return audioVisual.read(s); }},
        {"two counts", counts, 4 + 8, [&](IStreamBase* s) { return numbers.read(s); }},
        {"inventory", Bytes{40, 0}, 2, [&](IStreamBase* s) { return inventory.read(s); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), c.size);
        BytesStream stream(c.bytes);
        EXPECT_TRUE(c.read(&stream));
        EXPECT_EQ(stream.tell(), c.size);
    }
    EXPECT_STREQ(item.IconName, "sword");
    EXPECT_EQ(item.SwooshSoundFX, -1);
    EXPECT_EQ(item.ArcherEquipValue, 2.0f);
    EXPECT_STREQ(item.ModularModule, "");
    EXPECT_EQ(item.Param6, 122);
    EXPECT_EQ(list.list_entries[2].Qty, -2);
    EXPECT_EQ(list.list_entries[2].Prob, 20);
    EXPECT_EQ(typeList.list_entries[3], 255);
    EXPECT_EQ(lootTable.RandomLootEntries[0].Pct, 101u);
    EXPECT_EQ(lootTable.RandomLootEntries[1].ItemPowerList, -1);
    EXPECT_EQ(lootTable.SubLoots[1], 5);
    EXPECT_EQ(smith.MerchandiseList[0].ConditionId, -1);
    EXPECT_EQ(numbers.list_entries[1].Prob, 1);
    EXPECT_EQ(inventory.MaxItems, 40);

    lootTable.finalize();
    EXPECT_EQ(lootTable.RandomLootEntries, nullptr);
    EXPECT_EQ(lootTable.RandomLootEntriesSize, 0u);
    EXPECT_EQ(lootTable.FixedLootEntries, nullptr);
    EXPECT_EQ(lootTable.FixedLootEntriesSize, 0u);
    EXPECT_EQ(lootTable.SubLoots, nullptr);
    EXPECT_EQ(lootTable.SubLootsSize, 0u);
    EXPECT_EQ(lootTable.NumRandomItemProbs, 1);
}

TEST(PyDataStructsItemsTest, ItemKindsRenameTheItemSlots)
{
    struct Case
    {
        std::int32_t (*lookup)(const char*);
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {
        {&Structs::GetMemberIDByString<Structs::Item>, "Param6", 22},
        {&Structs::GetMemberIDByString<Structs::Loot>, "SubLoots", 4},
        {&Structs::GetMemberIDByString<Structs::LootEntry>, "WProb", 7},
        {&Structs::GetMemberIDByString<Structs::GoldItem>, "MaxValue", 10},
        {&Structs::GetMemberIDByString<Structs::Potion>, "MP_Recovery_Minimum", 14},
        {&Structs::GetMemberIDByString<Structs::ShieldRef>, "BlockModifier", 18},
        {&Structs::GetMemberIDByString<Structs::RangedWeaponRef>, "ProjectileID", 22},
        {&Structs::GetMemberIDByString<Structs::HelmRef>, "Name", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup(c.name), c.id);
    }
    EXPECT_EQ(std::size(Structs::Valuable::m_dataNames), 38u);
    EXPECT_EQ(std::size(Structs::BeltRef::m_dataNames), 39u);
}

class PyDataStructsItemsFixtureTest : public FixtureRows::LoadedFixture
{
};

TEST_F(PyDataStructsItemsFixtureTest, TheTwoFilesLoadAndAgreeWithTheirRows)
{
    EXPECT_TRUE(Loaded("loot_table")) << m_output;
    EXPECT_TRUE(Loaded("loot_audiovisual")) << m_output;
    FixtureRows::ExpectEveryFieldChecked<Structs::Item, Structs::ItemBase>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemAudioVisual>();
    FixtureRows::ExpectEveryFieldChecked<Structs::LootEntry>();
    FixtureRows::ExpectEveryFieldChecked<Structs::Loot>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemListEntry>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemListEntryList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::NumProb>();
    FixtureRows::ExpectEveryFieldChecked<Structs::NumProbList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::MerchandiseListEntry>();
    FixtureRows::ExpectEveryFieldChecked<Structs::Merchant>();
    FixtureRows::ExpectEveryFieldChecked<Structs::Inventory>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemTypeListList>();

    const FixtureRows::Json loot = FixtureRows::ReadSource("loot_table");
    FixtureRows::ExpectTableMatches<Arrays::InventoryTable>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemList>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemTable>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemTypeList>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::LootTable>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::MerchantTable>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::NumProbArray>(loot, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemAudioVisualTable>(
        FixtureRows::ReadSource("loot_audiovisual"), m_values);
}

TEST_F(PyDataStructsItemsFixtureTest, RowsAreFoundByNameAndByDifficulty)
{
    struct Case
    {
        const char* className;
        const char* memberName;
        std::int32_t id;
    };
    const Case cases[] = {
        {"Item", "Name", 0},
        {"Item", "IconName", -1},  // a base field: only ItemBase's own table names it
        {"Item", "", 23},
        {"ItemBase", "IconName", -1},  // no table holds it: no lookup registered
        {"LootEntry", "Pct", -1},
        {"Loot", "FixedLootEntries", 3},
        {"ItemAudioVisual", "Visual", 2},
        {"Inventory", "MaxItems", 0},
        {"ItemTypeListList", "list_entries", 0},
        {"ItemTable", "ShortSword_Hard", 1},
        {"LootTable", "RareDrops", 2},
        {"NumProbArray", "Powers", 2},
        {"ItemAudioVisualTable", "coins", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.memberName);
        EXPECT_EQ(m_arrays.GetOID(c.className, c.memberName), c.id);
    }

    // The hard and very hard variants follow their item.
    const std::int32_t sword = m_arrays.GetOID("ItemTable", "ShortSword");
    ASSERT_GE(sword, 0);
    EXPECT_STREQ(Arrays::ItemTable::m_memberNames[sword + 1], "ShortSword_Hard");
    EXPECT_STREQ(Arrays::ItemTable::m_memberNames[sword + 2], "ShortSword_VeryHard");
    EXPECT_GT(Arrays::ItemTable::members[sword + 2].Param2,
              Arrays::ItemTable::members[sword].Param2);

    // The sub-loots chain without a cycle: SkeletonLoot, CommonDrops, RareDrops.
    std::int32_t loot = m_arrays.GetOID("LootTable", "SkeletonLoot");
    std::vector<std::string> chain;
    while (loot >= 0 && chain.size() < Arrays::LootTable::size)
    {
        chain.push_back(Arrays::LootTable::m_memberNames[loot]);
        const Structs::Loot& row = Arrays::LootTable::members[loot];
        loot = row.SubLootsSize > 0 ? row.SubLoots[0] : -1;
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"SkeletonLoot", "CommonDrops", "RareDrops"}));

    const std::int32_t potions = m_arrays.GetOID("ItemList", "Potions");
    ASSERT_GE(potions, 0);
    EXPECT_EQ(Arrays::ItemList::members[potions].list_entries[0].Qty, -2);
}

}  // namespace
