// A player's quest records. Packed records come back from save files and, in an online game,
// from the host's synchronisation message: both are outside input. A record carries no lengths
// of its own, so it is checked whole against the layout the current quest table gives before
// a single quest is touched.
#include "Game/Quests/QuestSavegame.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::int32_t ReadS32(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(ReadU32(bytes));
}

/// Checks one objective's saved data at offset and moves past it.
bool CheckObjective(const Objective* objective, const std::uint8_t* bytes, std::uint32_t& offset)
{
    if (objective == nullptr)
    {
        return true;
    }
    if (bytes[offset] > 1)
    {
        return false;
    }
    const std::uint32_t size = objective->GetSavedSize();
    if (size == 5 && ReadU32(bytes + offset + 1) > static_cast<std::uint32_t>(INT32_MAX))
    {
        return false;
    }
    offset += size;
    return true;
}

}  // namespace

QuestSavegame::QuestSavegame()
{
    m_currentQuest.fill(-1);
    m_currentPrimaryQuest.fill(-1);
    m_act.fill(1);
    m_actAtLoad.fill(1);
}

QuestSavegame::~QuestSavegame() = default;

int QuestSavegame::Resolve(int difficulty) const
{
    if (difficulty == -1)
    {
        difficulty = m_owner != nullptr ? m_owner->SG_GetGameDifficulty() : 0;
    }
    return difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? difficulty : -1;
}

const std::vector<std::unique_ptr<Quest>>& QuestSavegame::GetQuests(int difficulty) const
{
    static const std::vector<std::unique_ptr<Quest>> none;
    const int resolved = Resolve(difficulty);
    return resolved >= 0 ? m_quests[resolved] : none;
}

void QuestSavegame::SetOwner(Character* owner)
{
    m_owner = owner;
    for (auto& quests : m_quests)
    {
        for (const auto& quest : quests)
        {
            quest->SetOwner(owner);
        }
    }
}

// ---- Building and stepping ----

void QuestSavegame::InitQuests()
{
    for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty)
    {
        auto& quests = m_quests[difficulty];
        if (quests.empty() && Arrays::v2Quests::members != nullptr)
        {
            for (std::uint32_t row = 0; row < Arrays::v2Quests::size; ++row)
            {
                auto quest = std::make_unique<Quest>(difficulty);
                quest->SetIdentity(static_cast<int>(row), Arrays::v2Quests::m_memberNames != nullptr
                                                              ? Arrays::v2Quests::m_memberNames[row]
                                                              : nullptr);
                (void)quest->AssignPyData(&Arrays::v2Quests::members[row]);
                quest->SetOwner(m_owner);
                quest->ReInit();
                quests.push_back(std::move(quest));
            }
            continue;
        }
        for (const auto& quest : quests)
        {
            quest->ReInit();
        }
    }
}

void QuestSavegame::CompileQuests(bool force)
{
    const int difficulty = Resolve(-1);
    if (difficulty < 0 || (!force && m_compiled[difficulty]))
    {
        return;
    }
    m_compiled[difficulty] = true;
    for (const auto& quest : m_quests[difficulty])
    {
        quest->Compile();
    }
}

void QuestSavegame::UpdateQuests(bool force)
{
    const ProfilingScope scope("QuestSavegame::UpdateQuests");
    CompileQuests(force);
    const int difficulty = Resolve(-1);
    if (difficulty < 0)
    {
        return;
    }
    for (const auto& quest : m_quests[difficulty])
    {
        quest->Update();
    }
}

// ---- Lookups ----

Quest* QuestSavegame::SG_GetQuestByID(int row, int difficulty, bool compile)
{
    const int resolved = Resolve(difficulty);
    if (resolved < 0 || row < 0 || row >= static_cast<int>(m_quests[resolved].size()))
    {
        ReportAssertFailure("id >= 0 && id < (int)m_quests[diff].size()", __FILE__, __LINE__);
        return nullptr;
    }
    if (compile)
    {
        CompileQuests(false);
    }
    return m_quests[resolved][static_cast<std::size_t>(row)].get();
}

Quest* QuestSavegame::SG_GetQuestByName(const char* name, int difficulty)
{
    ASSERT(name != nullptr && "name");
    const int resolved = Resolve(difficulty);
    if (name == nullptr || resolved < 0)
    {
        return nullptr;
    }
    for (const auto& quest : m_quests[resolved])
    {
        if (quest->GetName() != nullptr && std::strcmp(quest->GetName(), name) == 0)
        {
            return SG_GetQuestByID(quest->GetId(), resolved, true);
        }
    }
    return nullptr;
}

Quest* QuestSavegame::SG_GetNextQuest(const Predicate& predicate, int start, int difficulty) const
{
    const auto& quests = GetQuests(difficulty);
    for (std::size_t row = start < 0 ? 0 : static_cast<std::size_t>(start); row < quests.size();
         ++row)
    {
        if (predicate(quests[row].get()))
        {
            return quests[row].get();
        }
    }
    return nullptr;
}

Quest* QuestSavegame::SG_GetQuestByID(const Predicate& predicate, int n, int difficulty) const
{
    for (const auto& quest : GetQuests(difficulty))
    {
        if (predicate(quest.get()) && n-- == 0)
        {
            return quest.get();
        }
    }
    return nullptr;
}

int QuestSavegame::SG_GetNumQuests(const Predicate& predicate, int difficulty) const
{
    int count = 0;
    for (const auto& quest : GetQuests(difficulty))
    {
        count += predicate(quest.get()) ? 1 : 0;
    }
    return count;
}

int QuestSavegame::SG_GetCurrentQuest(int difficulty)
{
    const int resolved = Resolve(difficulty);
    if (resolved < 0)
    {
        return -1;
    }
    const auto& quests = m_quests[resolved];
    const int current = m_currentQuest[resolved];
    if (current >= 0 && current < static_cast<int>(quests.size()) &&
        quests[static_cast<std::size_t>(current)]->GetState() == Quest::Active)
    {
        return current;
    }
    for (const auto& quest : quests)
    {
        if (quest->IsPrimary() && quest->GetState() == Quest::Active)
        {
            m_currentQuest[resolved] = quest->GetId();
            return quest->GetId();
        }
    }
    return current;
}

int QuestSavegame::SG_GetCurrentPrimaryQuest(int difficulty) const
{
    const int resolved = Resolve(difficulty);
    return resolved >= 0 ? m_currentPrimaryQuest[resolved] : -1;
}

void QuestSavegame::SG_SetCurrentQuest(int row, int difficulty)
{
    if (const int resolved = Resolve(difficulty); resolved >= 0)
    {
        m_currentQuest[resolved] = row;
    }
}

void QuestSavegame::SG_SetCurrentPrimaryQuest(int row, int difficulty)
{
    if (const int resolved = Resolve(difficulty); resolved >= 0)
    {
        m_currentPrimaryQuest[resolved] = row;
    }
}

void QuestSavegame::SG_SetCurrentAct(int act, int difficulty)
{
    if (const int resolved = Resolve(difficulty); resolved >= 0 && act > m_act[resolved])
    {
        m_act[resolved] = act;
    }
}

int QuestSavegame::GetAct(int difficulty) const
{
    const int resolved = Resolve(difficulty);
    return resolved >= 0 ? m_act[resolved] : 1;
}

int QuestSavegame::GetActAtLoad(int difficulty) const
{
    const int resolved = Resolve(difficulty);
    return resolved >= 0 ? m_actAtLoad[resolved] : 1;
}

bool QuestSavegame::IsCompiled(int difficulty) const
{
    const int resolved = Resolve(difficulty);
    return resolved >= 0 && m_compiled[resolved];
}

// ---- Packing ----

void QuestSavegame::PackQuests(int difficulty, IStreamBase* stream) const
{
    const auto& quests = GetQuests(difficulty);
    const int resolved = Resolve(difficulty);
    (void)StreamReader::write(stream, static_cast<std::uint32_t>(quests.size()));
    for (const auto& quest : quests)
    {
        (void)StreamReader::write(stream, static_cast<std::uint32_t>(quest->GetId()));
        quest->_saveQuestData(stream);
    }
    for (const int value : {resolved >= 0 ? m_currentQuest[resolved] : -1,
                            resolved >= 0 ? m_currentPrimaryQuest[resolved] : -1,
                            resolved >= 0 ? m_act[resolved] : 1})
    {
        (void)StreamReader::write(stream, static_cast<std::int32_t>(value));
    }
}

void QuestSavegame::SaveQuests(IStreamBase* stream) const
{
    for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty)
    {
        PackQuests(difficulty, stream);
    }
}

std::uint32_t QuestSavegame::PackedSize(int difficulty) const
{
    std::uint32_t bytes = 4 + 12;
    for (const auto& quest : GetQuests(difficulty))
    {
        bytes += 4 + quest->GetSavedSize();
    }
    return bytes;
}

bool QuestSavegame::IsValidPackedRecord(int difficulty, const std::uint8_t* bytes,
                                        std::uint32_t size) const
{
    const auto& quests = GetQuests(difficulty);
    if (bytes == nullptr || size != PackedSize(difficulty) || ReadU32(bytes) != quests.size())
    {
        return false;
    }
    std::uint32_t offset = 4;
    for (const auto& quest : quests)
    {
        if (ReadU32(bytes + offset) != static_cast<std::uint32_t>(quest->GetId()) ||
            ReadU32(bytes + offset + 4) >= static_cast<std::uint32_t>(Quest::STATE_COUNT))
        {
            return false;
        }
        offset += 8;
        const ObjectiveList& list = quest->GetObjectives();
        bool valid = CheckObjective(quest->GetAcceptance(), bytes, offset) &&
                     CheckObjective(quest->GetEnd(), bytes, offset);
        for (std::size_t i = 0; valid && i < list.size(); ++i)
        {
            valid = CheckObjective(list.at(i), bytes, offset);
        }
        if (!valid)
        {
            return false;
        }
    }
    const auto count = static_cast<std::int32_t>(quests.size());
    const std::int32_t current = ReadS32(bytes + offset);
    const std::int32_t primary = ReadS32(bytes + offset + 4);
    const std::int32_t act = ReadS32(bytes + offset + 8);
    return current >= -1 && current < count && primary >= -1 && primary < count && act >= 0;
}

void QuestSavegame::UnpackQuest(int, int difficulty, IStreamBase* stream, bool flag)
{
    std::uint32_t row = 0;
    (void)StreamReader::read(stream, row);
    const auto& quests = GetQuests(difficulty);
    if (row >= quests.size())
    {
        ReportAssertFailure("quest", __FILE__, __LINE__);
        return;
    }
    quests[row]->_loadQuestData(stream, flag);
}

bool QuestSavegame::UnpackQuests(int difficulty, IStreamBase* stream, bool flag)
{
    const int resolved = Resolve(difficulty);
    if (stream == nullptr || resolved < 0)
    {
        return false;
    }
    const std::uint32_t left = StreamReader::bytesLeft(stream);
    if (!ReadPackedQuests(resolved, stream, flag))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "quests: packed record of difficulty %d (%u bytes left) does "
                                  "not match the %u quest rows; not read",
                                  resolved, left, static_cast<unsigned>(m_quests[resolved].size()));
        return false;
    }
    return true;
}

bool QuestSavegame::ReadPackedQuests(int resolved, IStreamBase* stream, bool flag)
{
    const std::uint32_t size = PackedSize(resolved);
    std::vector<std::uint8_t> bytes(std::min(size, StreamReader::bytesLeft(stream)));
    const auto got = stream->peek(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (got != size || !IsValidPackedRecord(resolved, bytes.data(), size))
    {
        return false;
    }
    std::uint32_t count = 0;
    (void)StreamReader::read(stream, count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        UnpackQuest(static_cast<int>(i), resolved, stream, flag);
    }
    std::int32_t values[3] = {};
    for (std::int32_t& value : values)
    {
        (void)StreamReader::read(stream, value);
    }
    m_currentQuest[resolved] = values[0];
    m_currentPrimaryQuest[resolved] = values[1];
    m_act[resolved] = values[2];
    m_actAtLoad[resolved] = values[2];
    return true;
}

bool QuestSavegame::LoadQuests(IStreamBase* stream)
{
    // The save that holds the records names the file in its one line when one is refused.
    for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty)
    {
        if (stream == nullptr || !ReadPackedQuests(difficulty, stream, false))
        {
            return false;
        }
    }
    return true;
}

bool QuestSavegame::UnpackQuestSync(int difficulty, const std::uint8_t* bytes, std::uint32_t size,
                                    bool fromHost)
{
    const int resolved = Resolve(difficulty);
    const char* reason = !fromHost ? "it does not come from the host"
                         : resolved < 0 || !IsValidPackedRecord(resolved, bytes, size)
                             ? "it is not a packed record of this quest table"
                             : nullptr;
    if (reason != nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "quests: CMsgQuestsSync of %u bytes refused: %s",
                                  static_cast<unsigned>(size), reason);
        return false;
    }
    InitQuests();
    StreamBuffer stream;
    (void)stream.write(bytes, size);
    stream.seek(0);
    const bool read = UnpackQuests(resolved, &stream, false);
    CompileQuests(true);
    return read;
}

// ---- Copying ----

bool QuestSavegame::Synchronize(const QuestSavegame& other, bool closedPrimaryOnly)
{
    if (m_owner == nullptr || other.m_owner == nullptr)
    {
        return false;
    }
    if (!closedPrimaryOnly)
    {
        m_owner = other.m_owner;
        for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty)
        {
            m_currentQuest[difficulty] = other.m_currentQuest[difficulty];
            m_currentPrimaryQuest[difficulty] = other.m_currentPrimaryQuest[difficulty];
            m_act[difficulty] = other.m_act[difficulty];
            m_compiled[difficulty] = other.m_compiled[difficulty];
            if (!m_compiled[difficulty])
            {
                continue;
            }
            const auto& mine = m_quests[difficulty];
            const auto& theirs = other.m_quests[difficulty];
            for (std::size_t row = 0; row < mine.size() && row < theirs.size(); ++row)
            {
                mine[row]->Synchronize(*theirs[row], false);
            }
        }
        return true;
    }
    const int difficulty = Resolve(-1);
    if (difficulty < 0)
    {
        return false;
    }
    const auto& theirs = other.m_quests[difficulty];
    bool closedPrimary = false;
    for (const auto& quest : theirs)
    {
        closedPrimary = closedPrimary || (quest->IsPrimary() && quest->IsClosedSinceLaunch());
    }
    if (!closedPrimary || m_act[difficulty] < other.m_actAtLoad[difficulty] ||
        other.m_act[difficulty] < m_act[difficulty])
    {
        return false;
    }
    m_act[difficulty] = other.m_act[difficulty];
    m_currentQuest[difficulty] = other.m_currentPrimaryQuest[difficulty];
    m_currentPrimaryQuest[difficulty] = other.m_currentPrimaryQuest[difficulty];
    m_compiled[difficulty] = other.m_compiled[difficulty];
    const auto& mine = m_quests[difficulty];
    for (std::size_t row = 0; row < mine.size() && row < theirs.size(); ++row)
    {
        mine[row]->Synchronize(*theirs[row], true);
    }
    return true;
}
