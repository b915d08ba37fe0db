// The game thread only queues commands and reads answers the command thread left behind, so no
// call waits for the music player. Flags crossing threads are atomics; the queue and the
// playlist array each have their lock. The query thread stores into the array under the
// collections lock, and commands wait while it runs, so a library change or a suspension that
// asks for its result to be dropped is always seen by it or carried out after it.
#include "ZelliPodController.h"

#include "zell/ZellThread.h"
#include "zell/ZellTime.h"

namespace zell
{

std::atomic<ZelliPodController*> s_iPodControllerInstance{nullptr};

namespace
{

constexpr double POLL_PERIOD_SEC = 1.0;
constexpr int PENDING = -2;
constexpr int NO_PLAYER = -1;
constexpr int LAST_MODE = 3;

bool IsNotification(ZellIpodControllerCommandType type)
{
    return type == IPOD_COMMAND_SONG_CHANGED || type == IPOD_COMMAND_STATE_CHANGED ||
           type == IPOD_COMMAND_LIBRARY_CHANGED || type == IPOD_COMMAND_POLL;
}

}  // namespace

// ---- Life cycle ----

ZelliPodController* ZelliPodController::GetiPodController()
{
    if (ZelliPodController* controller = s_iPodControllerInstance.load())
    {
        return controller;
    }
    ZellPtr<ZellMusicPlayerBackend> player(CreatePlatformMusicPlayerBackend());
    ZelliPodController* controller = CreateiPodController(player.get(), true);
    if (controller != nullptr)
    {
        (void)player.release();  // the controller's now
    }
    return controller;
}

ZelliPodController* ZelliPodController::CreateiPodController(ZellMusicPlayerBackend* player,
                                                             bool commandThread)
{
    if (player == nullptr || !player->HasPlayer() || s_iPodControllerInstance.load() != nullptr)
    {
        return nullptr;
    }
    return ZellNew<ZelliPodController>(player, commandThread);
}

ZelliPodController::ZelliPodController(ZellMusicPlayerBackend* player, bool commandThread)
    : m_commandThreadEnabled(commandThread), m_player(player)
{
    s_iPodControllerInstance.store(this);
}

ZelliPodController::~ZelliPodController()
{
    m_commandThread.reset();
    m_player->StopObservingNotifications();
    Suspend();
    // The query thread uses the player and the array: it ends before either goes.
    m_query.Stop();
    {
        MutexLock lock(m_collectionsLock);
        ForgetPlaylistsLocked();
    }
    m_player.reset();
    s_iPodControllerInstance.store(nullptr);
}

void ZelliPodController::Init(void (*stateChanged)(int), void (*songChanged)(),
                              void (*libraryChanged)())
{
    if (!m_player->HasPlayer() || m_commandThread != nullptr)
    {
        return;
    }
    // Stored before the thread that reads them starts.
    m_stateChanged = stateChanged;
    m_songChanged = songChanged;
    m_libraryChanged = libraryChanged;
    if (m_commandThreadEnabled)
    {
        m_commandThread = ZellMakeOwned<ZellThread>(&ThreadRoutine, this, nullptr);
    }
    m_player->ObserveNotifications(&_StateChangedHandler, &_SongChangedHandler,
                                   &_LibraryChangedHandler);
}

// ---- Commands ----

void ZelliPodController::Play()
{
    (void)QueueCommand(IPOD_COMMAND_PLAY, 0, false);
}

void ZelliPodController::Pause()
{
    (void)QueueCommand(IPOD_COMMAND_PAUSE, 0, false);
}

void ZelliPodController::Stop()
{
    (void)QueueCommand(IPOD_COMMAND_STOP, 0, false);
}

void ZelliPodController::Next()
{
    (void)QueueCommand(IPOD_COMMAND_NEXT, 0, false);
}

void ZelliPodController::Previous()
{
    (void)QueueCommand(IPOD_COMMAND_PREVIOUS, 0, false);
}

void ZelliPodController::SetShuffleMode(int mode)
{
    (void)QueueCommand(IPOD_COMMAND_SHUFFLE_MODE, mode, false);
}

void ZelliPodController::SetRepeatMode(int mode)
{
    (void)QueueCommand(IPOD_COMMAND_REPEAT_MODE, mode, false);
}

void ZelliPodController::SetPlaylist(int index)
{
    (void)QueueCommand(IPOD_COMMAND_PLAYLIST, index, false);
}

// ---- Answers ----

int ZelliPodController::GetPlaybackStateAsync()
{
    if (m_stateAnswerReady.exchange(false))
    {
        return m_stateAnswer.load();
    }
    // Marked pending only when the request is queued: a refused one would never be answered.
    if (!m_stateRequestPending.load() && QueueCommand(IPOD_COMMAND_PLAYBACK_STATE, 0, false))
    {
        m_stateRequestPending.store(true);
    }
    return PENDING;
}

int ZelliPodController::GetPlaylistCount()
{
    if (m_queryPending.load() || ZelliPodAsyncQuery::m_isRunning.load())
    {
        return PENDING;
    }
    MutexLock lock(m_collectionsLock);
    if (m_playlists == nullptr)
    {
        m_queryPending.store(true);
        if (!QueueCommand(IPOD_COMMAND_PLAYLISTS_QUERY, 0, false))
        {
            m_queryPending.store(false);
        }
        return PENDING;
    }
    const auto count = static_cast<int>(m_playlists->size());
    if (count == 0)
    {
        ForgetPlaylistsLocked();
    }
    return count;
}

ZellString ZelliPodController::GetPlaylistName(int index)
{
    if (m_queryPending.load() || ZelliPodAsyncQuery::m_isRunning.load())
    {
        return {};
    }
    MutexLock lock(m_collectionsLock);
    if (m_playlists == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= m_playlists->size())
    {
        return {};
    }
    return (*m_playlists)[static_cast<std::size_t>(index)].name;
}

ZellString ZelliPodController::GetNowPlayingItemTitle()
{
    return m_player->GetNowPlayingItemTitle();
}

void ZelliPodController::ForgetPlaylistsLocked()
{
    m_playlists.reset();
}

// ---- Suspension ----

void ZelliPodController::Suspend()
{
    {
        MutexLock lock(m_queueLock);
        m_suspended.store(true);
        m_queue.clear();
    }
    if (ZelliPodAsyncQuery::m_isRunning.load())
    {
        ZelliPodAsyncQuery::m_dropResult.store(true);
    }
    {
        MutexLock lock(m_collectionsLock);
        ForgetPlaylistsLocked();
    }
    m_stateAnswerReady.store(false);
    // Their commands were just dropped: the next question asks again instead of waiting for ever.
    m_stateRequestPending.store(false);
    m_queryPending.store(false);
}

void ZelliPodController::Resume()
{
    m_suspended.store(false);
    (void)QueueCommand(IPOD_COMMAND_SONG_CHANGED, 0, true);
    (void)QueueCommand(IPOD_COMMAND_STATE_CHANGED, 0, true);
}

// ---- Queue ----

bool ZelliPodController::QueueCommand(ZellIpodControllerCommandType type, int value, bool atFront)
{
    MutexLock lock(m_queueLock);
    if (m_suspended.load())
    {
        return false;
    }
    if (IsNotification(type))
    {
        for (Command& queued : m_queue)
        {
            if (queued.type == type)
            {
                queued.type = IPOD_COMMAND_CANCELLED;
            }
        }
    }
    if (atFront)
    {
        m_queue.push_front(Command{type, value});
    }
    else
    {
        m_queue.push_back(Command{type, value});
    }
    return true;
}

void ZelliPodController::ThreadRoutine(void* controller, void*)
{
    static_cast<ZelliPodController*>(controller)->ProcessQueue();
}

void ZelliPodController::ProcessQueue()
{
    if (ZelliPodAsyncQuery::m_isRunning.load())
    {
        return;
    }
    if (m_pollingOn.load())
    {
        const double now = _GetTime();
        if (now >= m_nextPollTimeSec)
        {
            (void)QueueCommand(IPOD_COMMAND_POLL, 0, false);
            m_nextPollTimeSec = now + POLL_PERIOD_SEC;
        }
    }
    Command command{IPOD_COMMAND_CANCELLED, 0};
    {
        MutexLock lock(m_queueLock);
        if (m_queue.empty())
        {
            return;
        }
        command = m_queue.front();
        m_queue.pop_front();
    }
    Execute(command);
}

int ZelliPodController::PlaybackState()
{
    return m_player->HasPlayer() ? m_player->GetPlaybackState() : NO_PLAYER;
}

void ZelliPodController::Execute(const Command& command)
{
    const bool player = m_player->HasPlayer();
    const bool validMode = command.value >= 0 && command.value <= LAST_MODE;
    switch (command.type)
    {
        case IPOD_COMMAND_CANCELLED:
            break;
        case IPOD_COMMAND_PLAY:
            if (player)
            {
                m_player->Play();
            }
            break;
        case IPOD_COMMAND_PAUSE:
            if (player)
            {
                m_player->Pause();
            }
            break;
        case IPOD_COMMAND_STOP:
            if (player)
            {
                m_player->Stop();
            }
            break;
        case IPOD_COMMAND_NEXT:
            if (player)
            {
                m_player->SkipToNextItem();
            }
            break;
        case IPOD_COMMAND_PREVIOUS:
            if (player)
            {
                m_player->SkipToPreviousItem();
            }
            break;
        case IPOD_COMMAND_SHUFFLE_MODE:
            if (player && validMode)
            {
                m_player->SetShuffleMode(command.value);
            }
            break;
        case IPOD_COMMAND_REPEAT_MODE:
            if (player && validMode)
            {
                m_player->SetRepeatMode(command.value);
            }
            break;
        case IPOD_COMMAND_PLAYLIST:
            _SetPlaylist(command.value);
            break;
        case IPOD_COMMAND_PLAYBACK_STATE:
            m_stateAnswer.store(PlaybackState());
            m_stateAnswerReady.store(true);
            m_stateRequestPending.store(false);
            break;
        case IPOD_COMMAND_PLAYLISTS_QUERY:
            // A query that cannot start clears the pending mark too: the next count asks again.
            (void)m_query.GetPlaylists({&m_playlists, &m_collectionsLock, m_player.get()});
            m_queryPending.store(false);
            break;
        case IPOD_COMMAND_SONG_CHANGED:
            if (m_songChanged != nullptr)
            {
                m_songChanged();
            }
            break;
        case IPOD_COMMAND_STATE_CHANGED:
            m_stateAnswerReady.store(false);
            if (m_stateChanged != nullptr)
            {
                m_stateChanged(PlaybackState());
            }
            break;
        case IPOD_COMMAND_LIBRARY_CHANGED:
            _ProcessLibraryChanged();
            break;
        case IPOD_COMMAND_POLL:
            _PollIpod();
            break;
    }
}

void ZelliPodController::_SetPlaylist(int index)
{
    if (!m_player->HasPlayer())
    {
        return;
    }
    // Every song needs no playlist array: it is also what a library without playlists plays.
    if (index < 0)
    {
        m_player->QueueAllSongs();
        return;
    }
    MutexLock lock(m_collectionsLock);
    if (m_playlists != nullptr && static_cast<std::size_t>(index) < m_playlists->size())
    {
        m_player->QueuePlaylist((*m_playlists)[static_cast<std::size_t>(index)]);
    }
}

void ZelliPodController::_ProcessLibraryChanged()
{
    {
        MutexLock lock(m_collectionsLock);
        ForgetPlaylistsLocked();
    }
    m_player->StopObservingNotifications();
    if (m_libraryChanged != nullptr)
    {
        m_libraryChanged();
    }
    m_pollingOn.store(true);
}

void ZelliPodController::_PollIpod()
{
    if (m_stateChanged != nullptr)
    {
        const int state = PlaybackState();
        if (state != m_lastPolledState)
        {
            m_stateAnswerReady.store(false);
            m_lastPolledState = state;
            m_stateChanged(state);
        }
    }
    if (m_songChanged == nullptr)
    {
        return;
    }
    ZellNowPlayingItem item;
    if (!m_player->GetNowPlayingItem(item))
    {
        if (m_hasRetainedItem)
        {
            m_hasRetainedItem = false;
            m_songChanged();
        }
        return;
    }
    const bool changed =
        !m_hasRetainedItem || (item.hasPersistentId && m_retainedItem.hasPersistentId &&
                               item.persistentId != m_retainedItem.persistentId);
    if (changed)
    {
        m_hasRetainedItem = true;
        m_retainedItem = item;
        m_songChanged();
    }
}

// ---- Notifications ----
// A notification arriving after the controller has ended finds no instance and is ignored,
// rather than bringing a new controller up from the platform's thread.

void ZelliPodController::_StateChangedHandler(int)
{
    if (ZelliPodController* controller = s_iPodControllerInstance.load())
    {
        (void)controller->QueueCommand(IPOD_COMMAND_STATE_CHANGED, 0, true);
    }
}

void ZelliPodController::_SongChangedHandler()
{
    if (ZelliPodController* controller = s_iPodControllerInstance.load())
    {
        (void)controller->QueueCommand(IPOD_COMMAND_SONG_CHANGED, 0, true);
    }
}

void ZelliPodController::_LibraryChangedHandler()
{
    ZelliPodAsyncQuery::m_dropResult.store(true);
    if (ZelliPodController* controller = s_iPodControllerInstance.load())
    {
        (void)controller->QueueCommand(IPOD_COMMAND_LIBRARY_CHANGED, 0, true);
    }
}

}  // namespace zell
