#pragma once

#include "zell/ZellEngine.h"

#include <cstdint>
#include <string>

namespace zell
{

/// The engine as the game's device sees it: the audio session with its interruptions,
/// suspension of the output while the application is in the background, muting of the
/// interruptable group while the device's own music plays, and the device music commands.
/// Without a device music controller the commands do nothing and the queries answer their
/// defaults. Game thread, except where noted.
class ZellIphone : public ZellEngine
{
public:
    /// The single engine with the device's internal object, created on first use; null when
    /// out of memory. Use DestroyZellEngine to end it.
    [[nodiscard]] static ZellIphone* GetZellEngine();

    /// The application leaves the foreground: the output fades out (counted like SuspendEngine).
    void ApplicationWillResignActive();
    /// The application is back: undoes one ApplicationWillResignActive.
    void ApplicationDidBecomeActive();
    /// The groups muted while the device's music plays.
    void SetInterruptableGroup(std::uint32_t groupMask);
    void SetiPodLibraryChangedCallback(void (*callback)());
    void SetiPodPlayerNowPlayingChangedCallback(void (*callback)());
    /// Called from the device music controller's thread with the mapped player state.
    void SetiPodPlayerStateChangedCallback(void (*callback)(int));

    // ---- Device music ----

    /// Whether a device music controller exists (the platform has a music player).
    [[nodiscard]] bool HasiPodController();

    void iPod_Play();
    void iPod_Pause();
    void iPod_Stop();
    void iPod_Next();
    void iPod_Previous();
    void iPod_SetRepeat(int mode);
    void iPod_SetShuffle(int mode);
    void iPod_SetPlaylist(int playlist);
    /// -2 while pending; 0 without a controller.
    [[nodiscard]] int iPod_GetPlaylistCount();
    /// Empty without a controller.
    [[nodiscard]] std::string iPod_GetPlaylistName(int playlist);
    [[nodiscard]] std::string iPod_GetNowPlayingItemTitle();
    /// 0 playing, 1 paused, 2 stopped, 3 other, -2 pending, -1 without a controller.
    [[nodiscard]] int iPod_GetPlaybackStateAsync();
};

}  // namespace zell
