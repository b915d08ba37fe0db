// A music player over the user's music folder, read once when the player is made. Songs play as
// streams of the engine's own decoders, one voice at a time; a watcher thread notices the end of
// a song and moves on as the repeat mode says. Notifications are sent outside the player's lock,
// since they reach the device music controller's queue.
#include "MusicFolder.h"
#include "ZellLog.h"
#include "zell/ZellEngine.h"
#include "zell/ZellMusicPlayerBackend.h"
#include "zell/ZellThread.h"
#include "zell/ZellUtils.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numeric>
#include <random>

namespace zell
{
namespace
{

constexpr int STOPPED = 0;
constexpr int PLAYING = 1;
constexpr int PAUSED = 2;
constexpr int REPEAT_ONE = 2;
constexpr int REPEAT_ALL = 3;
constexpr int SHUFFLE_OFF = 1;

std::mutex s_folderGuard;
std::string s_folder;

/// A voice of one song, made the first time it plays and kept for the next.
struct SongVoice
{
    DataHandle data;
    EmitterHandle emitter;
};

/// What changed while the lock was held, told once it is released.
struct Changes
{
    bool state = false;
    bool song = false;
};

class MusicFolderPlayer final : public ZellMusicPlayerBackend
{
public:
    explicit MusicFolderPlayer(const std::string& folder)
    {
        m_hasPlayer = !folder.empty() && ReadMusicFolder(folder, MusicFolderLimits(), m_library);
    }

    // The voices' handles let go of their songs; the engine, ending too, is not called.
    ~MusicFolderPlayer() override { StopObservingNotifications(); }

    bool HasPlayer() override { return m_hasPlayer; }

    void Play() override
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_hasPlayer || m_state == PLAYING)
            {
                return;
            }
            if (m_queue.empty())
            {
                QueueLocked(AllSongs(), changes);
            }
            if (m_state == PAUSED && Voice() != nullptr)
            {
                Engine()->Resume(Voice()->emitter, 0.0f);
                SetStateLocked(PLAYING, changes);
            }
            else
            {
                StartLocked(0, changes);
            }
        }
        Tell(changes);
    }

    void Pause() override
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state != PLAYING)
            {
                return;
            }
            if (SongVoice* voice = Voice())
            {
                Engine()->Pause(voice->emitter, 0.0f);
            }
            SetStateLocked(PAUSED, changes);
        }
        Tell(changes);
    }

    void Stop() override
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            SilenceLocked();
            SetStateLocked(STOPPED, changes);
            if (m_position != 0)
            {
                m_position = 0;
                changes.song = true;
            }
        }
        Tell(changes);
    }

    void SkipToNextItem() override { Skip(1); }
    void SkipToPreviousItem() override { Skip(-1); }

    void SetShuffleMode(int mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shuffle = mode;
        OrderLocked();
    }

    void SetRepeatMode(int mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_repeat = mode;
    }

    void QueueAllSongs() override { Queue(AllSongs()); }

    void QueuePlaylist(const ZellPlaylist& playlist) override
    {
        for (const MusicFolderPlaylist& list : m_library.playlists)
        {
            if (list.name == playlist.name.c_str())
            {
                Queue(list.songs);
                return;
            }
        }
    }

    int GetPlaybackState() override
    {
        if (!m_hasPlayer)
        {
            return -1;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state;
    }

    bool GetNowPlayingItem(ZellNowPlayingItem& item) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const MusicFolderSong* song = SongLocked();
        if (song == nullptr)
        {
            return false;
        }
        item.hasPersistentId = true;
        item.persistentId = static_cast<std::int64_t>(song - m_library.songs.data()) + 1;
        return true;
    }

    ZellString GetNowPlayingItemTitle() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const MusicFolderSong* song = SongLocked();
        return song != nullptr ? ZellString(song->title.c_str()) : ZellString();
    }

    bool QueryPlaylists(ZellVector<ZellPlaylist>& playlists, const std::atomic<bool>&) override
    {
        if (!m_hasPlayer)
        {
            return false;
        }
        // The library was read when the player was made: the query only copies its names.
        playlists.clear();
        for (const MusicFolderPlaylist& list : m_library.playlists)
        {
            playlists.push_back(ZellPlaylist{ZellString(list.name.c_str())});
        }
        return true;
    }

    // The folder is read once: its library never changes, so there is no library change to tell.
    void ObserveNotifications(void (*stateChanged)(int), void (*songChanged)(), void (*)()) override
    {
        if (!m_hasPlayer)
        {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stateChanged = stateChanged;
            m_songChanged = songChanged;
        }
        if (m_watcher == nullptr)
        {
            m_watcher = ZellMakeOwned<ZellThread>(&WatchRoutine, this, nullptr);
        }
    }

    void StopObservingNotifications() override
    {
        m_watcher.reset();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stateChanged = nullptr;
        m_songChanged = nullptr;
    }

private:
    static ZellEngine* Engine() { return ZellEngine::GetZellEngine(); }

    static void WatchRoutine(void* player, void*)
    {
        static_cast<MusicFolderPlayer*>(player)->Watch();
    }

    /// Moves on when the song playing has ended.
    void Watch()
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            SongVoice* voice = Voice();
            if (m_state != PLAYING || (voice != nullptr && Engine()->IsPlaying(voice->emitter)))
            {
                return;
            }
            if (m_repeat == REPEAT_ONE)
            {
                StartLocked(0, changes);
            }
            else
            {
                StepLocked(1, changes);
            }
        }
        Tell(changes);
    }

    [[nodiscard]] std::vector<std::size_t> AllSongs() const
    {
        std::vector<std::size_t> songs(m_library.songs.size());
        std::iota(songs.begin(), songs.end(), std::size_t{0});
        return songs;
    }

    void Queue(const std::vector<std::size_t>& songs)
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_hasPlayer)
            {
                return;
            }
            QueueLocked(songs, changes);
            if (m_state == PLAYING)
            {
                StartLocked(0, changes);
            }
            else
            {
                SilenceLocked();
                SetStateLocked(STOPPED, changes);
            }
        }
        Tell(changes);
    }

    void QueueLocked(const std::vector<std::size_t>& songs, Changes& changes)
    {
        m_queue = songs;
        m_position = 0;
        OrderLocked();
        changes.song = true;
    }

    /// The playing order: the queue's, or shuffled (the same way for the same queue).
    void OrderLocked()
    {
        m_order.resize(m_queue.size());
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
        if (m_shuffle > SHUFFLE_OFF)
        {
            std::minstd_rand draw(static_cast<std::minstd_rand::result_type>(m_queue.size()));
            std::shuffle(m_order.begin(), m_order.end(), draw);
        }
        m_position = std::min(m_position, m_order.empty() ? 0 : m_order.size() - 1);
    }

    void Skip(int step)
    {
        Changes changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
            {
                return;
            }
            if (m_state == PLAYING)
            {
                StepLocked(step, changes);
            }
            else
            {
                MoveLocked(step, changes);
            }
        }
        Tell(changes);
    }

    /// Moves by step through the order; at either end it wraps with repeat all and stays
    /// otherwise. False when it stayed.
    bool MoveLocked(int step, Changes& changes)
    {
        const std::size_t count = m_order.size();
        std::size_t next = m_position;
        if (step > 0)
        {
            next = m_position + 1 < count ? m_position + 1 : (m_repeat == REPEAT_ALL ? 0 : count);
        }
        else
        {
            next = m_position > 0 ? m_position - 1 : (m_repeat == REPEAT_ALL ? count - 1 : 0);
        }
        if (next >= count)
        {
            return false;
        }
        changes.song = changes.song || next != m_position;
        m_position = next;
        return true;
    }

    /// Plays the song step away; past the end of the queue the player stops.
    void StepLocked(int step, Changes& changes)
    {
        if (MoveLocked(step, changes) || step < 0)
        {
            StartLocked(step, changes);
            return;
        }
        SilenceLocked();
        SetStateLocked(STOPPED, changes);
    }

    /// Starts the song at the position; a song that will not play is passed over in the
    /// direction of step (forwards for 0), and when none plays the player stops.
    void StartLocked(int step, Changes& changes)
    {
        SilenceLocked();
        for (std::size_t tried = 0; tried < m_order.size(); ++tried)
        {
            if (StartSongLocked())
            {
                SetStateLocked(PLAYING, changes);
                return;
            }
            if (!MoveLocked(step < 0 ? -1 : 1, changes))
            {
                break;
            }
        }
        SetStateLocked(STOPPED, changes);
    }

    [[nodiscard]] bool StartSongLocked()
    {
        const MusicFolderSong* song = SongLocked();
        ZellEngine* engine = Engine();
        if (song == nullptr || engine == nullptr)
        {
            return false;
        }
        const std::size_t index = m_queue[m_order[m_position]];
        SongVoice& voice = m_voices[index];
        if (voice.data.GetId() == -1)
        {
            voice.data = ZellUtils::LoadDataSourceFromFileEx(song->path.c_str(), song->decoderType,
                                                             ZELL_SOURCE_STREAM, 0);
            if (voice.data.GetId() == -1)
            {
                logError("music", song->path.c_str(), "cannot be decoded, passed over");
                m_voices.erase(index);
                return false;
            }
        }
        if (voice.emitter.GetId() == -1)
        {
            voice.emitter = engine->CreateEmitter(voice.data, 0, nullptr);
            if (voice.emitter.GetId() == -1)
            {
                return false;
            }
        }
        engine->Play(voice.emitter, false, 0.0f);
        m_playing = index;
        return true;
    }

    /// Stops the voice that plays, if any.
    void SilenceLocked()
    {
        if (SongVoice* voice = Voice(); voice != nullptr && Engine() != nullptr)
        {
            Engine()->Stop(voice->emitter, 0.0f);
        }
        m_playing = NONE;
    }

    [[nodiscard]] SongVoice* Voice()
    {
        const auto found = m_playing == NONE ? m_voices.end() : m_voices.find(m_playing);
        return found != m_voices.end() ? &found->second : nullptr;
    }

    [[nodiscard]] const MusicFolderSong* SongLocked() const
    {
        if (m_position >= m_order.size())
        {
            return nullptr;
        }
        return &m_library.songs[m_queue[m_order[m_position]]];
    }

    void SetStateLocked(int state, Changes& changes)
    {
        changes.state = changes.state || state != m_state;
        m_state = state;
    }

    void Tell(const Changes& changes)
    {
        void (*stateChanged)(int) = nullptr;
        void (*songChanged)() = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stateChanged = m_stateChanged;
            songChanged = m_songChanged;
        }
        if (changes.state && stateChanged != nullptr)
        {
            // The player's notification carries no state: the receiver asks for it.
            stateChanged(-1);
        }
        if (changes.song && songChanged != nullptr)
        {
            songChanged();
        }
    }

    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    MusicFolderLibrary m_library;
    bool m_hasPlayer = false;
    std::mutex m_mutex;
    std::vector<std::size_t> m_queue;
    std::vector<std::size_t> m_order;
    std::size_t m_position = 0;
    std::map<std::size_t, SongVoice> m_voices;
    std::size_t m_playing = NONE;
    int m_state = STOPPED;
    int m_shuffle = 0;
    int m_repeat = 0;
    void (*m_stateChanged)(int) = nullptr;
    void (*m_songChanged)() = nullptr;
    ZellPtr<ZellThread> m_watcher;
};

}  // namespace

void SetPlatformMusicFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(s_folderGuard);
    s_folder = folder != nullptr ? folder : "";
}

ZellMusicPlayerBackend* CreatePlatformMusicPlayerBackend()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(s_folderGuard);
        folder = s_folder;
    }
    if (folder.empty())
    {
        const char* fromEnvironment = std::getenv("XDG_MUSIC_DIR");
        folder = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    return ZellNew<MusicFolderPlayer>(folder);
}

}  // namespace zell
