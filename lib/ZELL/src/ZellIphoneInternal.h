#pragma once

#include "ZellEngineInternal.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zell
{

class ZelliPodController;

/// The engine's internal object on the device: audio session interruptions, suspension as a
/// fade of the output, and muting of the interruptable group while the device's music plays.
/// The interruption listener runs on the platform's thread, the emitter update on the engine's,
/// the rest on the game thread; all state changes under the engine guard.
class ZellIphoneInternal : public ZellEngineInternal
{
public:
    /// The audio session category the engine asks for: ambient sound.
    static constexpr std::uint32_t CATEGORY_AMBIENT = 0x616D6269;  // 'ambi'
    /// Interruption states the platform reports.
    static constexpr unsigned long INTERRUPTION_END = 0;
    static constexpr unsigned long INTERRUPTION_BEGIN = 1;

    /// Initialises and activates the audio session with the ambient category.
    ZellIphoneInternal();
    /// Ends the device music controller first.
    ~ZellIphoneInternal() override;

    /// The single internal object, a device one when it is created here; null when out of
    /// memory.
    [[nodiscard]] static ZellEngineInternal* GetZellEngineInternal();

    /// The audio session's interruption listener: state 1 begins an interruption, 0 ends it,
    /// anything else is ignored. userData is the internal object. Any thread.
    static void interruptionListenerCallback(void* userData, unsigned long state);

    /// Starts the device music controller (when the platform has a music player), then the
    /// engine.
    void Initialize() override;
    /// Nested, counted separately for the output and the device music controller.
    void Suspend() override;
    void Resume() override;
    bool IsSuspended() override;
    /// Skipped while an interruption is counted: nothing is decoded while the session is off.
    void UpdateSources() override;
    /// Mutes or restores the interruptable group, then runs the base pass unless an
    /// interruption holds the interruption lock; then it counts towards the deferred end.
    void UpdateEmitters(float dtSec) override;
    void KillEmitter(EmitterObj* emitter) override;
    /// Pauses the device's music when the interruptable group is raised; while the group is
    /// muted its gains are only remembered.
    void SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec) override;

    void SetInterruptableGroup(std::uint32_t groupMask);
    /// The device player's state changed (controller thread): playing (1) and seeking (4, 5)
    /// mute the interruptable group, paused, interrupted and stopped (0, 2, 3) restore it.
    void SetDeviceMusicState(int playerState);
    /// The player's playback state as the game sees it: 0 playing or seeking, 1 paused or
    /// interrupted, 2 stopped, -2 pending, 3 anything else.
    [[nodiscard]] static int MapPlayerState(int playerState);

    // ---- Device music controller callbacks (controller thread) ----

    /// Updates the device-music-playing flag and tells the game the mapped state.
    static void iPodStateChanged(int playerState);
    static void iPodSongChanged();
    static void iPodLibraryChanged();

    /// The device music controller; null where the platform has none. Owned here.
    [[nodiscard]] ZelliPodController* GetiPodController() const { return m_iPodController.get(); }
    /// The guard of the engine's state, for the facade's locked forwarding.
    [[nodiscard]] Mutex& GetEngineGuard() { return m_engineGuard; }

    /// Whether the audio session is active now, and how often it was activated.
    [[nodiscard]] bool IsSessionActive();
    [[nodiscard]] int GetSessionActivations();
    /// Whether the interruption lock is held (an interruption or its deferred end).
    [[nodiscard]] bool IsInterruptionLockHeld() const { return m_interruptionLock.load(); }
    /// The interruption nesting count; -1 while an ended interruption waits to be completed.
    [[nodiscard]] int GetInterruptionCount();

    /// The game's device music callbacks; set on the game thread, called on the controller's.
    std::atomic<void (*)(int)> m_stateChangedCallback{nullptr};
    std::atomic<void (*)()> m_nowPlayingChangedCallback{nullptr};
    std::atomic<void (*)()> m_libraryChangedCallback{nullptr};

private:
    void BeginInterruption();
    void EndInterruption();
    /// Ends a deferred interruption: the session is activated again and the lock released.
    void ForceEndAudioInterruption();
    /// Restarts the master gain from silence and completes every voice's fades; stopNonLooping
    /// also stops the voices that do not loop.
    void ForceUpdateEmitters(bool stopNonLooping);
    /// Activates the session and resumes the driver after an interruption; engine guard held.
    void ReactivateLocked();
    /// Takes or gives back the interruption lock; each does nothing when it is already so.
    [[nodiscard]] bool TryTakeInterruptionLock();
    void ReleaseInterruptionLock();
    void SetSessionActiveLocked(bool active);

    int m_interruptionCount = 0;
    bool m_inInterruption = false;
    float m_reactivationTimerSec = 0.0f;
    int m_reactivationChecks = 0;
    /// Held from an interruption's beginning until the session is active again; taken by one
    /// thread and released by another, so it is a flag rather than a mutex.
    std::atomic<bool> m_interruptionLock{false};
    /// Whether the interruption, rather than an emitter pass, holds the interruption lock.
    bool m_interruptionHoldsLock = false;
    int m_iPodSuspendCount = 0;
    ZellPtr<ZelliPodController> m_iPodController;
    /// Written by the device music controller's thread, read by the emitter update.
    std::atomic<bool> m_deviceMusicPlaying{false};
    /// Read by the game thread's gain changes, written by the emitter update.
    std::atomic<bool> m_groupMuted{false};
    std::uint32_t m_interruptableMask = 0;
    std::array<float, GROUP_COUNT> m_savedGains{};
    std::uint32_t m_sessionCategory = CATEGORY_AMBIENT;
    bool m_sessionActive = false;
    int m_sessionActivations = 0;
};

}  // namespace zell
