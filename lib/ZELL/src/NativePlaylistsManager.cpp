// Playlists of interactive music. A playlist in mode 0 plays its groups one after the other; in
// any other mode it takes one element from each group in turn. Either way a play ends when every
// group has run out, and the playlist ends when its plays are used up. All indexes that come from
// the file are checked when the file is read (CheckPlayable) and again where they are used, since
// a position copied from another playlist may not fit this one.
#include "NativePlaylistsManager.h"

#include <utility>

namespace zell
{

// ---- NativePlaylist ----

NativePlaylist::NativePlaylist(std::int32_t mode, std::int32_t playCount)
    : m_mode(mode), m_playCount(playCount), m_playsLeft(playCount), m_previousPlaysLeft(playCount)
{
}

NativePlaylist::NativePlaylist(const NativePlaylist& other)
    : m_valid(other.m_valid),
      m_mode(other.m_mode),
      m_playCount(other.m_playCount),
      m_currentGroup(other.m_currentGroup),
      m_currentElement(other.m_currentElement),
      m_playsLeft(other.m_playsLeft),
      m_previousGroup(other.m_previousGroup),
      m_previousElement(other.m_previousElement),
      m_previousPlaysLeft(other.m_previousPlaysLeft),
      m_elements(other.m_elements)
{
    for (const ZellPtr<SegmentGroup>& group : other.m_groups)
    {
        AddGroup(group->Clone());
    }
}

void NativePlaylist::AddGroup(ZellPtr<SegmentGroup> group)
{
    if (group == nullptr)
    {
        m_valid = false;
        return;
    }
    m_groups.push_back(std::move(group));
}

PlaylistElement* NativePlaylist::ElementAt(std::int32_t index)
{
    if (index < 0 || index >= GetElementCount())
    {
        return nullptr;
    }
    return &m_elements[static_cast<std::size_t>(index)];
}

void NativePlaylist::CountPlay()
{
    // A negative play count is endless: counting down from it would only reach overflow.
    m_previousPlaysLeft = m_playsLeft;
    if (m_playsLeft > 0)
    {
        --m_playsLeft;
    }
    for (const ZellPtr<SegmentGroup>& group : m_groups)
    {
        group->Reset(GroupResetType::KeepPlayLimits);
    }
}

std::int32_t NativePlaylist::NextOneGroupAfterTheOther()
{
    std::int32_t answer =
        m_groups[static_cast<std::size_t>(m_currentGroup)]->GetGroupElementPosition();
    if (answer != -1)
    {
        return answer;
    }
    m_previousGroup = m_currentGroup;
    if (++m_currentGroup >= GetGroupCount())
    {
        m_currentGroup = 0;
        CountPlay();
    }
    if (m_playsLeft == 0)
    {
        return -1;
    }
    return m_groups[static_cast<std::size_t>(m_currentGroup)]->GetGroupElementPosition();
}

std::int32_t NativePlaylist::NextOneFromEachGroup()
{
    std::int32_t answer = -1;
    const int groups = GetGroupCount();
    for (int attempt = 0; attempt < groups && answer == -1; ++attempt)
    {
        std::int32_t asked = m_currentGroup;
        answer = m_groups[static_cast<std::size_t>(asked)]->GetGroupElementPosition();
        if (answer == -1 && attempt == groups - 1)
        {
            CountPlay();
            asked = 0;
            if (m_playsLeft != 0)
            {
                answer = m_groups[0]->GetGroupElementPosition();
            }
        }
        m_previousGroup = asked;
        m_currentGroup = (asked + 1) % groups;
    }
    return answer;
}

PlaylistElement* NativePlaylist::GetPlaylistElement(PlaylistSelectMode mode, int index)
{
    if (mode == PlaylistSelectMode::Current)
    {
        return ElementAt(m_currentElement);
    }
    if (m_playsLeft == 0 || m_groups.empty())
    {
        return nullptr;
    }
    if (mode == PlaylistSelectMode::ByIndex)
    {
        return ElementAt(index);
    }
    if (m_currentGroup < 0 || m_currentGroup >= GetGroupCount())
    {
        m_currentGroup = 0;
    }
    const std::int32_t answer = m_mode == 0 ? NextOneGroupAfterTheOther() : NextOneFromEachGroup();
    PlaylistElement* element = ElementAt(answer);
    if (element != nullptr)
    {
        m_previousElement = m_currentElement;
        m_currentElement = answer;
    }
    return element;
}

PlaylistElement* NativePlaylist::PeekAtNextElement()
{
    if (m_playsLeft == 0 || m_groups.empty() || m_currentGroup < 0 ||
        m_currentGroup >= GetGroupCount())
    {
        return nullptr;
    }
    const int groups = GetGroupCount();
    std::int32_t answer = -1;
    if (m_mode == 0)
    {
        answer = m_groups[static_cast<std::size_t>(m_currentGroup)]->PeekAtNextGroupElement(
            GroupPeekMode::Normal);
        if (answer == -1)
        {
            if (m_currentGroup + 1 < groups)
            {
                answer =
                    m_groups[static_cast<std::size_t>(m_currentGroup + 1)]->PeekAtNextGroupElement(
                        GroupPeekMode::Forced);
            }
            else if (MorePlaysThanOne())
            {
                answer = m_groups[0]->PeekAtNextGroupElement(GroupPeekMode::Forced);
            }
        }
    }
    else
    {
        for (int attempt = 0; attempt < groups && answer == -1; ++attempt)
        {
            answer = m_groups[static_cast<std::size_t>((m_currentGroup + attempt) % groups)]
                         ->PeekAtNextGroupElement(GroupPeekMode::Normal);
        }
        if (answer == -1 && MorePlaysThanOne())
        {
            answer = m_groups[0]->PeekAtNextGroupElement(GroupPeekMode::Normal);
        }
    }
    return ElementAt(answer);
}

void NativePlaylist::Reset()
{
    m_previousGroup = m_currentGroup;
    m_currentGroup = 0;
    m_previousElement = m_currentElement;
    m_currentElement = 0;
    // A playlist that was played out starts again with all of its plays.
    m_previousPlaysLeft = m_playsLeft;
    m_playsLeft = m_playCount;
    for (const ZellPtr<SegmentGroup>& group : m_groups)
    {
        group->Reset(GroupResetType::Full);
    }
}

void NativePlaylist::SetToPreviousState()
{
    if (m_previousGroup >= 0 && m_previousGroup < GetGroupCount())
    {
        m_groups[static_cast<std::size_t>(m_previousGroup)]->SetToPreviousState();
    }
    m_currentGroup = m_previousGroup;
    m_currentElement = m_previousElement;
    m_playsLeft = m_previousPlaysLeft;
}

void NativePlaylist::TransposeFrom(const NativePlaylist& other)
{
    if (other.GetGroupCount() != GetGroupCount())
    {
        return;
    }
    for (int i = 0; i < GetGroupCount(); ++i)
    {
        if (GetGroup(i)->IsSequential() != other.GetGroup(i)->IsSequential())
        {
            return;
        }
    }
    m_currentGroup = other.m_currentGroup;
    m_currentElement = other.m_currentElement;
    m_playsLeft = other.m_playsLeft;
    m_previousGroup = other.m_previousGroup;
    m_previousElement = other.m_previousElement;
    m_previousPlaysLeft = other.m_previousPlaysLeft;
    for (int i = 0; i < GetGroupCount(); ++i)
    {
        GetGroup(i)->SetState(other.GetGroup(i)->GetState());
    }
}

// ---- NativePlaylistsManager ----

NativePlaylistsManager::NativePlaylistsManager(const NativePlaylistsManager& other)
    : m_valid(other.m_valid)
{
    for (const ZellPtr<NativePlaylist>& playlist : other.m_playlists)
    {
        ZellPtr<NativePlaylist> copy =
            playlist != nullptr ? ZellMakeOwned<NativePlaylist>(*playlist) : nullptr;
        m_valid = m_valid && (playlist == nullptr || (copy != nullptr && copy->IsValid()));
        m_playlists.push_back(std::move(copy));
    }
}

bool NativePlaylistsManager::Init(int count)
{
    if (count < 0 || !m_playlists.empty())
    {
        m_valid = false;
        return false;
    }
    m_playlists.resize(static_cast<std::size_t>(count));
    return true;
}

NativePlaylist* NativePlaylistsManager::At(int playlist) const
{
    if (playlist < 0 || playlist >= GetNbPlaylists())
    {
        return nullptr;
    }
    return m_playlists[static_cast<std::size_t>(playlist)].get();
}

void NativePlaylistsManager::AddPlaylist(int number, const PlaylistInfos* infos)
{
    if (infos == nullptr || number < 0 || number >= GetNbPlaylists() || At(number) != nullptr)
    {
        m_valid = false;
        return;
    }
    ZellPtr<NativePlaylist> playlist = ZellMakeOwned<NativePlaylist>(infos->mode, infos->playCount);
    m_valid = m_valid && playlist != nullptr;
    m_playlists[static_cast<std::size_t>(number)] = std::move(playlist);
}

void NativePlaylistsManager::AddGroup(const GroupInfos* infos)
{
    NativePlaylist* playlist = infos != nullptr ? At(infos->playlist) : nullptr;
    if (playlist == nullptr)
    {
        m_valid = false;
        return;
    }
    // A playlist that takes one element from each group in turn passes over each group once.
    const std::int32_t loopCount = playlist->GetMode() != 0 ? 1 : infos->loopCount;
    ZellPtr<SegmentGroup> group;
    if (infos->groupType == 0)
    {
        group = ZellMakeOwned<SequentialGroup>(loopCount, infos->playLimit);
    }
    else
    {
        group = ZellMakeOwned<RandomGroup>(infos->groupType, loopCount, infos->playLimit,
                                           infos->noRepeatWindow);
    }
    playlist->AddGroup(std::move(group));
    m_valid = m_valid && playlist->IsValid();
}

void NativePlaylistsManager::AddPlaylistElement(const PlaylistElementInfos* infos)
{
    NativePlaylist* playlist = infos != nullptr ? At(infos->playlist) : nullptr;
    if (playlist == nullptr || infos->group < 0 || infos->group >= playlist->GetGroupCount())
    {
        m_valid = false;
        return;
    }
    playlist->AddElement(
        {infos->segment, 0, infos->entrySelector, infos->playToEnd, infos->playCount});
    SegmentGroup* group = playlist->GetGroup(infos->group);
    group->AddElement(infos->groupEntry, infos->weight);
    if (!group->IsValid())
    {
        playlist->Invalidate();
        m_valid = false;
    }
}

void NativePlaylistsManager::Seed(std::uint32_t seed)
{
    for (const ZellPtr<NativePlaylist>& playlist : m_playlists)
    {
        for (int i = 0; playlist != nullptr && i < playlist->GetGroupCount(); ++i)
        {
            playlist->GetGroup(i)->Seed(seed++);
        }
    }
}

const char* NativePlaylistsManager::CheckPlayable(int segmentCount) const
{
    for (const ZellPtr<NativePlaylist>& playlist : m_playlists)
    {
        if (playlist == nullptr || playlist->GetGroupCount() == 0)
        {
            return "a playlist without groups";
        }
        for (int e = 0; e < playlist->GetElementCount(); ++e)
        {
            if (playlist->GetElement(e).segment >= segmentCount)
            {
                return "a playlist element names a segment the file does not have";
            }
        }
        for (int g = 0; g < playlist->GetGroupCount(); ++g)
        {
            const SegmentGroup* group = playlist->GetGroup(g);
            if (group->GetElementCount() == 0)
            {
                return "a playlist group without elements";
            }
            for (int i = 0; i < group->GetElementCount(); ++i)
            {
                const std::int32_t entry = group->GetEntry(i);
                if (entry < 0 || entry >= playlist->GetElementCount())
                {
                    return "a group entry names an element the playlist does not have";
                }
            }
        }
    }
    return nullptr;
}

PlaylistElement* NativePlaylistsManager::GetPlaylistElement(int playlist, PlaylistSelectMode mode,
                                                            int index)
{
    NativePlaylist* list = At(playlist);
    return list != nullptr ? list->GetPlaylistElement(mode, index) : nullptr;
}

PlaylistElement* NativePlaylistsManager::PeekAtNextPlaylistElement(int playlist)
{
    NativePlaylist* list = At(playlist);
    return list != nullptr ? list->PeekAtNextElement() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(int playlist)
{
    if (NativePlaylist* list = At(playlist))
    {
        list->Reset();
    }
}

void NativePlaylistsManager::SetPlaylistToPreviousState(int playlist)
{
    if (NativePlaylist* list = At(playlist))
    {
        list->SetToPreviousState();
    }
}

void NativePlaylistsManager::TransposePlaylistParameters(int from, int to)
{
    NativePlaylist* source = At(from);
    NativePlaylist* target = At(to);
    if (source != nullptr && target != nullptr && source != target)
    {
        target->TransposeFrom(*source);
    }
}

}  // namespace zell
