#include "Data/PyData/PyDataStructs_item_powers.h"

#include "Data/PyData/FixtureRows.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace FixtureRows
{

template <>
std::vector<Field<Structs::AttrBonusEntry>> FieldsOf()
{
    using E = Structs::AttrBonusEntry;
    return {Scalar<E>("Attr", &E::Attr), Scalar<E>("Bonus", &E::Bonus),
            Scalar<E>("Flags", &E::Flags)};
}

template <>
std::vector<Field<Structs::ItemPowerRef>> FieldsOf()
{
    using P = Structs::ItemPowerRef;
    return {Scalar<P>("Palette", &P::Palette),
            Scalar<P>("SpecialEffect", &P::SpecialEffect),
            RecordArray<Structs::AttrBonusEntry, P>("AttrBonusList", &P::AttrBonusListSize,
                                                    &P::AttrBonusList),
            Scalar<P>("Description", &P::Description),
            Scalar<P>("GoldBonusMultiplier", &P::GoldBonusMultiplier),
            Scalar<P>("SortingOrder", &P::SortingOrder),
            Scalar<P>("GoldBonus", &P::GoldBonus),
            Scalar<P>("AttrMonopoly", &P::AttrMonopoly)};
}

template <>
std::vector<Field<Structs::ItemPowerEntry>> FieldsOf()
{
    using E = Structs::ItemPowerEntry;
    return {Scalar<E>("Power", &E::Power), Scalar<E>("Prob", &E::Prob)};
}

template <>
std::vector<Field<Structs::ItemPowerEntryList>> FieldsOf()
{
    using L = Structs::ItemPowerEntryList;
    return {RecordArray<Structs::ItemPowerEntry, L>("list_entries", &L::list_entriesSize,
                                                    &L::list_entries)};
}

template <>
std::vector<Field<Structs::ItemBonusAttrList>> FieldsOf()
{
    using L = Structs::ItemBonusAttrList;
    return {ValueArray<L>("list_entries", &L::list_entriesSize, &L::list_entries)};
}

}  // namespace FixtureRows

namespace
{

using RecordBytes::Append32;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

/// A power of the given bonuses (attribute code, bonus) with fixed other fields.
Bytes PowerBytes(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& bonuses)
{
    Bytes bytes = {7};             // Palette
    Append32(bytes, 0xffffffffu);  // SpecialEffect
    Append32(bytes, static_cast<std::uint32_t>(bonuses.size()));
    for (const auto& [attr, bonus] : bonuses)
    {
        Append32(bytes, attr);
        Append32(bytes, bonus);
        Append32(bytes, 0);  // Flags
    }
    for (std::uint32_t v : {0x00040002u, 3u, 20u, 7u, 2u})
    {
        Append32(bytes, v);  // Description .. AttrMonopoly
    }
    return bytes;
}

TEST(PyDataStructsItemPowersTest, RecordsConsumeTheirWorkedSizes)
{
    Bytes threeEntries;
    Append32(threeEntries, 3);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        Append32(threeEntries, i);
        threeEntries.push_back(i == 1 ? 0x7f : 0x80);
    }
    Bytes codes;
    Append32(codes, 2);
    Append32(codes, 10);
    Append32(codes, 11);

    Structs::ItemPowerRef power;
    Structs::ItemPowerEntryList list;
    Structs::ItemBonusAttrList exclusions;
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::size_t size;
        std::function<bool(IStreamBase*)> read;
    };
    const Case cases[] = {
        {"power of no bonus", PowerBytes({}), 29, [&](IStreamBase* s) { return power.read(s); }},
        {"power of two bonuses", PowerBytes({{10, 640}, {11, 1280}}), 29 + 24,
         [&](IStreamBase* s) { return power.read(s); }},
        {"list of three powers", threeEntries, 4 + 15,
         [&](IStreamBase* s) { return list.read(s); }},
        {"exclusion list of two codes", codes, 4 + 8,
         [&](IStreamBase* s) { return exclusions.read(s); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), c.size);
        BytesStream stream(c.bytes);
        EXPECT_TRUE(c.read(&stream));
        EXPECT_EQ(stream.tell(), c.size);
    }
    ASSERT_EQ(power.AttrBonusListSize, 2u);
    EXPECT_EQ(power.AttrBonusList[0].Bonus, 640);  // 2.5 in 24.8
    EXPECT_EQ(power.AttrBonusList[1].Attr, 11);
    EXPECT_EQ(power.Palette, 7);
    EXPECT_EQ(power.SpecialEffect, -1);
    EXPECT_EQ(power.AttrMonopoly, 2);
    EXPECT_EQ(list.list_entries[1].Prob, 127);
    EXPECT_EQ(list.list_entries[2].Prob, -128);
    EXPECT_EQ(exclusions.list_entries[1], 11);

    // finalize empties the bonuses and keeps every scalar.
    power.finalize();
    EXPECT_EQ(power.AttrBonusList, nullptr);
    EXPECT_EQ(power.AttrBonusListSize, 0u);
    EXPECT_EQ(power.Palette, 7);
    EXPECT_EQ(power.SortingOrder, 20);
    EXPECT_EQ(power.GoldBonus, 7);
}

TEST(PyDataStructsItemPowersTest, PowerKindsAreNineEmptySlots)
{
    EXPECT_EQ(std::size(Structs::ItemPowerAllStats::m_dataNames), 9u);
    for (std::string_view slot : Structs::ItemPowerWandDamageBonus::m_dataNames)
    {
        EXPECT_TRUE(slot.empty());
    }
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::ItemPowerRef>("AttrMonopoly"), 7);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::AttrBonusEntry>("Flags"), 2);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::ItemPowerEntry>("Prob"), 1);
}

class PyDataStructsItemPowersFixtureTest : public FixtureRows::LoadedFixture
{
};

TEST_F(PyDataStructsItemPowersFixtureTest, TheTwoFilesLoadAndAgreeWithTheirRows)
{
    EXPECT_TRUE(Loaded("item_powers")) << m_output;
    EXPECT_TRUE(Loaded("item_powers_monopoly")) << m_output;
    FixtureRows::ExpectEveryFieldChecked<Structs::AttrBonusEntry>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemPowerRef>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemPowerEntry>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemPowerEntryList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ItemBonusAttrList>();

    const FixtureRows::Json powers = FixtureRows::ReadSource("item_powers");
    FixtureRows::ExpectTableMatches<Arrays::ItemPowerList>(powers, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemPowerTable>(powers, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ItemBonusAttrMonopoly>(
        FixtureRows::ReadSource("item_powers_monopoly"), m_values);
}

TEST_F(PyDataStructsItemPowersFixtureTest, PowerReferencesReachTheirBonusesAndExclusions)
{
    struct Case
    {
        const char* className;
        const char* memberName;
        std::int32_t id;
    };
    const Case cases[] = {
        {"ItemPowerRef", "AttrBonusList", 2},
        {"ItemPowerRef", "Attr", -1},
        {"ItemPowerEntryList", "list_entries", 0},
        {"ItemBonusAttrList", "list_entries", 0},
        {"AttrBonusEntry", "Bonus", -1},  // held only inside powers: no lookup registered
        {"ItemPowerTable", "Strength_VeryHard", 2},
        {"ItemPowerList", "ArmorPowers", 1},
        {"ItemBonusAttrMonopoly", "Leech", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.memberName);
        EXPECT_EQ(m_arrays.GetOID(c.className, c.memberName), c.id);
    }

    // A loot entry's power list names powers; each power names its bonuses and exclusion row.
    const std::int32_t weapons = m_arrays.GetOID("ItemPowerList", "WeaponPowers");
    ASSERT_GE(weapons, 0);
    const Structs::ItemPowerEntryList& list = Arrays::ItemPowerList::members[weapons];
    ASSERT_EQ(list.list_entriesSize, 3u);
    EXPECT_EQ(list.list_entries[1].Prob, 127);
    const std::int32_t fire = list.list_entries[1].Power;
    ASSERT_EQ(fire, m_arrays.GetOID("ItemPowerTable", "FireDamage"));
    const Structs::ItemPowerRef& power = Arrays::ItemPowerTable::members[fire];
    ASSERT_EQ(power.AttrBonusListSize, 2u);
    EXPECT_EQ(power.AttrBonusList[0].Bonus, 640);
    const Structs::ItemBonusAttrList& exclusion =
        Arrays::ItemBonusAttrMonopoly::members[power.AttrMonopoly];
    ASSERT_EQ(exclusion.list_entriesSize, 2u);
    EXPECT_EQ(exclusion.list_entries[0], power.AttrBonusList[0].Attr);

    const std::int32_t strength = m_arrays.GetOID("ItemPowerTable", "Strength");
    EXPECT_STREQ(Arrays::ItemPowerTable::m_memberNames[strength + 1], "Strength_Hard");
    EXPECT_STREQ(Arrays::ItemPowerTable::m_memberNames[strength + 2], "Strength_VeryHard");

    const std::int32_t none = m_arrays.GetOID("ItemBonusAttrMonopoly", "None");
    ASSERT_GE(none, 0);
    EXPECT_EQ(Arrays::ItemBonusAttrMonopoly::members[none].list_entriesSize, 0u);
    EXPECT_NE(Arrays::ItemBonusAttrMonopoly::members[none].list_entries, nullptr);
}

}  // namespace
