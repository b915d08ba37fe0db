// Interruptions: the platform reports a beginning and an end on its own thread. The beginning
// takes the interruption lock, which keeps the emitter update from running, and turns the
// session and the driver off; the end only marks the interruption over, and the emitter update,
// finding the lock still taken, counts three half-second checks before it ends the interruption
// itself, so the sound returns 1 to 1.5 s after the platform's end. The lock is a flag, not a
// mutex, since it is taken and given back on different threads; the interruption's ownership of
// it is kept under the engine guard so that it is given back exactly once.
#include "ZellIphoneInternal.h"

#include "ZelliPodController.h"
#include "zell/DriverInterface.h"
#include "zell/EmitterObj.h"

#include <thread>

namespace zell
{
namespace
{

constexpr float DEVICE_MUSIC_FADE_SEC = 0.5f;
constexpr float REACTIVATION_CHECK_SEC = 0.5f;
constexpr int REACTIVATION_CHECKS = 2;
constexpr float MAX_STEP_SEC = 0.1f;
// Long enough for every fade of a voice to complete.
constexpr float COMPLETE_FADES_SEC = 100.0f;
constexpr float MASTER_FADE_IN_SEC = 0.5f;

// The device internal object for the controller's callbacks, or null once it has gone.
ZellIphoneInternal* TheDevice()
{
    return dynamic_cast<ZellIphoneInternal*>(ZellEngineInternal::s_zellEngineInternal);
}

}  // namespace

ZellIphoneInternal::ZellIphoneInternal()
{
    m_savedGains.fill(1.0f);
    MutexLock lock(m_engineGuard);
    SetSessionActiveLocked(true);
}

ZellIphoneInternal::~ZellIphoneInternal()
{
    // Its thread calls back into this object: it ends while the object is whole.
    m_iPodController.reset();
}

ZellEngineInternal* ZellIphoneInternal::GetZellEngineInternal()
{
    if (s_zellEngineInternal == nullptr)
    {
        (void)ZellNew<ZellIphoneInternal>();
    }
    return s_zellEngineInternal;
}

void ZellIphoneInternal::Initialize()
{
    // The single controller is this object's from now on; a second Initialize finds it again.
    if (ZelliPodController* controller = ZelliPodController::GetiPodController();
        controller != m_iPodController.get())
    {
        m_iPodController.reset(controller);
    }
    if (m_iPodController != nullptr)
    {
        m_iPodController->Init(&iPodStateChanged, &iPodSongChanged, &iPodLibraryChanged);
    }
    ZellEngineInternal::Initialize();
}

// ---- Audio session ----

void ZellIphoneInternal::SetSessionActiveLocked(bool active)
{
    if (active && !m_sessionActive)
    {
        ++m_sessionActivations;
    }
    m_sessionActive = active;
}

bool ZellIphoneInternal::IsSessionActive()
{
    MutexLock lock(m_engineGuard);
    return m_sessionActive;
}

int ZellIphoneInternal::GetSessionActivations()
{
    MutexLock lock(m_engineGuard);
    return m_sessionActivations;
}

int ZellIphoneInternal::GetInterruptionCount()
{
    MutexLock lock(m_engineGuard);
    return m_interruptionCount;
}

void ZellIphoneInternal::interruptionListenerCallback(void* userData, unsigned long state)
{
    auto* self = static_cast<ZellIphoneInternal*>(userData);
    if (self == nullptr)
    {
        return;
    }
    if (state == INTERRUPTION_BEGIN)
    {
        self->BeginInterruption();
    }
    else if (state == INTERRUPTION_END)
    {
        self->EndInterruption();
    }
}

// ---- Interruptions ----

bool ZellIphoneInternal::TryTakeInterruptionLock()
{
    bool expected = false;
    return m_interruptionLock.compare_exchange_strong(expected, true);
}

void ZellIphoneInternal::ReleaseInterruptionLock()
{
    m_interruptionLock.store(false);
}

void ZellIphoneInternal::BeginInterruption()
{
    m_engineGuard.Lock();
    if (!m_interruptionHoldsLock)
    {
        // An emitter pass in progress holds the lock and takes the engine guard itself.
        m_engineGuard.Unlock();
        while (!TryTakeInterruptionLock())
        {
            std::this_thread::yield();
        }
        m_engineGuard.Lock();
        m_interruptionHoldsLock = true;
        SetSessionActiveLocked(false);
        if (m_driver != nullptr)
        {
            m_driver->Suspend();
        }
    }
    if (m_interruptionCount <= 0)
    {
        m_interruptionCount = 0;
        m_inInterruption = true;
        m_reactivationTimerSec = 0.0f;
    }
    ++m_interruptionCount;
    m_reactivationChecks = 0;
    m_engineGuard.Unlock();
}

void ZellIphoneInternal::EndInterruption()
{
    {
        MutexLock lock(m_engineGuard);
        if (m_inInterruption)
        {
            // The emitter update ends it after its checks.
            m_inInterruption = false;
            m_interruptionCount = -1;
            return;
        }
        --m_interruptionCount;
        if (m_interruptionCount > 0)
        {
            return;
        }
        m_interruptionCount = 0;
        if (!m_interruptionHoldsLock)
        {
            return;
        }
        ReactivateLocked();
    }
    ForceUpdateEmitters(true);
    MutexLock lock(m_engineGuard);
    m_interruptionHoldsLock = false;
    ReleaseInterruptionLock();
}

void ZellIphoneInternal::ReactivateLocked()
{
    m_sessionCategory = CATEGORY_AMBIENT;
    SetSessionActiveLocked(true);
    if (m_driver != nullptr)
    {
        m_driver->Resume();
    }
}

void ZellIphoneInternal::ForceEndAudioInterruption()
{
    MutexLock lock(m_engineGuard);
    if (!m_interruptionHoldsLock)
    {
        return;
    }
    m_inInterruption = false;
    m_interruptionCount = 0;
    ReactivateLocked();
    m_interruptionHoldsLock = false;
    ReleaseInterruptionLock();
}

void ZellIphoneInternal::ForceUpdateEmitters(bool stopNonLooping)
{
    {
        MutexLock lock(m_engineGuard);
        m_masterFade = Fade{0.0f, 1.0f, 0.0f, MASTER_FADE_IN_SEC, false};
    }
    ReadAccess access(m_emitters.access);
    for (auto& [id, object] : m_emitters.main)
    {
        auto* emitter = static_cast<EmitterObj*>(object);
        emitter->SetGainModifier(0.0f);
        if (stopNonLooping && !emitter->GetLoop())
        {
            emitter->Stop(0.0f);
        }
        emitter->Update(COMPLETE_FADES_SEC);
    }
}

// ---- Passes ----

void ZellIphoneInternal::UpdateEmitters(float dtSec)
{
    {
        MutexLock lock(m_engineGuard);
        if (m_suspendCount > 0)
        {
            return;
        }
    }
    dtSec = dtSec < 0.0f ? 0.0f : (dtSec > MAX_STEP_SEC ? MAX_STEP_SEC : dtSec);
    if (!TryTakeInterruptionLock())
    {
        bool forceEnd = false;
        {
            MutexLock lock(m_engineGuard);
            m_reactivationTimerSec += dtSec;
            if (!m_inInterruption && m_reactivationTimerSec > REACTIVATION_CHECK_SEC)
            {
                ++m_reactivationChecks;
                m_reactivationTimerSec = 0.0f;
            }
            if (m_reactivationChecks > REACTIVATION_CHECKS && m_suspendCount == 0)
            {
                m_reactivationChecks = 0;
                forceEnd = true;
            }
        }
        if (forceEnd)
        {
            ForceEndAudioInterruption();
        }
        return;
    }
    const bool musicPlaying = m_deviceMusicPlaying.load();
    if (musicPlaying && !m_groupMuted.load())
    {
        m_groupMuted.store(true);
        std::uint32_t mask = 0;
        {
            MutexLock lock(m_engineGuard);
            for (int group = 0; group < GROUP_COUNT; ++group)
            {
                m_savedGains[static_cast<std::size_t>(group)] =
                    m_groupFades[static_cast<std::size_t>(group)].target;
            }
            mask = m_interruptableMask;
        }
        ZellEngineInternal::SetGroupGain(mask, 0.0f, DEVICE_MUSIC_FADE_SEC);
    }
    else if (!musicPlaying && m_groupMuted.load())
    {
        m_groupMuted.store(false);
        std::array<float, GROUP_COUNT> saved{};
        {
            MutexLock lock(m_engineGuard);
            saved = m_savedGains;
        }
        for (int group = 0; group < GROUP_COUNT; ++group)
        {
            ZellEngineInternal::SetGroupGain(1U << group, saved[static_cast<std::size_t>(group)],
                                             DEVICE_MUSIC_FADE_SEC);
        }
    }
    ZellEngineInternal::UpdateEmitters(dtSec);
    ReleaseInterruptionLock();
}

void ZellIphoneInternal::UpdateSources()
{
    {
        MutexLock lock(m_engineGuard);
        if (m_interruptionCount != 0)
        {
            return;
        }
    }
    ZellEngineInternal::UpdateSources();
}

void ZellIphoneInternal::KillEmitter(EmitterObj* emitter)
{
    MutexLock lock(m_engineGuard);
    ZellEngineInternal::KillEmitter(emitter);
}

// ---- Suspension ----

void ZellIphoneInternal::Suspend()
{
    MutexLock lock(m_engineGuard);
    if (m_driver != nullptr)
    {
        if (m_suspendCount == 0)
        {
            m_driver->RampOut();
        }
        ++m_suspendCount;
    }
    if (m_iPodController != nullptr)
    {
        if (m_iPodSuspendCount == 0)
        {
            m_iPodController->Suspend();
        }
        ++m_iPodSuspendCount;
    }
}

void ZellIphoneInternal::Resume()
{
    MutexLock lock(m_engineGuard);
    if (m_driver != nullptr && m_suspendCount > 0)
    {
        if (m_suspendCount == 1)
        {
            m_driver->RampIn();
        }
        --m_suspendCount;
    }
    if (m_iPodController != nullptr && m_iPodSuspendCount > 0)
    {
        if (m_iPodSuspendCount == 1)
        {
            m_iPodController->Resume();
        }
        --m_iPodSuspendCount;
    }
    m_inInterruption = false;
}

bool ZellIphoneInternal::IsSuspended()
{
    MutexLock lock(m_engineGuard);
    return m_suspendCount > 0;
}

// ---- Groups and device music ----

void ZellIphoneInternal::SetInterruptableGroup(std::uint32_t groupMask)
{
    MutexLock lock(m_engineGuard);
    m_interruptableMask = groupMask;
}

void ZellIphoneInternal::SetDeviceMusicState(int playerState)
{
    if (playerState == 1 || playerState == 4 || playerState == 5)
    {
        m_deviceMusicPlaying.store(true);
    }
    else if (playerState == 0 || playerState == 2 || playerState == 3)
    {
        m_deviceMusicPlaying.store(false);
    }
}

int ZellIphoneInternal::MapPlayerState(int playerState)
{
    switch (playerState)
    {
        case 1:
        case 4:
        case 5:
            return 0;
        case 2:
        case 3:
            return 1;
        case 0:
            return 2;
        case -2:
            return -2;
        default:
            return 3;
    }
}

void ZellIphoneInternal::iPodStateChanged(int playerState)
{
    ZellIphoneInternal* device = TheDevice();
    if (device == nullptr)
    {
        return;
    }
    device->SetDeviceMusicState(playerState);
    if (void (*callback)(int) = device->m_stateChangedCallback.load())
    {
        callback(MapPlayerState(playerState));
    }
}

void ZellIphoneInternal::iPodSongChanged()
{
    ZellIphoneInternal* device = TheDevice();
    if (device == nullptr)
    {
        return;
    }
    if (void (*callback)() = device->m_nowPlayingChangedCallback.load())
    {
        callback();
    }
}

void ZellIphoneInternal::iPodLibraryChanged()
{
    ZellIphoneInternal* device = TheDevice();
    if (device == nullptr)
    {
        return;
    }
    if (void (*callback)() = device->m_libraryChangedCallback.load())
    {
        callback();
    }
}

void ZellIphoneInternal::SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec)
{
    std::uint32_t interruptable = 0;
    {
        MutexLock lock(m_engineGuard);
        interruptable = m_interruptableMask;
    }
    // Raising the game's music over the user's music stops the user's music.
    if ((groupMask & interruptable) != 0 && gain > 0.0f && m_iPodController != nullptr)
    {
        m_iPodController->Pause();
    }
    if (!m_groupMuted.load())
    {
        ZellEngineInternal::SetGroupGain(groupMask, gain, fadeSec);
        return;
    }
    std::uint32_t outside = 0;
    {
        MutexLock lock(m_engineGuard);
        for (int group = 0; group < GROUP_COUNT; ++group)
        {
            if ((groupMask >> group & 1U) != 0)
            {
                m_savedGains[static_cast<std::size_t>(group)] = gain;
            }
        }
        outside = groupMask & ~m_interruptableMask;
    }
    ZellEngineInternal::SetGroupGain(outside, gain, fadeSec);
}

}  // namespace zell
