#include "FakeMusicPlayer.h"

#include "ZelliPodController.h"

#include <chrono>
#include <utility>

namespace zell_test
{
namespace
{

constexpr int STATE_STOPPED = 0;
constexpr int STATE_PLAYING = 1;
constexpr int STATE_PAUSED = 2;

}  // namespace

bool FakeMusicPlayer::HasPlayer()
{
    return true;
}

void FakeMusicPlayer::Note(std::string call)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

void FakeMusicPlayer::ChangeState(int state)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == state)
        {
            return;
        }
        m_state = state;
    }
    NotifyStateChanged();
}

void FakeMusicPlayer::Play()
{
    Note("play");
    ChangeState(STATE_PLAYING);
}

void FakeMusicPlayer::Pause()
{
    Note("pause");
    ChangeState(STATE_PAUSED);
}

void FakeMusicPlayer::Stop()
{
    Note("stop");
    ChangeState(STATE_STOPPED);
}

void FakeMusicPlayer::SkipToNextItem()
{
    Note("next");
}

void FakeMusicPlayer::SkipToPreviousItem()
{
    Note("previous");
}

void FakeMusicPlayer::SetShuffleMode(int mode)
{
    Note("shuffle " + std::to_string(mode));
}

void FakeMusicPlayer::SetRepeatMode(int mode)
{
    Note("repeat " + std::to_string(mode));
}

void FakeMusicPlayer::QueueAllSongs()
{
    Note("all songs");
}

void FakeMusicPlayer::QueuePlaylist(const zell::ZellPlaylist& playlist)
{
    Note("playlist " + std::string(playlist.name.c_str()));
}

int FakeMusicPlayer::GetPlaybackState()
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool FakeMusicPlayer::GetNowPlayingItem(zell::ZellNowPlayingItem& item)
{
    std::lock_guard lock(m_mutex);
    if (m_persistentId < 0)
    {
        return false;
    }
    item.hasPersistentId = true;
    item.persistentId = m_persistentId;
    return true;
}

zell::ZellString FakeMusicPlayer::GetNowPlayingItemTitle()
{
    std::lock_guard lock(m_mutex);
    return zell::ZellString(m_title.c_str());
}

bool FakeMusicPlayer::QueryPlaylists(zell::ZellVector<zell::ZellPlaylist>& playlists,
                                     const std::atomic<bool>& stop)
{
    std::unique_lock lock(m_mutex);
    ++m_queriesRun;
    ++m_queriesWaiting;
    m_changed.notify_all();
    while (m_holdQueries && !stop.load())
    {
        m_changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    --m_queriesWaiting;
    if (stop.load())
    {
        ++m_queriesStopped;
        return false;
    }
    for (const std::string& name : m_playlists)
    {
        playlists.push_back(zell::ZellPlaylist{zell::ZellString(name.c_str())});
    }
    return true;
}

void FakeMusicPlayer::ObserveNotifications(void (*stateChanged)(int), void (*songChanged)(),
                                           void (*libraryChanged)())
{
    std::lock_guard lock(m_mutex);
    m_stateChanged = stateChanged;
    m_songChanged = songChanged;
    m_libraryChanged = libraryChanged;
}

void FakeMusicPlayer::StopObservingNotifications()
{
    std::lock_guard lock(m_mutex);
    m_stateChanged = nullptr;
    m_songChanged = nullptr;
    m_libraryChanged = nullptr;
}

std::vector<std::string> FakeMusicPlayer::TakeCalls()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_calls, {});
}

void FakeMusicPlayer::SetPlaylists(std::vector<std::string> names)
{
    std::lock_guard lock(m_mutex);
    m_playlists = std::move(names);
}

void FakeMusicPlayer::SetState(int state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

void FakeMusicPlayer::SetNowPlaying(const std::string& title, long long persistentId)
{
    std::lock_guard lock(m_mutex);
    m_title = title;
    m_persistentId = persistentId;
}

void FakeMusicPlayer::HoldQueries()
{
    std::lock_guard lock(m_mutex);
    m_holdQueries = true;
}

void FakeMusicPlayer::AnswerQueries()
{
    std::lock_guard lock(m_mutex);
    m_holdQueries = false;
    m_changed.notify_all();
}

bool FakeMusicPlayer::WaitForHeldQuery()
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10),
                              [this] { return m_queriesWaiting > 0; });
}

int FakeMusicPlayer::QueriesRun()
{
    std::lock_guard lock(m_mutex);
    return m_queriesRun;
}

int FakeMusicPlayer::QueriesStopped()
{
    std::lock_guard lock(m_mutex);
    return m_queriesStopped;
}

bool FakeMusicPlayer::IsObserved()
{
    std::lock_guard lock(m_mutex);
    return m_stateChanged != nullptr;
}

void FakeMusicPlayer::NotifyStateChanged()
{
    void (*callback)(int) = nullptr;
    {
        std::lock_guard lock(m_mutex);
        callback = m_stateChanged;
    }
    if (callback != nullptr)
    {
        // The platform's notification carries no state; the controller reads it.
        callback(-1);
    }
}

void FakeMusicPlayer::NotifySongChanged()
{
    void (*callback)() = nullptr;
    {
        std::lock_guard lock(m_mutex);
        callback = m_songChanged;
    }
    if (callback != nullptr)
    {
        callback();
    }
}

void FakeMusicPlayer::NotifyLibraryChanged()
{
    void (*callback)() = nullptr;
    {
        std::lock_guard lock(m_mutex);
        callback = m_libraryChanged;
    }
    if (callback != nullptr)
    {
        callback();
    }
}

ScriptedDeviceMusic::ScriptedDeviceMusic()
    : player(zell::ZellNew<FakeMusicPlayer>()),
      controller(zell::ZelliPodController::CreateiPodController(player, false))
{
}

void ScriptedDeviceMusic::Passes(int count) const
{
    for (int pass = 0; pass < count; ++pass)
    {
        controller->ProcessQueue();
    }
}

}  // namespace zell_test
