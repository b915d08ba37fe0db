#pragma once

#include "ferrix/core/vector3d.h"

#include <cstdint>
#include <set>

/// The game's way to sounds and music; a single instance that may be absent. Until the sound
/// engine arrives it plays nothing and only keeps the states the game reads back. Main thread.
class ZellSoundManager
{
public:
    /// Device music player states of m_iPodState.
    enum
    {
        IPOD_PLAYING = 0,
        IPOD_PAUSED = 1,
        IPOD_STOPPED = 2,
        IPOD_OTHER = 3,
        IPOD_NOT_KNOWN = -2
    };

    /// The instance, or null while none exists; not owned.
    static ZellSoundManager* GetInstance() { return s_instance; }
    /// Creates the single instance; nothing when one exists.
    static void CreateInstance();
    /// Deletes the single instance; nothing when none exists.
    static void DeleteInstance();

    /// Group gains, routing and priority banks from the saved options.
    void Initialize() { m_initialized = true; }
    /// Per-frame service of the device music library.
    void UpdateIPodAsync() {}

    bool IsMusicPlaying() const { return m_musicPlaying && !m_musicPaused; }
    void PauseAllSounds();
    void ResumeAllSounds();
    /// fadeMs: fade-out time in milliseconds.
    void StopAllSounds(std::int32_t fadeMs);
    /// Resumes the paused music over fadeMs milliseconds.
    void ResumeMusic(std::int32_t fadeMs);
    /// Device music player command: "Play", "Pause", "Stop", "Next", "Previous", "Open"; other
    /// names do nothing.
    void IPodControl(const char* command);

    /// Plays sound (a row of the sound table) at position; minDistance and maxDistance -1 for
    /// none. flag is the sound layer's.
    void Play3D(std::int32_t sound, const ferrix::core::vector3d<float>& position, bool loop,
                std::int32_t flag, float minDistance, float maxDistance);
    /// Stops a positioned sound over fadeMs milliseconds; listener and range are the listener's.
    void Stop3D(std::int32_t sound, std::int32_t fadeMs,
                const ferrix::core::vector3d<float>& listener, float range);
    /// Stops sound over fadeMs milliseconds.
    void Stop(std::int32_t sound, std::int32_t fadeMs);
    /// Whether sound was started and not stopped since.
    bool IsPlaying(std::int32_t sound) const { return m_playing.count(sound) != 0; }

    /// The sound engine's part of the application leaving and regaining the foreground.
    void ApplicationWillResignActive() { m_outputSuspended = true; }
    void ApplicationDidBecomeActive() { m_outputSuspended = false; }

    /// The device music player's state, IPOD_NOT_KNOWN until the platform reports.
    std::int32_t m_iPodState = IPOD_NOT_KNOWN;
    /// The device playlist query: playlist count and current playlist, -2 not yet known.
    std::int32_t m_iPodQuery[2] = {-2, -2};
    bool m_initialized = false;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_soundsPaused = false;
    bool m_outputSuspended = false;
    /// Calls of ResumeAllSounds and ResumeMusic so far.
    std::int32_t m_resumeAllCount = 0;
    std::int32_t m_resumeMusicCount = 0;

private:
    ZellSoundManager() = default;

    inline static ZellSoundManager* s_instance = nullptr;
    std::set<std::int32_t> m_playing;
};
