#pragma once

#include "zell/ZellMusicPlayerBackend.h"

namespace zell
{
class ZelliPodController;
}

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace zell_test
{

/// A device music player and library scripted by the test: its playback state, playlists and
/// now-playing item, the notifications it sends while observed, and queries that wait until
/// the test lets them answer. Play, pause and stop change the state and notify a change like a
/// device's player. Every call is noted in order ("play", "shuffle 2", "playlist Road", "all
/// songs"...). Thread-safe.
class FakeMusicPlayer final : public zell::ZellMusicPlayerBackend
{
public:
    bool HasPlayer() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void SkipToNextItem() override;
    void SkipToPreviousItem() override;
    void SetShuffleMode(int mode) override;
    void SetRepeatMode(int mode) override;
    void QueueAllSongs() override;
    void QueuePlaylist(const zell::ZellPlaylist& playlist) override;
    int GetPlaybackState() override;
    bool GetNowPlayingItem(zell::ZellNowPlayingItem& item) override;
    zell::ZellString GetNowPlayingItemTitle() override;
    bool QueryPlaylists(zell::ZellVector<zell::ZellPlaylist>& playlists,
                        const std::atomic<bool>& stop) override;
    void ObserveNotifications(void (*stateChanged)(int), void (*songChanged)(),
                              void (*libraryChanged)()) override;
    void StopObservingNotifications() override;

    // ---- Script ----

    /// The calls so far, and forgets them.
    std::vector<std::string> TakeCalls();
    void SetPlaylists(std::vector<std::string> names);
    /// Changes the state without a notification (as an unobserved player does).
    void SetState(int state);
    /// The now-playing item; an empty title with id -1 is no item.
    void SetNowPlaying(const std::string& title, long long persistentId);
    /// Queries wait until AnswerQueries (or until they are told to stop).
    void HoldQueries();
    void AnswerQueries();
    /// Blocks until a held query is waiting; false after 10 s.
    bool WaitForHeldQuery();
    /// Queries run so far, and how many gave up because they were told to stop.
    int QueriesRun();
    int QueriesStopped();
    bool IsObserved();

    /// The player's own notifications; each reaches the controller only while observed.
    void NotifyStateChanged();
    void NotifySongChanged();
    void NotifyLibraryChanged();

private:
    void Note(std::string call);
    /// Sets the state and notifies when it changed.
    void ChangeState(int state);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_playlists;
    int m_state = 0;
    std::string m_title;
    long long m_persistentId = -1;
    bool m_holdQueries = false;
    int m_queriesRun = 0;
    int m_queriesStopped = 0;
    int m_queriesWaiting = 0;
    void (*m_stateChanged)(int) = nullptr;
    void (*m_songChanged)() = nullptr;
    void (*m_libraryChanged)() = nullptr;
};

/// A device music controller over a FakeMusicPlayer, made before the engine starts so that the
/// device facade takes it over (and ends it with the engine). It has no command thread: the test
/// runs its passes.
struct ScriptedDeviceMusic
{
    ScriptedDeviceMusic();
    /// Runs count passes of the command thread.
    void Passes(int count) const;

    /// Owned by the controller.
    FakeMusicPlayer* player;
    /// Owned by the engine once it has started.
    zell::ZelliPodController* controller;
};

}  // namespace zell_test
