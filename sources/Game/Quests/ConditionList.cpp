// The seven condition kinds. Kind and operands come from the design data and are checked
// before they select a class or a comparison.
#include "Game/Quests/ConditionList.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Quests/RecordList.h"
#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

namespace
{

/// Kinds 0 to 2: the state of quest Op1 of the local player, equal to, below or above Op2.
class Condition_IsQuestInStateGeneric final : public Condition
{
public:
    enum Mode
    {
        EQUAL = 0,
        LOWER = 1,
        HIGHER = 2
    };

    Condition_IsQuestInStateGeneric(const Structs::v2ConditionStub& record, Mode mode)
        : Condition(record), m_mode(mode)
    {
    }

    bool Eval() const override
    {
        Character* local = QuestSupport::LocalCharacter();
        const Quest* quest = local != nullptr ? local->SG_GetQuestByID(m_record.Op1, -1) : nullptr;
        if (quest == nullptr)
        {
            return false;
        }
        const int state = quest->GetState();
        return m_mode == EQUAL   ? state == m_record.Op2
               : m_mode == LOWER ? state < m_record.Op2
                                 : state > m_record.Op2;
    }

private:
    Mode m_mode;
};

/// Kind 3: the running level is the level-list row Op1.
class Condition_IsPlayerInLevel final : public Condition
{
public:
    using Condition::Condition;
    bool Eval() const override
    {
        const Level* level = QuestSupport::RunningLevel();
        return level != nullptr && level->m_levelIndex == m_record.Op1;
    }
};

/// Kinds 4 and 5: always true.
class Condition_Always final : public Condition
{
public:
    using Condition::Condition;
    bool Eval() const override { return true; }
};

/// Kind 6: the running level's game event Op1 is in state Op2; false for an event the level
/// does not have.
class Condition_IsEventInState final : public Condition
{
public:
    using Condition::Condition;
    bool Eval() const override
    {
        const Level* level = QuestSupport::RunningLevel();
        if (level == nullptr)
        {
            return false;
        }
        if (level->m_gameEvents == nullptr)
        {
            ReportAssertFailure("gEvtMgr != 0", __FILE__, __LINE__);
            return false;
        }
        const GameEvent* event = level->m_gameEvents->GetEventByID(m_record.Op1);
        return event != nullptr && event->GetState() == m_record.Op2;
    }
};

}  // namespace

std::unique_ptr<Condition> CreateCondition(const Structs::v2ConditionStub& record,
                                           const char* owner)
{
    const bool questKind = record.Op >= 0 && record.Op <= 2;
    if (record.Op < 0 || record.Op >= Condition::KIND_COUNT ||
        (questKind && (record.Op2 < 0 || record.Op2 >= Quest::STATE_COUNT)))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "quests: %s: condition kind %d with operands %d, %d is not "
                                  "known; refused",
                                  owner != nullptr ? owner : "?", static_cast<int>(record.Op),
                                  static_cast<int>(record.Op1), static_cast<int>(record.Op2));
        return nullptr;
    }
    using Generic = Condition_IsQuestInStateGeneric;
    switch (record.Op)
    {
        case 0:
            return std::make_unique<Generic>(record, Generic::EQUAL);
        case 1:
            return std::make_unique<Generic>(record, Generic::LOWER);
        case 2:
            return std::make_unique<Generic>(record, Generic::HIGHER);
        case 3:
            return std::make_unique<Condition_IsPlayerInLevel>(record);
        case 6:
            return std::make_unique<Condition_IsEventInState>(record);
        default:
            return std::make_unique<Condition_Always>(record);
    }
}

ConditionList::~ConditionList() = default;

bool ConditionList::AssignPyData(const Structs::v2ConditionStub* conditions, std::uint32_t count,
                                 const char* owner)
{
    m_count = count;
    m_refused = !MakeFromRecords(conditions, count, owner, CreateCondition, m_conditions);
    return !m_refused;
}

bool ConditionList::Eval() const
{
    if (m_refused)
    {
        return false;
    }
    for (const auto& condition : m_conditions)
    {
        if (!condition->Eval())
        {
            return false;
        }
    }
    return true;
}
