// A player's quest records: the packed record byte for byte, hostile packed records and quest
// synchronisations, lookups and the copying of progress between records.
#include "Game/Quests/QuestSavegame.h"

#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/ObjectWorld.h"
#include "support/QuestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using testing_support::ObjectiveRow;
using testing_support::QuestRow;
using testing_support::ScopedQuestTable;
using Bytes = std::vector<std::uint8_t>;

/// Two quest rows, each with an automatic acceptance, an automatic end and one kill objective.
std::vector<QuestRow> TwoKillQuests()
{
    ObjectiveRow kill;
    kill.type = 0;
    kill.oid1 = 5;
    kill.value = 3;
    QuestRow first;
    first.objectives = {kill};
    first.priority = 0;
    QuestRow second = first;
    second.priority = 1;
    return {first, second};
}

Bytes Pack(const QuestSavegame& record, int difficulty)
{
    StreamBuffer stream;
    record.PackQuests(difficulty, &stream);
    Bytes bytes(stream.size());
    (void)stream.read(bytes.data(), stream.size());
    return bytes;
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

/// A record of the two quests: the first Active with 2 kills counted, the second Completed with
/// all 3; current quest 0, current primary 0, act 2.
const Bytes RECORD = {
    2, 0, 0, 0,                                   // count
    0, 0, 0, 0, 6, 0, 0, 0, 1, 1, 0, 2, 0, 0, 0,  // row 0: Active, 1, 1, kill (0, 2)
    1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 1, 3, 0, 0, 0,  // row 1: Completed, 1, 0, kill (1, 3)
    0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,           // current, primary, act
};

class QuestSavegameTest : public ObjectWorld
{
protected:
    QuestSavegameTest() : m_table(TwoKillQuests()) { m_record.InitQuests(); }

    ScopedQuestTable m_table;
    QuestSavegame m_record;
};

TEST_F(QuestSavegameTest, APackedRecordIsReadAndWrittenBackByteForByte)
{
    EXPECT_EQ(RECORD.size(), 46u);
    StreamBuffer stream;
    (void)stream.write(RECORD.data(), static_cast<std::uint32_t>(RECORD.size()));
    ASSERT_TRUE(m_record.UnpackQuests(1, &stream, false));

    EXPECT_EQ(Pack(m_record, 1), RECORD);
    const Quest* first = m_record.SG_GetQuestByID(0, 1, false);
    EXPECT_EQ(first->GetState(), Quest::Active);
    EXPECT_EQ(first->GetObjectives().at(0)->GetCount(), 2);
    EXPECT_EQ(m_record.GetActAtLoad(1), 2);
    EXPECT_EQ(Pack(m_record, 0).size(), 46u) << "the other difficulties keep their own";
    EXPECT_NE(Pack(m_record, 0), RECORD);
}

TEST_F(QuestSavegameTest, TheCurrentQuestStaysWhatItWasWhileNoQuestIsActive)
{
    StreamBuffer stream;
    (void)stream.write(RECORD.data(), static_cast<std::uint32_t>(RECORD.size()));
    ASSERT_TRUE(m_record.UnpackQuests(0, &stream, false));
    m_record.SG_SetCurrentQuest(1, 0);
    EXPECT_EQ(m_record.SG_GetCurrentQuest(0), 0) << "the first active primary quest";
    m_record.SG_GetQuestByID(0, 0, false)->SetState(Quest::PostActive);
    m_record.SG_SetCurrentQuest(1, 0);
    EXPECT_EQ(m_record.SG_GetCurrentQuest(0), 1) << "no quest is active: kept, though Completed";
}

TEST_F(QuestSavegameTest, AHostileQuestSynchronisationIsRefusedWholeWithOneLine)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool fromHost;
        bool accepted;
    };
    auto with = [](std::size_t at, std::uint32_t value)
    {
        Bytes bytes = RECORD;
        Put32(bytes, at, value);
        return bytes;
    };
    Bytes flag = RECORD;
    flag[12] = 2;
    Bytes longer = RECORD;
    longer.push_back(0);
    const std::vector<Case> cases = {
        {"the host's record", RECORD, true, true},
        {"from a guest", RECORD, false, false},
        {"empty", {}, true, false},
        {"cut by one byte", Bytes(RECORD.begin(), RECORD.end() - 1), true, false},
        {"one byte more", longer, true, false},
        {"count 3", with(0, 3), true, false},
        {"count 0xFFFFFFFF", with(0, 0xFFFFFFFFu), true, false},
        {"rows swapped", with(4, 1), true, false},
        {"state 13, the last", with(8, 13), true, true},
        {"state 14", with(8, 14), true, false},
        {"a complete flag of 2", flag, true, false},
        {"a count past 32 bits signed", with(15, 0x80000000u), true, false},
        {"current quest 2", with(34, 2), true, false},
        {"primary quest -2", with(38, 0xFFFFFFFEu), true, false},
        {"act -1", with(42, 0xFFFFFFFFu), true, false},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&]
            {
                testing_support::CapturingLogger log;
                const Bytes before = Pack(m_record, 0);
                const bool accepted = m_record.UnpackQuestSync(
                    0, c.bytes.empty() ? nullptr : c.bytes.data(),
                    static_cast<std::uint32_t>(c.bytes.size()), c.fromHost);
                const Quest* first = m_record.SG_GetQuestByID(0, 0, false);
                const Quest* second = m_record.SG_GetQuestByID(1, 0, false);
                const bool taken = first->GetObjectives().at(0)->GetCount() == 2 &&
                                   second->GetState() == Quest::Completed;
                return std::string(accepted ? "accepted" : "refused") +
                       (Pack(m_record, 0) == before ? " unchanged"
                        : taken                     ? " taken"
                                                    : " other") +
                       "\n" + log.text();
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        const std::string expected = c.accepted ? "accepted taken\n" : "refused unchanged\n";
        EXPECT_EQ(outcome.text.substr(0, expected.size()), expected) << c.what << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), c.accepted ? 1 : 2)
            << c.what << ": one line for a refusal\n"
            << outcome.text;
    }
}

TEST_F(QuestSavegameTest, ARecordOfAnotherQuestTableIsNotReadAndTheLaterDifficultiesKeepTheirs)
{
    StreamBuffer stream;
    Bytes three = RECORD;
    Put32(three, 0, 3);
    for (const Bytes& part : {RECORD, three, RECORD})
    {
        (void)stream.write(part.data(), static_cast<std::uint32_t>(part.size()));
    }
    const Bytes untouched = Pack(m_record, 2);
    EXPECT_FALSE(m_record.LoadQuests(&stream));
    EXPECT_EQ(Pack(m_record, 0), RECORD);
    EXPECT_EQ(Pack(m_record, 2), untouched);
}

TEST_F(QuestSavegameTest, OnlyClosedPrimaryQuestsAreBroughtForwardAndOnlyWithThem)
{
    Character* const owner = Make<Character>("Character", "hero");
    ASSERT_NE(owner, nullptr);
    QuestSavegame online;
    online.InitQuests();
    m_record.SetOwner(nullptr);
    EXPECT_FALSE(m_record.Synchronize(online, false)) << "no owners";
    QuestSavegame* both[] = {&m_record, &online};
    for (QuestSavegame* record : both)
    {
        record->SetOwner(owner);
    }
    online.SG_SetCurrentAct(3, 0);
    EXPECT_FALSE(m_record.Synchronize(online, true))
        << "the other's act is higher, but none of its primary quests closed";
    EXPECT_TRUE(m_record.Synchronize(online, false));
    EXPECT_EQ(m_record.GetAct(0), 3) << "the full copy takes the numbers";
    EXPECT_EQ(m_record.SG_GetQuestByID(0, 0, false)->GetState(), Quest::Locked)
        << "but no quest state, the other's quests being uncompiled";
    for (QuestSavegame* record : both)
    {
        record->SetOwner(nullptr);
    }
}

}  // namespace
