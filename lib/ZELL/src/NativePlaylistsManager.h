#pragma once

#include "SegmentGroup.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

/// A playlist record of a music file.
struct PlaylistInfos
{
    std::int32_t mode = 0;
    std::int32_t playCount = 1;
};

/// A group record of a music file.
struct GroupInfos
{
    std::int32_t playlist = 0;
    std::int32_t unused = 0;
    /// 0 sequential, other values random.
    std::int32_t groupType = 0;
    /// -1: all of the group's elements.
    std::int32_t noRepeatWindow = 0;
    std::int32_t loopCount = 1;
    std::int32_t playLimit = -1;
};

/// A playlist element record of a music file.
struct PlaylistElementInfos
{
    std::int32_t playlist = 0;
    /// The element number the group yields.
    std::int32_t groupEntry = 0;
    /// The group's index within the playlist.
    std::int32_t group = 0;
    std::int32_t segment = -1;
    std::int32_t entrySelector = 0;
    std::int32_t playToEnd = 0;
    std::int32_t playCount = 1;
    /// Counts in random groups only.
    std::int32_t weight = 1;
};

/// What the music decoder plays next: a segment and how to play it.
struct PlaylistElement
{
    /// -1 when none.
    std::int32_t segment = -1;
    /// 1: start where the current segment has got to; a transition rule may set it.
    std::int32_t syncMode = 0;
    /// 1: start at the segment's first frame, otherwise at its entry cue.
    std::int32_t entrySelector = 0;
    /// 1: when its plays are over, continue from the exit cue to the last cue.
    std::int32_t playToEnd = 0;
    /// -1 endless.
    std::int32_t playCount = 1;

    void Reset() { *this = PlaylistElement(); }
};

/// How GetPlaylistElement chooses.
enum class PlaylistSelectMode
{
    Next = 0,
    Current = 1,
    ByIndex = 2
};

/// One playlist: groups asked in turn for element numbers, play after play.
class NativePlaylist
{
public:
    NativePlaylist(std::int32_t mode, std::int32_t playCount);
    NativePlaylist& operator=(const NativePlaylist&) = delete;
    /// Deep copy; IsValid is false when out of memory.
    NativePlaylist(const NativePlaylist& other);

    /// Appends group; a null one (out of memory) makes the playlist invalid.
    void AddGroup(ZellPtr<SegmentGroup> group);
    void AddElement(const PlaylistElement& element) { m_elements.push_back(element); }
    [[nodiscard]] PlaylistElement* GetPlaylistElement(PlaylistSelectMode mode, int index);
    [[nodiscard]] PlaylistElement* PeekAtNextElement();
    void Reset();
    void SetToPreviousState();
    /// Takes other's position; nothing when the two do not have the same kinds of groups.
    void TransposeFrom(const NativePlaylist& other);

    [[nodiscard]] bool IsValid() const { return m_valid; }
    void Invalidate() { m_valid = false; }
    [[nodiscard]] std::int32_t GetMode() const { return m_mode; }
    [[nodiscard]] int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    [[nodiscard]] int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    [[nodiscard]] SegmentGroup* GetGroup(int index) const
    {
        return m_groups[static_cast<std::size_t>(index)].get();
    }
    [[nodiscard]] const PlaylistElement& GetElement(int index) const
    {
        return m_elements[static_cast<std::size_t>(index)];
    }

private:
    [[nodiscard]] std::int32_t NextOneGroupAfterTheOther();
    [[nodiscard]] std::int32_t NextOneFromEachGroup();
    /// One play is over: every group starts a new pass with the play limits it has left. A
    /// negative play count is endless and is never counted down.
    void CountPlay();
    /// Whether another play follows the current one (always, when endless).
    [[nodiscard]] bool MorePlaysThanOne() const { return m_playsLeft < 0 || m_playsLeft > 1; }
    [[nodiscard]] PlaylistElement* ElementAt(std::int32_t index);

    bool m_valid = true;
    std::int32_t m_mode;
    std::int32_t m_playCount;
    std::int32_t m_currentGroup = 0;
    std::int32_t m_currentElement = 0;
    std::int32_t m_playsLeft;
    std::int32_t m_previousGroup = 0;
    std::int32_t m_previousElement = 0;
    std::int32_t m_previousPlaysLeft;
    ZellVector<ZellPtr<SegmentGroup>> m_groups;
    ZellVector<PlaylistElement> m_elements;
};

/// The playlists of one music file. The decoder builds a master copy from the file's records
/// and gives each of its cursors a deep copy that advances on its own. No locks.
class NativePlaylistsManager
{
public:
    NativePlaylistsManager() = default;
    NativePlaylistsManager& operator=(const NativePlaylistsManager&) = delete;
    /// Deep copy; IsValid is false when out of memory.
    NativePlaylistsManager(const NativePlaylistsManager& other);

    // ---- Building ----

    /// Makes count empty playlist slots; false (and invalid) for a negative count.
    bool Init(int count);
    /// Fills slot number; an out-of-range or filled slot makes the manager invalid.
    void AddPlaylist(int number, const PlaylistInfos* infos);
    /// Appends a group to its playlist; an unknown playlist makes the manager invalid.
    void AddGroup(const GroupInfos* infos);
    /// Appends an element to its playlist and its number to its group; an unknown playlist or
    /// group makes the manager invalid.
    void AddPlaylistElement(const PlaylistElementInfos* infos);
    /// Reseeds the random groups of every playlist.
    void Seed(std::uint32_t seed);
    /// Why the playlists cannot be played (an empty playlist or group, a group entry that names
    /// no element, a segment at or past segmentCount); null when they can.
    [[nodiscard]] const char* CheckPlayable(int segmentCount) const;

    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] int GetNbPlaylists() const { return static_cast<int>(m_playlists.size()); }

    // ---- Using ----

    /// Null for an unknown playlist or when the playlist has nothing to give.
    [[nodiscard]] PlaylistElement* GetPlaylistElement(int playlist, PlaylistSelectMode mode,
                                                      int index);
    [[nodiscard]] PlaylistElement* PeekAtNextPlaylistElement(int playlist);
    void ResetPlaylist(int playlist);
    void SetPlaylistToPreviousState(int playlist);
    void TransposePlaylistParameters(int from, int to);

private:
    [[nodiscard]] NativePlaylist* At(int playlist) const;

    bool m_valid = true;
    /// Null for a slot not yet filled.
    ZellVector<ZellPtr<NativePlaylist>> m_playlists;
};

}  // namespace zell
