#pragma once

#include "Data/PyData/PyDataRecord.h"
#include "Data/PyData/PyDataStructs_quests.h"
#include "Data/PyData/PyDataTables.h"
#include "Utils/StreamBuffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Quest and game-event rows built in the test and read through their own record readers, so
/// that they own their strings and arrays as the design data's rows do.
namespace testing_support
{

/// One objective record.
struct ObjectiveRow
{
    std::int32_t type = 6;
    std::int32_t oid1 = -1;
    std::int32_t oid2 = -1;
    std::int32_t value = 0;
    std::int32_t onComplete = -1;
    std::string str2;
    std::int32_t desc = 0;
};

/// One condition or reward record: kind and two operands.
using Triple = std::array<std::int32_t, 3>;

struct QuestRow
{
    std::vector<Triple> prereqs;
    std::vector<ObjectiveRow> objectives;
    /// The same rewards for the three difficulties.
    std::vector<Triple> rewards;
    ObjectiveRow accept;
    ObjectiveRow end;
    std::int32_t state = 0;
    std::int32_t priority = 0;
    std::int32_t act = 1;
    std::int32_t description = 0;
    /// References of the fourteen script slots ("" none).
    std::array<std::string, 14> scripts;
};

struct EventRow
{
    std::string script;
    std::vector<ObjectiveRow> triggers;
};

class RowBytes
{
public:
    void U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void S32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void Text(const std::string& text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    void Objective(const ObjectiveRow& row)
    {
        for (const std::int32_t value : {row.type, row.desc, row.onComplete})
        {
            S32(value);
        }
        Text("");
        Text(row.str2);
        for (const std::int32_t value : {row.oid1, row.oid2, row.value})
        {
            S32(value);
        }
    }
    void Triples(const std::vector<Triple>& rows)
    {
        U32(static_cast<std::uint32_t>(rows.size()));
        for (const Triple& row : rows)
        {
            for (const std::int32_t value : row)
            {
                S32(value);
            }
        }
    }
    /// Reads the bytes into record.
    template <class T>
    bool ReadInto(T& record) const
    {
        StreamBuffer stream;
        (void)stream.write(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()));
        return record.read(&stream);
    }

    std::vector<std::uint8_t> m_bytes;
};

inline bool ReadQuest(const QuestRow& row, Structs::v2Quest& record)
{
    RowBytes bytes;
    for (int i = 0; i < 3; ++i)
    {
        bytes.S32(0);
    }
    bytes.S32(row.description);
    bytes.Triples(row.prereqs);
    bytes.U32(static_cast<std::uint32_t>(row.objectives.size()));
    for (const ObjectiveRow& objective : row.objectives)
    {
        bytes.Objective(objective);
    }
    for (int difficulty = 0; difficulty < 3; ++difficulty)
    {
        bytes.Triples(row.rewards);
    }
    bytes.Objective(row.accept);
    bytes.Objective(row.end);
    bytes.S32(-1);               // TargetLevel
    bytes.m_bytes.push_back(0);  // Repeatable
    bytes.S32(row.state);
    for (const std::string& script : row.scripts)
    {
        bytes.Text(script);
    }
    bytes.S32(row.priority);
    bytes.S32(row.act);
    return bytes.ReadInto(record);
}

/// Replaces the design data's quest table (and, when given, the event table) for the life of the
/// object; the bundle's rows come back afterwards.
class ScopedQuestTable
{
public:
    explicit ScopedQuestTable(const std::vector<QuestRow>& quests,
                              const std::vector<EventRow>& events = {})
        : m_savedQuests(Arrays::v2Quests::members),
          m_savedQuestCount(Arrays::v2Quests::size),
          m_savedQuestNames(Arrays::v2Quests::m_memberNames),
          m_savedEvents(Arrays::v2Events::members),
          m_savedEventCount(Arrays::v2Events::size),
          m_savedEventNames(Arrays::v2Events::m_memberNames)
    {
        m_questCount = static_cast<std::uint32_t>(quests.size());
        m_quests = RecordIO::NewRecords<Structs::v2Quest>(m_questCount);
        for (std::uint32_t row = 0; row < m_questCount; ++row)
        {
            m_allRead = ReadQuest(quests[row], m_quests[row]) && m_allRead;
        }
        m_eventCount = static_cast<std::uint32_t>(events.size());
        m_events = RecordIO::NewRecords<Structs::v2Event>(m_eventCount);
        for (std::uint32_t row = 0; row < m_eventCount; ++row)
        {
            RowBytes bytes;
            bytes.S32(-1);
            bytes.Text(events[row].script);
            bytes.U32(static_cast<std::uint32_t>(events[row].triggers.size()));
            for (const ObjectiveRow& trigger : events[row].triggers)
            {
                bytes.Objective(trigger);
            }
            m_allRead = bytes.ReadInto(m_events[row]) && m_allRead;
        }
        Arrays::v2Quests::members = m_quests;
        Arrays::v2Quests::size = m_questCount;
        Arrays::v2Quests::m_memberNames = nullptr;
        Arrays::v2Events::members = m_events;
        Arrays::v2Events::size = m_eventCount;
        Arrays::v2Events::m_memberNames = nullptr;
    }
    ~ScopedQuestTable()
    {
        Arrays::v2Quests::members = m_savedQuests;
        Arrays::v2Quests::size = m_savedQuestCount;
        Arrays::v2Quests::m_memberNames = m_savedQuestNames;
        Arrays::v2Events::members = m_savedEvents;
        Arrays::v2Events::size = m_savedEventCount;
        Arrays::v2Events::m_memberNames = m_savedEventNames;
        RecordIO::FreeRecords(m_questCount, m_quests);
        RecordIO::FreeRecords(m_eventCount, m_events);
    }
    ScopedQuestTable(const ScopedQuestTable&) = delete;
    ScopedQuestTable& operator=(const ScopedQuestTable&) = delete;

    bool AllRead() const { return m_allRead; }
    Structs::v2Quest& Quest(std::uint32_t row) { return m_quests[row]; }

private:
    Structs::v2Quest* m_savedQuests;
    std::uint32_t m_savedQuestCount;
    char** m_savedQuestNames;
    Structs::v2Event* m_savedEvents;
    std::uint32_t m_savedEventCount;
    char** m_savedEventNames;
    Structs::v2Quest* m_quests = nullptr;
    std::uint32_t m_questCount = 0;
    Structs::v2Event* m_events = nullptr;
    std::uint32_t m_eventCount = 0;
    bool m_allRead = true;
};

}  // namespace testing_support
