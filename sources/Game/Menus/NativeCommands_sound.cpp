// The sound natives: menu sounds and music by their names in the sound table, pausing and
// resuming, the effects and music volumes of the option screens, and the device's music
// library. Each does nothing while the sound manager does not exist.
#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

/// Fade of a music change, and of the music's stop, in milliseconds.
constexpr std::int32_t MUSIC_CHANGE_FADE_MS = 2000;
constexpr std::int32_t MUSIC_STOP_FADE_MS = 500;
/// The sound manager's volume groups.
constexpr std::int32_t EFFECTS_GROUP = 1;
constexpr std::int32_t MUSIC_GROUP = 2;
/// The highest volume when the settings do not know the option, in percent.
constexpr double FULL_VOLUME_PERCENT = 100.0;
/// The device player's playback state is asked for again.
constexpr std::int32_t QUERY_DUE = -2;

ZellSoundManager* Sound()
{
    return ZellSoundManager::GetInstance();
}

/// The sound table's row named name (exact), or -1.
std::int32_t SoundRow(const char* name)
{
    return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

/// Sets group's volume from argument 0 (percent; NaN reads as 0, kept within the option's
/// range) and stores it, truncated, in option.
void SetVolume(const quire::fn_call& call, std::int32_t group, const char* option)
{
    ZellSoundManager* sound = Sound();
    if (sound == nullptr)
    {
        return;
    }
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    const double maximum = settings != nullptr && settings->hasOption(option)
                               ? settings->getOptionMax(option)
                               : FULL_VOLUME_PERCENT;
    const double asked = NativeFrame(call).Number(0);
    const double percent = std::clamp(std::isnan(asked) ? 0.0 : asked, 0.0, maximum);
    sound->SetSoundVolume(group, static_cast<float>(percent));
    if (settings != nullptr)
    {
        settings->setOption(option, static_cast<std::int32_t>(percent));
    }
}

/// What the HUD's music buttons ask: the command, and the player's state again at the next
/// poll.
void IPodControl(ZellSoundManager& sound, const char* command)
{
    sound.IPodControl(command);
    sound.m_iPodQuery[1] = QUERY_DUE;
}

/// Every song of the library, shuffled.
void IPodShuffle(ZellSoundManager& sound)
{
    sound.SetIPodPlaylist(-1);
    sound.SetIPodShuffle();
}

}  // namespace

// ---- Sounds and music ----

/// Argument: the sound's name.
void NativePlaySoundFX(const quire::fn_call& call)
{
    const std::int32_t row = SoundRow(NativeFrame(call).Name(0));
    if (ZellSoundManager* sound = Sound(); sound != nullptr && row >= 0)
    {
        (void)sound->PlayMenu(row, false, 0, 0);
    }
}

/// Argument: the music's name; the music playing already goes on.
void NativePlayMusic(const quire::fn_call& call)
{
    const std::int32_t row = SoundRow(NativeFrame(call).Name(0));
    if (ZellSoundManager* sound = Sound(); sound != nullptr && row >= 0)
    {
        sound->PlayMusic(row, true, false, MUSIC_CHANGE_FADE_MS);
    }
}

void NativePlayPreviousMusic(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->RestartMusic(0);
    }
}

void NativeStopMusic(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->StopMusic(MUSIC_STOP_FADE_MS);
    }
}

void NativePauseMusic(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->PauseMusic();
    }
}

void NativeEnterOptionMenu(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->ResumeMusic(0);
    }
}

void NativePauseAllSounds(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->PauseAllSounds();
    }
}

void NatvieResumeAllSounds(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->ResumeAllSounds();
    }
}

// ---- Volumes ----

/// Argument: the effects volume in percent.
void NativeOptionFX(const quire::fn_call& call)
{
    SetVolume(call, EFFECTS_GROUP, "VolumeFX");
}

/// Argument: the music volume in percent.
void NativeOptionMusic(const quire::fn_call& call)
{
    SetVolume(call, MUSIC_GROUP, "VolumeMusic");
}

// ---- Device music ----

void NativeUseIpodPlayer(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(true);
}

/// Argument: "Play", "Pause", "Stop", "Next", "Previous" or "Open". The player's state is
/// asked for again at the next poll.
void NativeIPodControl(const quire::fn_call& call)
{
    if (ZellSoundManager* sound = Sound())
    {
        IPodControl(*sound, NativeFrame(call).String(0));
    }
}

void NativeIPodSetShuffle(const quire::fn_call&)
{
    if (ZellSoundManager* sound = Sound())
    {
        IPodShuffle(*sound);
    }
}

/// Argument: the playlist's index.
void NativeIPodSetPlaylist(const quire::fn_call& call)
{
    if (ZellSoundManager* sound = Sound())
    {
        sound->SetIPodPlaylist(NativeFrame(call).Int(0));
    }
}

/// Argument: the playlist's index. The result is its name, "" beyond the playlists.
void NativeGetIPodPlaylistName(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (ZellSoundManager* sound = Sound())
    {
        frame.ReturnString(sound->GetIPodPlaylistName(frame.Int(0)).c_str());
    }
}

/// The result: the playlists found, -1 before any search and -2 while one runs.
void NativeGetIPodPlaylistCount(const quire::fn_call& call)
{
    if (ZellSoundManager* sound = Sound())
    {
        NativeFrame(call).ReturnNumber(sound->GetIPodPlaylistCount());
    }
}

void PressHudMusicButton(const std::string& button)
{
    ZellSoundManager* sound = Sound();
    if (sound == nullptr)
    {
        return;
    }
    constexpr std::string_view PLAYLIST = "Playlist ";
    if (button.rfind(PLAYLIST, 0) == 0)
    {
        sound->SetIPodPlaylist(std::atoi(button.c_str() + PLAYLIST.size()));
    }
    else if (button == "Shuffle")
    {
        IPodShuffle(*sound);
    }
    else
    {
        IPodControl(*sound, button.c_str());
    }
}
