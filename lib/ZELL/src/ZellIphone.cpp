#include "zell/ZellIphone.h"

#include "ZellIphoneInternal.h"

namespace zell
{
namespace
{

// The device internal object, or null when there is none.
ZellIphoneInternal* Device()
{
    return dynamic_cast<ZellIphoneInternal*>(ZellEngine::m_internal);
}

}  // namespace

ZellIphone* ZellIphone::GetZellEngine()
{
    if (s_zellEngine == nullptr)
    {
        auto* engine = ZellNew<ZellIphone>();
        if (engine == nullptr)
        {
            return nullptr;
        }
        m_internal = ZellIphoneInternal::GetZellEngineInternal();
        s_zellEngine = engine;
    }
    return dynamic_cast<ZellIphone*>(s_zellEngine);
}

void ZellIphone::ApplicationWillResignActive()
{
    SuspendEngine();
}

void ZellIphone::ApplicationDidBecomeActive()
{
    ResumeEngine();
}

void ZellIphone::SetInterruptableGroup(std::uint32_t groupMask)
{
    if (ZellIphoneInternal* device = Device())
    {
        device->SetInterruptableGroup(groupMask);
    }
}

void ZellIphone::SetiPodLibraryChangedCallback(void (*callback)())
{
    if (ZellIphoneInternal* device = Device())
    {
        device->m_libraryChangedCallback = callback;
    }
}

void ZellIphone::SetiPodPlayerNowPlayingChangedCallback(void (*callback)())
{
    if (ZellIphoneInternal* device = Device())
    {
        device->m_nowPlayingChangedCallback = callback;
    }
}

void ZellIphone::SetiPodPlayerStateChangedCallback(void (*callback)(int))
{
    if (ZellIphoneInternal* device = Device())
    {
        device->m_stateChangedCallback = callback;
    }
}

// ---- Device music ----
// This platform has no device music library: the commands do nothing and the queries answer
// what they answer without a controller.

void ZellIphone::iPod_Play() {}
void ZellIphone::iPod_Pause() {}
void ZellIphone::iPod_Stop() {}
void ZellIphone::iPod_Next() {}
void ZellIphone::iPod_Previous() {}
void ZellIphone::iPod_SetRepeat(int) {}
void ZellIphone::iPod_SetShuffle(int) {}
void ZellIphone::iPod_SetPlaylist(int) {}

int ZellIphone::iPod_GetPlaylistCount()
{
    return 0;
}

std::string ZellIphone::iPod_GetPlaylistName(int)
{
    return {};
}

std::string ZellIphone::iPod_GetNowPlayingItemTitle()
{
    return {};
}

int ZellIphone::iPod_GetPlaybackStateAsync()
{
    return -1;
}

}  // namespace zell
