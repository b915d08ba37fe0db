// The device's music player behind the HUD's small player: commands go to the engine's device
// music side, its asynchronous answers are polled once a frame and shown on the HUD movie.
// Without a device music controller (a platform without a music player) the queries answer
// their "no controller" values, so the HUD is told once that there is no player.
// The player's state changes arrive on the controller's thread, while the HUD movie and the
// movie player belong to the game thread: the handler only records the change, and the next
// frame's UpdateIPodAsync acts on it.
#include "Core/Application/Application.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Menus/MenuManager.h"

#include "ferrix/os/Printer.h"
#include "quire/as_value.h"
#include "zell/ZellIphone.h"

#include <cstdio>
#include <cstring>

namespace
{

constexpr int NO_CONTROLLER = -1;
constexpr int ANSWER_PENDING = -2;
constexpr int QUERY_IDLE = -3;
constexpr int REPEAT_ALL = 3;
constexpr int SHUFFLE_SONGS = 2;
constexpr int HUD_NO_PLAYER = 4;
constexpr std::size_t TITLE_MAX_BYTES = 15;
constexpr std::size_t TITLE_CUT_BYTES = 12;

/// The menus when they show a HUD movie, else null.
MenuManager* Hud()
{
    MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr && menus->HasHUD() ? menus : nullptr;
}

/// The path of the HUD clip of the player's HUD layout.
std::string HudClipPath()
{
    char path[512];
    std::snprintf(path, sizeof(path), "_root.menu_HUD_%d", App().GetSavedOption("HUDStyle"));
    return path;
}

}  // namespace

std::string ZellSoundManager::ShortMusicTitle(const std::string& title)
{
    if (title.size() <= TITLE_MAX_BYTES)
    {
        return title;
    }
    // The cut never splits a UTF-8 character: it backs off over continuation bytes.
    std::size_t cut = TITLE_CUT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0U) == 0x80U)
    {
        --cut;
    }
    return title.substr(0, cut) + "...";
}

std::int32_t ZellSoundManager::GetIPodPlaylistCount() const
{
    return m_playlistCount;
}

std::string ZellSoundManager::GetIPodPlaylistName(std::int32_t index)
{
    if (m_engine == nullptr || index < 0 || index >= m_playlistCount)
    {
        return {};
    }
    return m_engine->iPod_GetPlaylistName(index);
}

void ZellSoundManager::SetIPodPlaylist(std::int32_t index)
{
    m_playlistStarted = true;
    if (m_engine != nullptr)
    {
        m_engine->iPod_SetPlaylist(index);
        m_engine->iPod_SetRepeat(REPEAT_ALL);
        m_engine->iPod_Play();
    }
}

void ZellSoundManager::SetIPodShuffle()
{
    if (m_engine != nullptr)
    {
        m_engine->iPod_SetShuffle(SHUFFLE_SONGS);
    }
}

void ZellSoundManager::UpdateIPodAsync()
{
    if (m_engine == nullptr)
    {
        return;
    }
    if (m_iPodPlayingReported.exchange(false))
    {
        OnDevicePlayerStarted();
    }
    MenuManager* hud = Hud();
    if (m_iPodQuery[0] == ANSWER_PENDING)
    {
        const int count = m_engine->iPod_GetPlaylistCount();
        m_iPodQuery[0] = count;
        if (count != ANSWER_PENDING)
        {
            m_playlistCount = count;
            ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "device music: %d playlists", count);
            if (hud != nullptr)
            {
                hud->InvokeHUDCallback("PlaylistSearchFinished", nullptr, 0);
            }
            if (!m_playlistStarted && count >= 0)
            {
                m_engine->iPod_SetPlaylist(count == 0 ? -1 : 0);
                m_engine->iPod_SetRepeat(REPEAT_ALL);
                m_playlistStarted = true;
            }
            m_iPodQuery[0] = QUERY_IDLE;
        }
    }
    if (m_iPodQuery[1] == ANSWER_PENDING)
    {
        const int state = m_engine->iPod_GetPlaybackStateAsync();
        m_iPodQuery[1] = state;
        if (state == NO_CONTROLLER || state >= 0)
        {
            ReportPlaybackState(state);
            if (state >= 0)
            {
                m_playlistStarted = m_playlistStarted || state == IPOD_PLAYING;
                m_iPodState = state;
            }
            if (hud != nullptr)
            {
                const quire::as_value shown(state >= 0 ? state : HUD_NO_PLAYER);
                hud->InvokeHUDClipCallback(HudClipPath().c_str(), "PlaybackStateUpdated", &shown,
                                           1);
            }
            if (state == IPOD_PLAYING)
            {
                ShowPlayingMusicTitle();
            }
            m_iPodQuery[1] = QUERY_IDLE;
        }
    }
}

void ZellSoundManager::ReportPlaybackState(int state)
{
    if (state < 0)
    {
        ferrix::os::Printer::log("device music: no player", ferrix::ELL_INFORMATION);
        return;
    }
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "device music: state %d, song \"%s\"", state,
                              m_engine->iPod_GetNowPlayingItemTitle().c_str());
}

void ZellSoundManager::ShowPlayingMusicTitle()
{
    MenuManager* hud = Hud();
    if (hud == nullptr || m_engine == nullptr || !App().IsInitFinish())
    {
        return;
    }
    const std::string title = ShortMusicTitle(m_engine->iPod_GetNowPlayingItemTitle());
    const quire::as_value shown(title.c_str());
    hud->InvokeHUDClipCallback(HudClipPath().c_str(), "SetPlayingMusicTitle", &shown, 1);
}

void ZellSoundManager::IPodControl(const char* command)
{
    if (command == nullptr || m_engine == nullptr)
    {
        return;
    }
    // Without a device music controller nothing reports the player's state back, so the
    // manager keeps the state it commanded.
    const bool noController = !m_engine->HasiPodController();
    if (std::strcmp(command, "Play") == 0)
    {
        if (!m_playlistStarted)
        {
            m_playlistStarted = true;
            m_engine->iPod_SetPlaylist(m_playlistCount < 0 ? -1 : 0);
            m_engine->iPod_SetRepeat(REPEAT_ALL);
            m_engine->iPod_Play();
        }
        m_engine->iPod_Play();
        m_iPodState = noController ? IPOD_PLAYING : m_iPodState.load();
    }
    else if (std::strcmp(command, "Pause") == 0)
    {
        m_engine->iPod_Pause();
        m_iPodState = noController ? IPOD_PAUSED : m_iPodState.load();
    }
    else if (std::strcmp(command, "Stop") == 0)
    {
        m_engine->iPod_Stop();
        m_iPodState = noController ? IPOD_STOPPED : m_iPodState.load();
    }
    else if (std::strcmp(command, "Next") == 0)
    {
        m_engine->iPod_Next();
        ShowPlayingMusicTitle();
    }
    else if (std::strcmp(command, "Previous") == 0)
    {
        m_engine->iPod_Previous();
        ShowPlayingMusicTitle();
    }
    else if (std::strcmp(command, "Open") == 0)
    {
        m_iPodQuery[0] = ANSWER_PENDING;
        m_playlistCount = ANSWER_PENDING;
    }
}

void ZellSoundManager::iPodStateChanged_handler(int state)
{
    ZellSoundManager* sound = s_instance.load();
    if (sound == nullptr)
    {
        return;
    }
    sound->m_iPodState = state;
    if (state == IPOD_PLAYING)
    {
        sound->m_iPodPlayingReported.store(true);
    }
}

void ZellSoundManager::OnDevicePlayerStarted()
{
    if (!App().m_introMoviesRunning)
    {
        ShowPlayingMusicTitle();
        return;
    }
    // The device music may not play over the intro movie.
    IPodControl("Pause");
    PlayMovie();
}

void ZellSoundManager::iPodCurrentItemChanged_handler() {}

void ZellSoundManager::iPodLibraryChanged_handler() {}
