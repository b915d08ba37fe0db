// This platform has no music player of its own: the backend answers as a device without one,
// so the engine makes no device music controller and the game hears "no player".
#include "zell/ZellMusicPlayerBackend.h"

namespace zell
{
namespace
{

class NullMusicPlayerBackend final : public ZellMusicPlayerBackend
{
public:
    bool HasPlayer() override { return false; }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void SkipToNextItem() override {}
    void SkipToPreviousItem() override {}
    void SetShuffleMode(int) override {}
    void SetRepeatMode(int) override {}
    void QueueAllSongs() override {}
    void QueuePlaylist(const ZellPlaylist&) override {}
    int GetPlaybackState() override { return -1; }
    bool GetNowPlayingItem(ZellNowPlayingItem&) override { return false; }
    ZellString GetNowPlayingItemTitle() override { return {}; }
    bool QueryPlaylists(ZellVector<ZellPlaylist>&, const std::atomic<bool>&) override
    {
        return false;
    }
    void ObserveNotifications(void (*)(int), void (*)(), void (*)()) override {}
    void StopObservingNotifications() override {}
};

}  // namespace

ZellMusicPlayerBackend* CreatePlatformMusicPlayerBackend()
{
    return ZellNew<NullMusicPlayerBackend>();
}

}  // namespace zell
