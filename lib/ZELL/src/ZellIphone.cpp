#include "zell/ZellIphone.h"

#include "ZellIphoneInternal.h"
#include "ZelliPodController.h"

namespace zell
{
namespace
{

// The device internal object, or null when there is none.
ZellIphoneInternal* Device()
{
    return dynamic_cast<ZellIphoneInternal*>(ZellEngine::m_internal);
}

// The device music controller, or null when there is none.
ZelliPodController* Controller()
{
    ZellIphoneInternal* device = Device();
    return device != nullptr ? device->GetiPodController() : nullptr;
}

template <typename... Args>
void Forward(void (ZelliPodController::*command)(Args...), Args... args)
{
    if (ZelliPodController* controller = Controller())
    {
        (controller->*command)(args...);
    }
}

// The operation's answer on the controller under the engine guard; fallback without one.
template <typename Result, typename Operation>
Result UnderEngineGuard(Result fallback, Operation operation)
{
    ZellIphoneInternal* device = Device();
    ZelliPodController* controller = Controller();
    if (controller == nullptr)
    {
        return fallback;
    }
    MutexLock lock(device->GetEngineGuard());
    return operation(*controller);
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
        device->m_libraryChangedCallback.store(callback);
    }
}

void ZellIphone::SetiPodPlayerNowPlayingChangedCallback(void (*callback)())
{
    if (ZellIphoneInternal* device = Device())
    {
        device->m_nowPlayingChangedCallback.store(callback);
    }
}

void ZellIphone::SetiPodPlayerStateChangedCallback(void (*callback)(int))
{
    if (ZellIphoneInternal* device = Device())
    {
        device->m_stateChangedCallback.store(callback);
    }
}

// ---- Device music ----
// Commands go to the device music controller; without one (no music player on the platform)
// they do nothing and the queries answer "no controller".

bool ZellIphone::HasiPodController()
{
    return Controller() != nullptr;
}

void ZellIphone::iPod_Play()
{
    Forward(&ZelliPodController::Play);
}

void ZellIphone::iPod_Pause()
{
    Forward(&ZelliPodController::Pause);
}

void ZellIphone::iPod_Stop()
{
    Forward(&ZelliPodController::Stop);
}

void ZellIphone::iPod_Next()
{
    Forward(&ZelliPodController::Next);
}

void ZellIphone::iPod_Previous()
{
    Forward(&ZelliPodController::Previous);
}

void ZellIphone::iPod_SetRepeat(int mode)
{
    Forward(&ZelliPodController::SetRepeatMode, mode);
}

void ZellIphone::iPod_SetShuffle(int mode)
{
    Forward(&ZelliPodController::SetShuffleMode, mode);
}

void ZellIphone::iPod_SetPlaylist(int playlist)
{
    UnderEngineGuard(0,
                     [playlist](ZelliPodController& controller)
                     {
                         controller.SetPlaylist(playlist);
                         return 0;
                     });
}

int ZellIphone::iPod_GetPlaylistCount()
{
    return UnderEngineGuard(
        0, [](ZelliPodController& controller) { return controller.GetPlaylistCount(); });
}

std::string ZellIphone::iPod_GetPlaylistName(int playlist)
{
    return UnderEngineGuard(std::string(), [playlist](ZelliPodController& controller)
                            { return std::string(controller.GetPlaylistName(playlist).c_str()); });
}

std::string ZellIphone::iPod_GetNowPlayingItemTitle()
{
    if (ZelliPodController* controller = Controller())
    {
        return std::string(controller->GetNowPlayingItemTitle().c_str());
    }
    return {};
}

int ZellIphone::iPod_GetPlaybackStateAsync()
{
    if (ZelliPodController* controller = Controller())
    {
        return ZellIphoneInternal::MapPlayerState(controller->GetPlaybackStateAsync());
    }
    return -1;
}

}  // namespace zell
