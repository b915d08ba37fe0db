#include "Data/PyData/PyDataStructs_quests.h"

#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime answers the bytes its allocator holds for the program.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

using namespace RecordTestSupport;

/// Bytes of heap in use, where the sanitizer's allocator can tell; -1 elsewhere.
long long LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

void AppendObjective(Bytes& bytes, std::int32_t type, const std::string& str1,
                     const std::string& str2, std::int32_t value)
{
    Append32(bytes, static_cast<std::uint32_t>(type));
    Append32(bytes, 7);                               // Desc
    Append32(bytes, static_cast<std::uint32_t>(-1));  // OnComplete
    AppendString(bytes, str1);
    AppendString(bytes, str2);
    Append32(bytes, 1);                                  // OID1
    Append32(bytes, 2);                                  // OID2
    Append32(bytes, static_cast<std::uint32_t>(value));  // Value
}

/// One quest: a prerequisite, an objective, one reward per difficulty, the two embedded
/// objectives with strings of the given tag and two of the fourteen scripts.
Bytes QuestBytes(const std::string& tag)
{
    Bytes bytes;
    for (std::uint32_t id : {11u, 12u, 13u, 14u})
    {
        Append32(bytes, id);
    }
    Append32(bytes, 1);  // PreReqs
    for (std::uint32_t v : {6u, 3u, 9u})
    {
        Append32(bytes, v);
    }
    Append32(bytes, 1);  // Objectives
    AppendObjective(bytes, 0, "", "", 5);
    for (std::uint32_t reward : {100u, 200u, 400u})
    {
        Append32(bytes, 1);
        Append32(bytes, 0);
        Append32(bytes, reward);
        Append32(bytes, 0);
    }
    AppendObjective(bytes, 5, "accept-" + tag, "", 1);
    AppendObjective(bytes, 5, "", "end-" + tag, 2);
    Append32(bytes, 3);  // TargetLevel
    bytes.push_back(1);  // Repeatable
    Append32(bytes, 6);  // State
    for (int i = 0; i < 14; ++i)
    {
        AppendString(bytes, i == 0 ? "quest.active-" + tag : i == 13 ? "quest.pre-" + tag : "");
    }
    Append32(bytes, 1);  // Priority
    Append32(bytes, 4);  // Act
    return bytes;
}

TEST(PyDataStructsQuestsTest, AQuestReadsItsPartsInStreamOrder)
{
    const Bytes bytes = QuestBytes("a");
    BytesStream stream(bytes);
    Structs::v2Quest quest;
    ASSERT_TRUE(quest.read(&stream));
    EXPECT_EQ(stream.tell(), bytes.size());
    EXPECT_EQ(quest.StaticObjective, 14);
    ASSERT_EQ(quest.PreReqsSize, 1u);
    EXPECT_EQ(quest.PreReqs[0].Op, 6);
    EXPECT_EQ(quest.PreReqs[0].Op2, 9);
    ASSERT_EQ(quest.ObjectivesSize, 1u);
    EXPECT_EQ(quest.Objectives[0].Value, 5);
    EXPECT_STREQ(quest.Objectives[0].Str1, "");
    ASSERT_EQ(quest.RewardsVeryHardSize, 1u);
    EXPECT_EQ(quest.RewardsVeryHard[0].Param1, 400);
    EXPECT_EQ(quest.AcceptType.Type, 5);
    EXPECT_STREQ(quest.AcceptType.Str1, "accept-a");
    EXPECT_STREQ(quest.EndType.Str2, "end-a");
    EXPECT_EQ(quest.EndType.Value, 2);
    // Repeatable takes one byte and State follows at once.
    EXPECT_TRUE(quest.Repeatable);
    EXPECT_EQ(quest.State, 6);
    EXPECT_STREQ(quest.Scripts.OnActive, "quest.active-a");
    EXPECT_STREQ(quest.Scripts.OnPreComplete, "quest.pre-a");
    EXPECT_STREQ(quest.Scripts.OnFailed, "");
    EXPECT_EQ(quest.Act, 4);
    quest.finalize();
}

TEST(PyDataStructsQuestsTest, FinalizeKeepsTheEmbeddedRecordsAndAReReadFreesTheirBuffers)
{
    BytesStream first(QuestBytes("a"));
    Structs::v2Quest quest;
    ASSERT_TRUE(quest.read(&first));

    // finalize releases the five arrays only; the embedded objectives and scripts keep their
    // strings until the next read or the destructor, and scalars keep their values.
    quest.finalize();
    EXPECT_EQ(quest.PreReqs, nullptr);
    EXPECT_EQ(quest.ObjectivesSize, 0u);
    EXPECT_EQ(quest.Rewards, nullptr);
    EXPECT_EQ(quest.RewardsHard, nullptr);
    EXPECT_EQ(quest.RewardsVeryHardSize, 0u);
    EXPECT_STREQ(quest.AcceptType.Str1, "accept-a");
    EXPECT_STREQ(quest.EndType.Str2, "end-a");
    EXPECT_STREQ(quest.Scripts.OnActive, "quest.active-a");
    EXPECT_EQ(quest.State, 6);
    quest.finalize();
    EXPECT_STREQ(quest.AcceptType.Str1, "accept-a");

    // Reading the same quest again replaces everything and frees what the old read left:
    // the heap holds as much after the second read as after the first.
    BytesStream again(QuestBytes("b"));
    BytesStream third(QuestBytes("c"));
    ASSERT_TRUE(quest.read(&again));
    const long long afterSecond = LiveHeapBytes();
    ASSERT_TRUE(quest.read(&third));
    const long long afterThird = LiveHeapBytes();
    EXPECT_EQ(afterThird, afterSecond);
    EXPECT_STREQ(quest.AcceptType.Str1, "accept-c");
    EXPECT_STREQ(quest.EndType.Str2, "end-c");
    EXPECT_STREQ(quest.Scripts.OnPreComplete, "quest.pre-c");
    ASSERT_EQ(quest.PreReqsSize, 1u);
    quest.finalize();
}

TEST(PyDataStructsQuestsTest, StubsKeepTheBaseFieldsFirstInTheStreamAndLastInTheNameTable)
{
    Bytes bytes;
    AppendObjective(bytes, 12, "s1", "s2", 9);
    BytesStream stream(bytes);
    Structs::v2QuestObjectiveStub stub;
    ASSERT_TRUE(stub.read(&stream));
    EXPECT_EQ(stub.Type, 12);
    EXPECT_EQ(stub.OnComplete, -1);
    EXPECT_STREQ(stub.Str2, "s2");
    EXPECT_EQ(stub.Value, 9);

    struct Case
    {
        const char* type;
        const std::string_view* names;
        std::size_t count;
        std::vector<std::string> expected;
    };
#define NAMES(T) Structs::T::m_dataNames, std::size(Structs::T::m_dataNames)
    const Case cases[] = {
        {"v2QuestObjectiveStub",
         NAMES(v2QuestObjectiveStub),
         {"Str1", "Str2", "OID1", "OID2", "Value", "", "", ""}},
        {"v2ConditionStub", NAMES(v2ConditionStub), {"Op1", "Op2", ""}},
        {"v2QuestRewardStub", NAMES(v2QuestRewardStub), {"Param1", "Param2", ""}},
        {"v2IsPlayerInLevel", NAMES(v2IsPlayerInLevel), {"Level", "NotUsed1", ""}},
        {"v2IsEventInState", NAMES(v2IsEventInState), {"Event", "State", ""}},
        {"v2IsQuestLocked", NAMES(v2IsQuestLocked), {"", "", "", ""}},
        {"v2QuestClearEnemies",
         NAMES(v2QuestClearEnemies),
         {"NotUsed1", "NotUsed2", "Level", "EnemyType", "NotUsed3", "", "", ""}},
        {"v2QuestMoveInZone",
         NAMES(v2QuestMoveInZone),
         {"NotUsed1", "Object", "Level", "Character", "NotUsed3", "", "", ""}},
        {"v2QuestInteractWithDoNotUseThisObjectiveDirectly",
         NAMES(v2QuestInteractWithDoNotUseThisObjectiveDirectly),
         {"NotUsed1", "NotUsed2", "Object", "Level", "Qty", "", "", ""}},
        {"v2QuestTalkToNPC", NAMES(v2QuestTalkToNPC), std::vector<std::string>(9, "")},
        {"v2QuestRewardGiveCharProps", NAMES(v2QuestRewardGiveCharProps), {"Amount", "Props", ""}},
        {"v2QuestRewardGiveMaxMPBonus", NAMES(v2QuestRewardGiveMaxMPBonus), {"", "", "", ""}},
        {"v2QuestObjective", NAMES(v2QuestObjective), {"Type", "Desc", "OnComplete"}},
        {"v2Condition", NAMES(v2Condition), {"Op"}},
    };
#undef NAMES
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(std::vector<std::string>(c.names, c.names + c.count), c.expected);
    }
}

TEST(PyDataStructsQuestsTest, MemberIdsOfTheTableRecords)
{
    struct Case
    {
        std::int32_t (*lookup)(const char*);
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {
        {&Structs::GetMemberIDByString<Structs::v2Quest>, "Name", 0},
        {&Structs::GetMemberIDByString<Structs::v2Quest>, "Scripts", 14},
        {&Structs::GetMemberIDByString<Structs::v2Quest>, "Act", 16},
        {&Structs::GetMemberIDByString<Structs::v2Quest>, "OnActive", -1},
        {&Structs::GetMemberIDByString<Structs::v2CondAnd>, "Type", 1},
        {&Structs::GetMemberIDByString<Structs::v2Event>, "Triggers", 2},
        {&Structs::GetMemberIDByString<Structs::v2QuestScripts>, "OnPreComplete", 13},
        {&Structs::GetMemberIDByString<Structs::v2QuestObjectiveStub>, "", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup(c.name), c.id);
    }
    EXPECT_EQ(Structs::v2QuestScripts::kSize, 14u);
}

TEST(PyDataStructsQuestsTest, RecordSizes)
{
    ExpectRecordSizes({
        SizeOf<Structs::v2Quest>("v2Quest", 173),
        SizeOf<Structs::v2QuestScripts>("v2QuestScripts", 56),
        SizeOf<Structs::v2QuestObjective>("v2QuestObjective", 12),
        SizeOf<Structs::v2QuestObjectiveStub>("v2QuestObjectiveStub", 32),
        SizeOf<Structs::v2ConditionStub>("v2ConditionStub", 12),
        SizeOf<Structs::v2QuestRewardStub>("v2QuestRewardStub", 12),
        SizeOf<Structs::v2CondAnd>("v2CondAnd", 8),
        SizeOf<Structs::v2Event>("v2Event", 12),
    });
}

TEST(PyDataStructsQuestsTest, FixtureTablesRoundTrip)
{
    ASSERT_TRUE(ReadFixtureTables<Arrays::v2Quests>("v2quests"));
    ASSERT_TRUE(ReadFixtureTables<Arrays::v2Events>("v2eventmanager"));
    ASSERT_TRUE(ReadFixtureTables<Arrays::v2Conditions>("v2conditions"));

    ASSERT_EQ(Arrays::v2Quests::size, 2u);
    const Structs::v2Quest& rescue = Arrays::v2Quests::members[0];
    EXPECT_EQ(rescue.Name, 0x1C0001);
    ASSERT_EQ(rescue.PreReqsSize, 2u);
    EXPECT_EQ(rescue.PreReqs[0].Op, 3);
    EXPECT_EQ(rescue.PreReqs[0].Op1, 0);  // the row named "village" of the level list
    ASSERT_EQ(rescue.ObjectivesSize, 2u);
    EXPECT_STREQ(rescue.Objectives[1].Str2, "ZoneGate");
    EXPECT_EQ(rescue.RewardsHardSize, 2u);
    ASSERT_EQ(rescue.RewardsVeryHardSize, 3u);
    EXPECT_EQ(rescue.RewardsVeryHard[2].Param1, 400);
    EXPECT_STREQ(rescue.AcceptType.Str2, "Elder");
    EXPECT_EQ(rescue.EndType.Desc, 0x1C0005);
    EXPECT_TRUE(rescue.Repeatable);
    EXPECT_STREQ(rescue.Scripts.OnComplete, "quest.rescue_done");
    EXPECT_STREQ(rescue.Scripts.OnPreComplete, "a.b.c");
    EXPECT_EQ(rescue.Act, 1);
    const Structs::v2Quest& debug = Arrays::v2Quests::members[1];
    EXPECT_EQ(debug.ObjectivesSize, 0u);
    EXPECT_EQ(debug.AcceptType.Type, 6);
    EXPECT_EQ(debug.Priority, 2);

    ASSERT_EQ(Arrays::v2Events::size, 2u);
    ASSERT_EQ(Arrays::v2Events::members[0].TriggersSize, 2u);
    EXPECT_EQ(Arrays::v2Events::members[0].Triggers[1].Type, 12);
    EXPECT_EQ(Arrays::v2Events::members[0].Triggers[1].Value, 3);
    EXPECT_STREQ(Arrays::v2Events::members[0].Script, "event.open_gate");

    ASSERT_EQ(Arrays::v2Conditions::size, 3u);
    EXPECT_EQ(Arrays::v2Conditions::members[0].CondsSize, 0u);
    ASSERT_EQ(Arrays::v2Conditions::members[1].CondsSize, 2u);
    EXPECT_EQ(Arrays::v2Conditions::members[1].Conds[1].Op1, 0);  // event "ev_gate"
    EXPECT_EQ(Arrays::v2Conditions::members[2].Conds[0].Op2, 9);

    FreeTables<Arrays::v2Quests, Arrays::v2Events, Arrays::v2Conditions>();
}

}  // namespace
