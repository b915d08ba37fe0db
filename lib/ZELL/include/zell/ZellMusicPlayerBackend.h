#pragma once

#include "zell/ZellMemory.h"

#include <atomic>
#include <cstdint>

namespace zell
{

/// One playlist of the device's music library as a query found it.
struct ZellPlaylist
{
    ZellString name;
};

/// The now-playing item of the device's music player.
struct ZellNowPlayingItem
{
    bool hasPersistentId = false;
    /// The library's 64-bit persistent id of the item.
    std::int64_t persistentId = 0;
};

/// The device's own music player and library as the device music controller drives them.
/// Values are the player's own: playback states 0 stopped, 1 playing, 2 paused, 3 interrupted,
/// 4 seeking forward, 5 seeking backward; shuffle modes 0 default, 1 off, 2 songs, 3 albums;
/// repeat modes 0 default, 1 none, 2 one, 3 all. Player commands come from the controller's
/// command thread, QueryPlaylists from its query thread, GetNowPlayingItemTitle from the game
/// thread: an implementation is safe for calls from several threads.
class ZellMusicPlayerBackend
{
public:
    virtual ~ZellMusicPlayerBackend() = default;

    /// Whether the platform has a music player; without one every command does nothing.
    [[nodiscard]] virtual bool HasPlayer() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SkipToNextItem() = 0;
    virtual void SkipToPreviousItem() = 0;
    /// mode 0 to 3.
    virtual void SetShuffleMode(int mode) = 0;
    /// mode 0 to 3.
    virtual void SetRepeatMode(int mode) = 0;
    /// Makes every song of the library the player's queue.
    virtual void QueueAllSongs() = 0;
    /// Makes the playlist's songs the player's queue.
    virtual void QueuePlaylist(const ZellPlaylist& playlist) = 0;

    /// The player's playback state; -1 without a player.
    [[nodiscard]] virtual int GetPlaybackState() = 0;
    /// The now-playing item into item; false when nothing is playing.
    [[nodiscard]] virtual bool GetNowPlayingItem(ZellNowPlayingItem& item) = 0;
    /// The now-playing item's title as UTF-8; empty when there is no item or no title.
    [[nodiscard]] virtual ZellString GetNowPlayingItemTitle() = 0;
    /// Runs the library's playlists query into playlists (possibly slow: query thread); gives up
    /// early and answers false once stop is set. False when the library answers nothing.
    [[nodiscard]] virtual bool QueryPlaylists(ZellVector<ZellPlaylist>& playlists,
                                              const std::atomic<bool>& stop) = 0;

    /// Starts reporting the player's state changes, now-playing changes and library changes
    /// to the three functions (any thread); a null function is not observed.
    virtual void ObserveNotifications(void (*stateChanged)(int), void (*songChanged)(),
                                      void (*libraryChanged)()) = 0;
    /// Stops every report; after it returns no function given above is called any more.
    virtual void StopObservingNotifications() = 0;
};

/// The folder the platform's music player takes its songs and playlists from, read when the
/// player is made; empty (the default) means the environment's XDG_MUSIC_DIR. Set it before the
/// engine initialises.
void SetPlatformMusicFolder(const char* folder);

/// The music player of the platform the engine was built for: here a player of the music
/// folder's songs through the engine's own decoders. Without a folder, or when it holds no song,
/// its HasPlayer answers false. The caller owns it (ZellDelete); null when out of memory.
[[nodiscard]] ZellMusicPlayerBackend* CreatePlatformMusicPlayerBackend();

}  // namespace zell
