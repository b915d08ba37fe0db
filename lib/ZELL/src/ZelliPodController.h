#pragma once

#include "ZelliPodAsyncQuery.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"
#include "zell/ZellMusicPlayerBackend.h"

#include <atomic>
#include <list>

namespace zell
{

class ZellThread;

/// What the command thread carries out; the values are the queue's own.
enum ZellIpodControllerCommandType
{
    IPOD_COMMAND_CANCELLED = 0,
    IPOD_COMMAND_PLAY = 1,
    IPOD_COMMAND_PAUSE = 2,
    IPOD_COMMAND_STOP = 3,
    IPOD_COMMAND_NEXT = 4,
    IPOD_COMMAND_PREVIOUS = 5,
    IPOD_COMMAND_SHUFFLE_MODE = 6,
    IPOD_COMMAND_REPEAT_MODE = 7,
    IPOD_COMMAND_PLAYLIST = 8,
    IPOD_COMMAND_PLAYBACK_STATE = 13,
    IPOD_COMMAND_PLAYLISTS_QUERY = 14,
    IPOD_COMMAND_SONG_CHANGED = 18,
    IPOD_COMMAND_STATE_CHANGED = 19,
    IPOD_COMMAND_LIBRARY_CHANGED = 20,
    IPOD_COMMAND_POLL = 21
};

/// Drives the device's music player without ever making the game wait: commands are queued and
/// carried out one per 33 ms pass by a command thread; the playback state and the playlists are
/// asked for asynchronously and answered on a later call; the player's changes come through its
/// notifications and, after a library change, through polling once a second. Game-thread calls
/// return at once; the callbacks run on the command thread.
class ZelliPodController
{
public:
    /// The single controller, made over the platform's player on first use; null where the
    /// platform has no music player (or out of memory).
    [[nodiscard]] static ZelliPodController* GetiPodController();
    /// Makes the single controller over player (owned from now on; ZellDelete). Without a
    /// command thread nothing runs the queue but calls of ProcessQueue. Null when a controller
    /// exists, without a player, or out of memory.
    [[nodiscard]] static ZelliPodController* CreateiPodController(ZellMusicPlayerBackend* player,
                                                                  bool commandThread);

    /// Use CreateiPodController; becomes the single controller.
    ZelliPodController(ZellMusicPlayerBackend* player, bool commandThread);
    /// Stops the command thread and the notifications, drops the queue, joins a running query.
    ~ZelliPodController();
    ZelliPodController(const ZelliPodController&) = delete;
    ZelliPodController& operator=(const ZelliPodController&) = delete;

    /// Starts the command thread and the player's notifications; stateChanged receives the
    /// player's playback state. Nothing without a player.
    void Init(void (*stateChanged)(int), void (*songChanged)(), void (*libraryChanged)());

    // ---- Commands (queued at the back) ----

    void Play();
    void Pause();
    void Stop();
    void Next();
    void Previous();
    /// Modes outside 0 to 3 send nothing.
    void SetShuffleMode(int mode);
    void SetRepeatMode(int mode);
    /// -1 queues every song of the library; an index not below the playlist count does nothing.
    void SetPlaylist(int index);

    // ---- Answers ----

    /// The player's playback state fetched by the last request, once; -2 while one is pending
    /// (a new one is requested when none is).
    [[nodiscard]] int GetPlaybackStateAsync();
    /// The number of playlists; -2 while a query is pending or runs (one is started when there
    /// is no result). A result of 0 playlists is answered once and then queried again.
    [[nodiscard]] int GetPlaylistCount();
    /// The playlist's name; empty while a query runs or for an index outside the playlists.
    [[nodiscard]] ZellString GetPlaylistName(int index);
    /// The now-playing title, asked on the caller's thread; empty without one.
    [[nodiscard]] ZellString GetNowPlayingItemTitle();

    // ---- Suspension ----

    /// Drops the queue, the playlists and the pending answers, discards a running query and
    /// refuses commands until Resume.
    void Suspend();
    /// Accepts commands again; the state-changed and then the now-playing callbacks are called
    /// before anything else.
    void Resume();

    // ---- Queue ----

    /// Queues a command; a newer song, state, library or poll command cancels the queued ones
    /// of its type. False (dropped) while suspended or out of memory. Any thread.
    [[nodiscard]] bool QueueCommand(ZellIpodControllerCommandType type, int value, bool atFront);
    /// One pass of the command thread: waits while a query runs, queues a poll when one is due,
    /// then carries out the first queued command.
    void ProcessQueue();
    /// The command thread's callback; controller is the controller.
    static void ThreadRoutine(void* controller, void* unused);

    /// The player's notifications: queue the state, song and library commands at the front.
    static void _StateChangedHandler(int state);
    static void _SongChangedHandler();
    static void _LibraryChangedHandler();

private:
    struct Command
    {
        ZellIpodControllerCommandType type;
        int value;
    };

    void Execute(const Command& command);
    void _SetPlaylist(int index);
    void _ProcessLibraryChanged();
    void _PollIpod();
    /// The player's playback state, -1 without a player.
    [[nodiscard]] int PlaybackState();
    /// Releases the playlist array; the caller holds the collections lock.
    void ForgetPlaylistsLocked();

    void (*m_stateChanged)(int) = nullptr;
    void (*m_songChanged)() = nullptr;
    void (*m_libraryChanged)() = nullptr;
    ZelliPodAsyncQuery m_query;
    std::atomic<bool> m_stateAnswerReady{false};
    std::atomic<bool> m_stateRequestPending{false};
    std::atomic<bool> m_queryPending{false};
    std::atomic<bool> m_pollingOn{false};
    std::atomic<bool> m_suspended{false};
    /// Engine clock seconds; command thread only.
    double m_nextPollTimeSec = 0.0;
    /// Command thread only.
    int m_lastPolledState = -1;
    /// The item the last poll saw; command thread only.
    bool m_hasRetainedItem = false;
    ZellNowPlayingItem m_retainedItem;
    std::list<Command, ZellAllocator<Command>> m_queue;
    Mutex m_queueLock;
    Mutex m_collectionsLock;
    ZellPtr<ZellThread> m_commandThread;
    bool m_commandThreadEnabled;
    /// Guarded by the collections lock; null until a query stored its result.
    ZellPtr<ZellVector<ZellPlaylist>> m_playlists;
    std::atomic<int> m_stateAnswer{3};
    ZellPtr<ZellMusicPlayerBackend> m_player;
};

/// The single controller, null while none exists; read by the notification handlers.
extern std::atomic<ZelliPodController*> s_iPodControllerInstance;

}  // namespace zell
