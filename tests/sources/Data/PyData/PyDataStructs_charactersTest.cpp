#include "Data/PyData/PyDataStructs_characters.h"

#include "Data/PyData/FixtureRows.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace FixtureRows
{

template <>
std::vector<Field<Structs::CharacterProperties>> FieldsOf()
{
    // Every property by its member id: slot k of the name table, at entry k of the offsets.
    using Props = Structs::CharacterProperties;
    std::vector<Field<Props>> fields;
    for (std::size_t id = 0; id < std::size(Props::m_dataNames); ++id)
    {
        fields.push_back({Props::m_dataNames[id].data(),
                          [id](const Props& record, const Json* expected, const Values& values,
                               const std::string& where)
                          {
                              std::int32_t value = 0;
                              std::memcpy(&value,
                                          reinterpret_cast<const char*>(&record.AIFaction) +
                                              Props::m_dataOffsets[id],
                                          sizeof(value));
                              EXPECT_EQ(value, values.Integer(expected)) << where;
                          }});
    }
    return fields;
}

template <>
std::vector<Field<Structs::ClassFunc>> FieldsOf()
{
    using F = Structs::ClassFunc;
    return {Scalar<F>("DestProp", &F::DestProp), Scalar<F>("Formula", &F::Formula),
            Scalar<F>("Param1", &F::Param1), Scalar<F>("Param2", &F::Param2),
            Scalar<F>("Param3", &F::Param3)};
}

template <>
std::vector<Field<Structs::ClassFuncList>> FieldsOf()
{
    using L = Structs::ClassFuncList;
    return {
        RecordArray<Structs::ClassFunc, L>("list_entries", &L::list_entriesSize, &L::list_entries)};
}

template <>
std::vector<Field<Structs::StatAutoAssignTarget>> FieldsOf()
{
    using T = Structs::StatAutoAssignTarget;
    return {Scalar<T>("AssignToStat", &T::AssignToStat), Scalar<T>("TargetStats", &T::TargetStats),
            Scalar<T>("TargetWeight", &T::TargetWeight)};
}

template <>
std::vector<Field<Structs::StatAutoAssignTargetList>> FieldsOf()
{
    using L = Structs::StatAutoAssignTargetList;
    return {RecordArray<Structs::StatAutoAssignTarget, L>("list_entries", &L::list_entriesSize,
                                                          &L::list_entries)};
}

template <>
std::vector<Field<Structs::StatListList>> FieldsOf()
{
    using L = Structs::StatListList;
    return {ValueArray<L>("list_entries", &L::list_entriesSize, &L::list_entries)};
}

template <>
std::vector<Field<Structs::CharInfoName>> FieldsOf()
{
    return {Scalar<Structs::CharInfoName>("Name", &Structs::CharInfoName::Name)};
}

template <>
std::vector<Field<Structs::CharTemplate>> FieldsOf()
{
    using T = Structs::CharTemplate;
    return {RecordArray<Structs::CharInfoName, T>("CharInfo", &T::CharInfoSize, &T::CharInfo)};
}

}  // namespace FixtureRows

namespace
{

using RecordBytes::Append32;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

/// A property sheet whose member k holds 1000 + 3k.
Bytes NumberedSheet()
{
    Bytes bytes;
    for (std::uint32_t id = 0; id < 224; ++id)
    {
        Append32(bytes, 1000 + 3 * id);
    }
    return bytes;
}

TEST(PyDataStructsCharactersTest, RecordsConsumeTheirWorkedSizes)
{
    Bytes emptyList;
    Append32(emptyList, 0);
    Bytes twoFuncs;
    Append32(twoFuncs, 2);
    for (std::uint32_t i = 0; i < 10; ++i)
    {
        Append32(twoFuncs, i);
    }
    Bytes threeStats;
    Append32(threeStats, 3);
    for (std::uint32_t id : {149u, 150u, 151u})
    {
        Append32(threeStats, id);
    }
    Bytes oneTarget = {1, 0, 0, 0};
    for (std::uint32_t v : {149u, 2u, 60u})
    {
        Append32(oneTarget, v);
    }
    Bytes twoCandidates = {2, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};

    Structs::CharacterProperties sheet;
    Structs::ClassFuncList list;
    Structs::StatListList stats;
    Structs::StatAutoAssignTargetList scheme;
    Structs::CharTemplate templ;
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::size_t size;
        std::function<bool(IStreamBase*)> read;
    };
    const Case cases[] = {
        {"property sheet", NumberedSheet(), 896, [&](IStreamBase* s) { return sheet.read(s); }},
        {"class of no formulas", emptyList, 4, [&](IStreamBase* s) { return list.read(s); }},
        {"class of two formulas", twoFuncs, 44, [&](IStreamBase* s) { return list.read(s); }},
        {"three stats", threeStats, 16, [&](IStreamBase* s) { return stats.read(s); }},
        {"scheme of one target", oneTarget, 16, [&](IStreamBase* s) { return scheme.read(s); }},
        {"template of two", twoCandidates, 12, [&](IStreamBase* s) { return templ.read(s); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), c.size);
        BytesStream stream(c.bytes);
        EXPECT_TRUE(c.read(&stream));
        EXPECT_EQ(stream.tell(), c.size);
    }
    EXPECT_EQ(sheet.Achievement_PickUp_Count, 1000 + 3 * 223);
    EXPECT_EQ(list.list_entries[1].Param3, 9);
    EXPECT_EQ(stats.list_entries[2], 151);
    EXPECT_EQ(scheme.list_entries[0].TargetWeight, 60);
    EXPECT_EQ(templ.CharInfo[1].Name, 5);

    // An empty class still owns a block; finalize releases it and keeps nothing.
    BytesStream empty(emptyList);
    ASSERT_TRUE(list.read(&empty));
    EXPECT_NE(list.list_entries, nullptr);
    list.finalize();
    EXPECT_EQ(list.list_entries, nullptr);
    EXPECT_EQ(list.list_entriesSize, 0u);
}

TEST(PyDataStructsCharactersTest, OffsetsReachEveryPropertyInReadOrder)
{
    using Props = Structs::CharacterProperties;
    ASSERT_EQ(std::size(Props::m_dataOffsets), 224u);
    EXPECT_EQ(Props::m_dataOffsets[0], 0u);
    EXPECT_EQ(Props::m_dataOffsets[223], 892u);
    BytesStream stream(NumberedSheet());
    Props sheet;
    ASSERT_TRUE(sheet.read(&stream));
    const char* first = reinterpret_cast<const char*>(&sheet.AIFaction);
    for (std::uint32_t id = 0; id < 224; ++id)
    {
        std::int32_t value = 0;
        std::memcpy(&value, first + Props::m_dataOffsets[id], sizeof(value));
        EXPECT_EQ(value, static_cast<std::int32_t>(1000 + 3 * id)) << "member id " << id;
    }
    // The arithmetic groups sit where their users index them.
    EXPECT_EQ(first + Props::m_dataOffsets[51 + 6],
              reinterpret_cast<const char*>(&sheet.Rating_Attack_Bonus_Wand));
    EXPECT_EQ(first + Props::m_dataOffsets[74 + 4],
              reinterpret_cast<const char*>(&sheet.Resistance_Air));
    EXPECT_EQ(first + Props::m_dataOffsets[166 + 2],
              reinterpret_cast<const char*>(&sheet.Spell_Damage_Bonus_Lightning));
}

TEST(PyDataStructsCharactersTest, NameTablesGiveMemberIds)
{
    struct Case
    {
        std::int32_t (*lookup)(const char*);
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "AIFaction", 0},
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "Max_HP", 38},
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "Stat_Strength", 149},
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "Achievement_PickUp_Count",
         223},
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "max_hp", -1},
        {&Structs::GetMemberIDByString<Structs::CharacterProperties>, "", -1},  // no empty slot
        {&Structs::GetMemberIDByString<Structs::ClassFunc>, "Param3", 4},
        {&Structs::GetMemberIDByString<Structs::ClassFuncLinear>, "PerProp", 4},
        {&Structs::GetMemberIDByString<Structs::ClassFuncApplyGroupOnlyIf>, "IsSpecialAttackState",
         3},
        {&Structs::GetMemberIDByString<Structs::PlayerProperties>, "AIFaction", -1},
        {&Structs::GetMemberIDByString<Structs::FriendlyNPCProperties>, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup(c.name), c.id);
    }
    EXPECT_EQ(std::size(Structs::PlayerProperties::m_dataNames), 225u);
    for (std::string_view slot : Structs::Coward_Dog::m_dataNames)
    {
        EXPECT_TRUE(slot.empty());
    }
    EXPECT_EQ(std::size(Structs::ClassFuncSetValue::m_dataNames), 5u);
    EXPECT_EQ(Structs::ClassFuncSetValue::m_dataNames[3], "UNUSED0");
}

class PyDataStructsCharactersFixtureTest : public FixtureRows::LoadedFixture
{
};

TEST_F(PyDataStructsCharactersFixtureTest, TheThreeFilesLoadAndAgreeWithTheirRows)
{
    for (const char* data : {"character_classes", "character_properties", "character_templates"})
    {
        EXPECT_TRUE(Loaded(data)) << data << "\n" << m_output;
    }
    FixtureRows::ExpectEveryFieldChecked<Structs::CharacterProperties>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ClassFunc>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ClassFuncList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::StatAutoAssignTarget>();
    FixtureRows::ExpectEveryFieldChecked<Structs::StatAutoAssignTargetList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::StatListList>();
    FixtureRows::ExpectEveryFieldChecked<Structs::CharInfoName>();
    FixtureRows::ExpectEveryFieldChecked<Structs::CharTemplate>();

    const FixtureRows::Json properties = FixtureRows::ReadSource("character_properties");
    const FixtureRows::Json classes = FixtureRows::ReadSource("character_classes");
    const FixtureRows::Json templates = FixtureRows::ReadSource("character_templates");
    FixtureRows::ExpectTableMatches<Arrays::CharacterTable>(properties, m_values);
    FixtureRows::ExpectTableMatches<Arrays::StatAutoAssignSchemeTable>(properties, m_values);
    FixtureRows::ExpectTableMatches<Arrays::StatListTable>(properties, m_values);
    FixtureRows::ExpectTableMatches<Arrays::ClassTable>(classes, m_values);
    FixtureRows::ExpectTableMatches<Arrays::Charater_Templates>(templates, m_values);

    // Row 0 holds the defaults, row 1 the recalculation modes; the characters follow.
    const Structs::CharacterProperties* rows = Arrays::CharacterTable::members;
    EXPECT_EQ(rows[0].Scale_X, 100);
    EXPECT_EQ(rows[0].Damage_Elemental_Type_Main_Hand, -256);
    EXPECT_EQ(rows[1].AIFaction, -1);
    EXPECT_EQ(rows[1].Stat_Strength, 0x2f);
    EXPECT_EQ(m_arrays.GetOID("CharacterTable", "KnightPlayerBase"), 2);
    EXPECT_EQ(rows[2].ClassID, m_arrays.GetOID("ClassTable", "KnightClass"));
    EXPECT_EQ(m_arrays.GetOID("ClassTable", "Debuff_Slow"), 3);
    EXPECT_EQ(m_output.find("bad property id"), std::string::npos);
}

TEST_F(PyDataStructsCharactersFixtureTest, GetOIDAnswersFieldsOfEveryTableType)
{
    struct Case
    {
        const char* className;
        const char* memberName;
        std::int32_t id;
    };
    const Case cases[] = {
        {"CharacterProperties", "AIFaction", 0},
        {"CharacterProperties", "Achievement_PickUp_Count", 223},
        {"CharacterProperties", "Strength", -1},
        {"ClassFuncList", "list_entries", 0},
        {"StatAutoAssignTargetList", "list_entries", 0},
        {"StatListList", "list_entries", 0},
        {"CharTemplate", "CharInfo", 0},
        {"CharTemplate", "Name", -1},
        {"ClassFunc", "DestProp", -1},  // held only inside lists: no lookup registered
        {"PlayerProperties", "", -1},
        {"Charater_Templates", "SkeletonPack", 0},
        {"StatListTable", "Attributes", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.memberName);
        EXPECT_EQ(m_arrays.GetOID(c.className, c.memberName), c.id);
    }
}

}  // namespace
