#pragma once

#include "ferrix/core/vector3d.h"
#include "zell/Handle.h"
#include "zell/ZellMemory.h"
#include "zell/ZellSoundPackXML.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zell
{
class ZellIphone;
}

/// The game's only way to sounds and music. Game code names a sound by its row of
/// Arrays::Sounds; the manager maps it to a sound of the pack "sounds.xml", loads its data on
/// first use and plays one voice per call through the sound engine. It keeps the current and
/// previous music and the device music player's state. A single instance that may be absent;
/// game thread only.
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
    static ZellSoundManager* GetInstance() { return s_instance.load(); }
    /// Creates the single instance: reads the pack from resourcesPath + "sounds/" (null: the
    /// game's resources path, the bundle's "data/" folder) and starts the sound engine. A pack
    /// that does not load leaves a manager that plays nothing (logged). Nothing when one exists.
    static void CreateInstance(const char* resourcesPath = nullptr);
    /// Deletes the single instance with every loaded sound and the sound engine.
    static void DeleteInstance();

    /// Group gains from the saved options, routing, 3D model, priority banks and the preloaded
    /// start-up sounds.
    void Initialize();

    // ---- Loading and playing ----

    /// Loads pack sound sound unless it is loaded or out of the pack's range; a failed load is
    /// kept and never tried again.
    void LoadSound(std::int32_t sound);
    /// Plays row (of Arrays::Sounds) unpositioned; fadeInMs in milliseconds; groupSelector 1 to
    /// 30 sets the pack's group. A menu sound is not muted by the in-game menu online. Rows
    /// outside the table and sounds that are not ready play nothing.
    std::int32_t Play(std::int32_t row, bool flag, std::int32_t fadeInMs,
                      std::int32_t groupSelector, bool menuSound);
    std::int32_t PlayMenu(std::int32_t row, bool flag, std::int32_t fadeInMs,
                          std::int32_t groupSelector);
    /// Plays row at position once the level has loaded; minDistance and maxDistance below 0
    /// take the listener's defaults. An event row picks one of its sounds.
    std::int32_t Play3D(std::int32_t row, const ferrix::core::vector3d<float>& position, bool flag,
                        std::int32_t value, float minDistance, float maxDistance);
    /// Plays pack sound sound in 3D with priority bank bank.
    std::int32_t PlaySoundPackSound(std::int32_t sound, std::int32_t bank,
                                    const ferrix::core::vector3d<float>& position,
                                    float minDistance, float maxDistance);

    // ---- Stopping ----

    /// Stops every voice of row's sound over fadeOutMs milliseconds.
    void Stop(std::int32_t row, std::int32_t fadeOutMs);
    /// Stops the voices of row's sound farther than distance from point.
    void Stop3D(std::int32_t row, std::int32_t fadeOutMs,
                const ferrix::core::vector3d<float>& point, float distance);
    /// Stops every voice of every group over fadeOutMs milliseconds.
    void StopAllSounds(std::int32_t fadeOutMs);
    void PauseAllSounds();
    void ResumeAllSounds();

    // ---- Music ----

    /// Plays row as the music: resumes it when it is the current one, else stops the current
    /// one over fadeMs and starts row. Row -1 forgets the current music when forget is set;
    /// rows below -1 change nothing.
    void PlayMusic(std::int32_t row, bool loop, bool forget, std::int32_t fadeMs);
    /// Stops the current music over fadeOutMs and remembers it as the previous one.
    void StopMusic(std::int32_t fadeOutMs);
    /// Stops every music voice over fadeOutSec whole seconds.
    void StopAllMusic(std::int32_t fadeOutSec);
    void PauseMusic();
    /// Resumes the current music over fadeMs milliseconds.
    void ResumeMusic(std::int32_t fadeMs);
    /// Plays the previous music again over fadeMs milliseconds.
    void RestartMusic(std::int32_t fadeMs);
    /// Whether the current music's first voice plays (false until the engine's next emitter
    /// pass has taken in a new voice).
    [[nodiscard]] bool IsMusicPlaying();
    /// Requests the interactive music state stateName ("ambient", "combat", ...) of the current
    /// music; nothing without current music, before the engine has taken in its voice, or for
    /// music that has no states.
    void SetMusicState(const char* stateName);
    /// Entering the safe zone plays the level's safe-zone music while no fight is going on;
    /// leaving it plays the level's music; both over 2 s.
    void SetInSafeZoneMusic(bool inSafeZone);
    /// The current and previous music rows, -1 for none.
    [[nodiscard]] std::int32_t GetCurrentMusic() const { return m_currentMusic; }
    [[nodiscard]] std::int32_t GetPreviousMusic() const { return m_previousMusic; }

    // ---- Volumes and 3D ----

    /// type 1 "SFX", 2 "MUSIC", 3 "VFX"; volume in percent.
    void SetSoundVolume(std::int32_t type, float volumePercent);
    /// The volume in percent last set for type (1 to 3), 100 before any; -1 for another type.
    [[nodiscard]] float GetSoundVolume(std::int32_t type) const;
    /// Only the first call sets the three groups, in percent.
    void SetInitialVolume(float musicPercent, float sfxPercent, float vfxPercent);
    /// The listener and the defaults of 3D sounds without distances of their own.
    void SetListenerPos(const ferrix::core::vector3d<float>& position,
                        const ferrix::core::vector3d<float>& forward,
                        const ferrix::core::vector3d<float>& up, std::int32_t minDistance,
                        std::int32_t maxDistance, float rollOff);

    /// The listener position the engine holds; false (out untouched) without an engine.
    bool GetListenerPos(ferrix::core::vector3d<float>& out) const;

    /// Hands the bus routing file of levelRow (a row of Arrays::LevelList) to the engine; false
    /// for -1 or a row outside the table.
    bool SetLevelRouting(std::int32_t levelRow);

    // ---- Device music and the application ----

    /// Per-frame service of the device music player's answers, which it shows on the HUD
    /// movie: the end of a playlist search, the player's state (4: no player) and the title.
    void UpdateIPodAsync();
    /// Device music player command: "Play", "Pause", "Stop", "Next", "Previous", "Open"; other
    /// names do nothing.
    void IPodControl(const char* command);
    /// The device playlists found by the last search: -1 before one ended, -2 while one runs.
    [[nodiscard]] std::int32_t GetIPodPlaylistCount() const;
    /// The name of playlist index, empty outside the playlists found.
    [[nodiscard]] std::string GetIPodPlaylistName(std::int32_t index);
    /// Plays device playlist index (-1: the whole library), repeating it.
    void SetIPodPlaylist(std::int32_t index);
    void SetIPodShuffle();
    /// Shows the title of the device's song on the HUD once the start-up has finished.
    void ShowPlayingMusicTitle();
    /// Logs (an information line) the device player's state and song as an answer brought them.
    void ReportPlaybackState(int state);
    /// title as the HUD shows it: longer than 15 bytes, its first 12 bytes and "...".
    [[nodiscard]] static std::string ShortMusicTitle(const std::string& title);
    /// The device player's state changed; any thread. The next UpdateIPodAsync shows the title
    /// of music that started, or, while the intro movie runs, pauses it and resumes the movie.
    static void iPodStateChanged_handler(int state);
    static void iPodCurrentItemChanged_handler();
    static void iPodLibraryChanged_handler();
    /// The sound engine's part of the application leaving and regaining the foreground.
    void ApplicationWillResignActive();
    void ApplicationDidBecomeActive();

    /// The pack; read-only after construction except for event picks.
    [[nodiscard]] zell::ZellSoundPackXML& GetPack() { return m_pack; }
    /// Whether a load of pack sound sound has been tried (it is then kept, loaded or failed).
    [[nodiscard]] bool IsLoadTried(std::int32_t sound) const
    {
        return sound >= 0 && sound < static_cast<std::int32_t>(m_dataHandles.size()) &&
               m_dataHandles[static_cast<std::size_t>(sound)] != nullptr;
    }
    /// The voices of pack sound sound, in id order (only those the engine has taken in).
    [[nodiscard]] std::vector<zell::EmitterHandle> EmittersOf(std::int32_t sound);

    /// True while no fight is going on.
    bool m_ambient = true;
    bool m_inSafeZone = false;
    /// The device music player's state, IPOD_NOT_KNOWN until the platform reports.
    std::atomic<std::int32_t> m_iPodState = IPOD_NOT_KNOWN;
    /// The device playlist query and the playback-state query: -2 due, -3 idle.
    std::int32_t m_iPodQuery[2] = {-3, -2};
    /// The device playlist count, -1 until a query has answered.
    std::int32_t m_playlistCount = -1;
    bool m_initialized = false;
    /// Calls of ResumeAllSounds so far.
    std::int32_t m_resumeAllCount = 0;

private:
    explicit ZellSoundManager(const std::string& resourcesPath);
    ~ZellSoundManager();

    /// The pack sound of row, or -1 for a row outside the table.
    [[nodiscard]] static std::int32_t SoundOfRow(std::int32_t row);
    /// The priority bank of pack sound sound, 0 for a sound the pack does not define.
    [[nodiscard]] int BankOf(std::int32_t sound) const;
    /// Loads sound when needed; the data handle when it is ready, else null.
    [[nodiscard]] zell::DataHandle* ReadyData(std::int32_t sound);
    /// The data handle of sound when it has been loaded and is ready, else null; loads nothing.
    [[nodiscard]] zell::DataHandle* LoadedData(std::int32_t sound);
    /// The group mask of a volume type, 0 for none.
    [[nodiscard]] std::uint32_t MaskOfType(std::int32_t type) const;
    [[nodiscard]] std::uint32_t Mask(const char* label) const;
    void SetGroupGainPercent(std::uint32_t mask, float percent);
    /// The game-thread side of the device player having started.
    void OnDevicePlayerStarted();
    /// Applies the pitched-group random gain of a 3D sound of group.
    void VaryPitchedGroupGain(int group);
    /// Play's voice: the handle of the voice started, or an empty handle when nothing plays.
    [[nodiscard]] zell::EmitterHandle StartVoice(std::int32_t row, std::int32_t fadeInMs,
                                                 std::int32_t groupSelector, bool menuSound);
    /// Stops the voices of sound, or only those farther than distance from point.
    void StopVoices(std::int32_t sound, std::int32_t fadeOutMs,
                    const ferrix::core::vector3d<float>* point, float distance);

    zell::ZellIphone* m_engine = nullptr;
    std::string m_resourcesPath;
    /// One entry per sound of the pack, null until its load has been tried.
    std::vector<zell::DataHandle*> m_dataHandles;
    std::vector<std::int32_t> m_preloadedSounds;
    bool m_initialVolumeSet = false;
    static constexpr std::int32_t VOLUME_TYPES = 3;
    /// The volumes in percent last set, by type 1 to 3.
    std::array<float, VOLUME_TYPES> m_volumePercent{100.0f, 100.0f, 100.0f};
    std::int32_t m_currentMusic = -1;
    std::int32_t m_previousMusic = -1;
    bool m_musicLoop = true;
    /// The voice the current music started, held until the music stops or changes: a state set
    /// before the engine lists the voice among its data's voices still reaches it.
    zell::EmitterHandle m_musicVoice;
    std::int32_t m_defaultMinDistance = 1000;
    std::int32_t m_defaultMaxDistance = 1000;
    float m_defaultRollOff = 1.0f;
    /// The groups of "sfx_3D_pitched" and "sfx_3D_pitched_relative", looked up at the first 3D
    /// play; -2 until then.
    int m_pitchedGroups[2] = {-2, -2};
    bool m_playlistStarted = false;
    /// Set by the state handler (any thread) when the device player started playing.
    std::atomic<bool> m_iPodPlayingReported{false};
    zell::ZellSoundPackXML m_pack;

    /// Read by the device music handlers on the controller's thread.
    inline static std::atomic<ZellSoundManager*> s_instance{nullptr};
};
