#include "Game/SaveGames/PlayerQuestRecord.h"

#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/StreamReader.h"

void PlayerQuestRecord::CompileQuests(bool force)
{
    Progress* played = At(PlayerSavegame::m_difficultyLevel);
    if (played != nullptr && (force || !played->compiled))
    {
        played->compiled = true;
    }
}

PlayerQuestRecord::Progress* PlayerQuestRecord::At(std::int32_t difficulty)
{
    return difficulty >= 0 && difficulty < DIFFICULTY_COUNT
               ? &m_progress[static_cast<std::size_t>(difficulty)]
               : nullptr;
}

const PlayerQuestRecord::Progress* PlayerQuestRecord::At(std::int32_t difficulty) const
{
    return const_cast<PlayerQuestRecord*>(this)->At(difficulty);
}

std::int32_t PlayerQuestRecord::GetNumQuests(std::int32_t difficulty) const
{
    return At(difficulty) != nullptr ? 0 : -1;
}

void PlayerQuestRecord::PackQuests(std::int32_t difficulty, IStreamBase* stream) const
{
    const Progress* progress = At(difficulty);
    if (progress == nullptr)
    {
        return;
    }
    StreamReader::write(stream, static_cast<std::uint32_t>(GetNumQuests(difficulty)));
    StreamReader::write(stream, progress->currentQuest);
    StreamReader::write(stream, progress->currentPrimaryQuest);
    StreamReader::write(stream, progress->act);
}

void PlayerQuestRecord::SaveQuests(IStreamBase* stream) const
{
    for (std::int32_t d = 0; d < DIFFICULTY_COUNT; ++d)
    {
        PackQuests(d, stream);
    }
}

void PlayerQuestRecord::UnpackQuests(std::int32_t difficulty, IStreamBase* stream, bool fromNetwork)
{
    (void)fromNetwork;
    Progress* progress = At(difficulty);
    std::uint32_t count = 0;
    if (progress == nullptr || !StreamReader::read(stream, count) ||
        count != static_cast<std::uint32_t>(GetNumQuests(difficulty)))
    {
        return;
    }
    Progress read = *progress;
    if (StreamReader::read(stream, read.currentQuest) &&
        StreamReader::read(stream, read.currentPrimaryQuest) &&
        StreamReader::read(stream, read.act))
    {
        read.actAtLoad = read.act;
        *progress = read;
    }
}

void PlayerQuestRecord::LoadQuests(IStreamBase* stream)
{
    for (std::int32_t d = 0; d < DIFFICULTY_COUNT; ++d)
    {
        UnpackQuests(d, stream, false);
    }
}

bool PlayerQuestRecord::Synchronize(const PlayerQuestRecord& other, bool closedPrimaryOnly)
{
    if (m_owner == nullptr || other.m_owner == nullptr)
    {
        return false;
    }
    if (closedPrimaryOnly)
    {
        // Only a primary quest the other closed since launch brings the story forward, and the
        // record holds no quests yet.
        return false;
    }
    m_owner = other.m_owner;
    m_progress = other.m_progress;
    return true;
}
