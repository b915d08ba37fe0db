// The natives of the device, the build and the options: what the device and the network offer,
// the orientation, the status bar and extra fingers, the developer console, the credits'
// scrolling step, and reading, changing, loading and saving the options.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSConsole.h"
#include "Utils/Singleton.h"

#include "quire/as_object.h"

#include <cstdint>
#include <cstring>

namespace
{

/// The value of option "Language" that selects Korean.
constexpr std::int32_t KOREAN_LANGUAGE = 5;
/// Milliseconds of frame time per step of the credits' scrolling.
constexpr std::uint32_t CREDIT_STEP_MS = 20;
/// The sound manager's volume groups.
constexpr std::int32_t EFFECTS_GROUP = 1;
constexpr std::int32_t MUSIC_GROUP = 2;

void ReapplyOrientation()
{
    App().ResetOrientation(App().GetSavedOption("AutoOrientation"));
}

void ResetMenuFonts()
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->ResetFonts();
    }
}

/// An option as the option screens show it: its value, its highest value and the text of its
/// value ("" for an option without texts). An unknown option is 0, 0 and "".
struct OptionView
{
    std::int32_t value = 0;
    std::int32_t maximum = 0;
    const char* text = "";
};

OptionView ViewOption(const char* name)
{
    OptionView view;
    const SavegameManager* settings = App().m_settings;
    if (settings == nullptr || !settings->hasOption(name))
    {
        return view;
    }
    const std::int32_t stored = settings->getOption(name);
    // A language that follows the device's (-1) is shown as the language the game speaks.
    view.value = std::strcmp(name, "Language") == 0 ? settings->getLanguage() : stored;
    view.maximum = settings->getOptionMax(name);
    const std::int32_t firstTextId = settings->getOptionString(name) - stored;
    view.text = firstTextId == -1 ? "" : NativeText(firstTextId + view.value);
    return view;
}

/// The saved language applied again: the option and the localised item names.
void ReapplyLanguage(SavegameManager& settings)
{
    (void)settings.setLanguage(settings.getLanguage());
}

}  // namespace

// ---- Device and network ----

void NativeIsBluetoothWifiEnabled(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(true);
}

void NativeIsJapaneseVersion(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(false);
}

void NativeIsKorean(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(App().GetSavedOption("Language") == KOREAN_LANGUAGE);
}

void NativeIsMultiplayerEnabled(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(Device::IsHighPerformance());
}

void NativeEnableBluetooth(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(Device::IsBluetoothSupported());
}

void NativeEnableGameCenter(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(Device::IsGameCenterSupported());
}

void NativeBluetoothCheck(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(App().IsBluetoothEnabled());
}

void NativeWiFiCheck(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(App().IsWifiEnabled());
}

void NativeDoWeHaveInternet(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(App().IsInternetAccessEnabled());
}

/// True on a programmable-pipeline device while an invitation to play waits: a pending social
/// invitation (an inviter or a user name) or one accepted in Game Center.
void NativeHasPushNotification(const quire::fn_call& call)
{
    const bool waiting = App().m_autoStartHost || App().m_joinUserName[0] != '\0' ||
                         GCSingleton<GameCenter>::GetInstance()->m_acceptingInvite;
    NativeFrame(call).ReturnBool(Device::IsHighPerformance() && waiting);
}

// ---- Screen, touches and console ----

void NativeUpdateOrientation(const quire::fn_call&)
{
    ReapplyOrientation();
}

/// Argument: whether the status bar shows.
void NativeShowStatusBar(const quire::fn_call& call)
{
    App().ShowStatubBar(NativeFrame(call).Bool(0));
}

/// Argument (optional): whether the menus swallow the touches of extra fingers; true unless
/// exactly one argument says otherwise.
void NativeSetMultitouch(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->SetMultitouchBlocked(frame.Count() == 1 ? frame.Bool(0) : true);
    }
}

void NativeDebugConsole(const quire::fn_call&)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->m_multiMenuManager.PopMenu(false);
    }
    GSConsole::Toggle();
}

/// The credits' step: one more than the last frame time in whole 20 ms.
void NativeGetCreditMovement(const quire::fn_call& call)
{
    NativeFrame(call).ReturnNumber(static_cast<double>(App().GetDt() / CREDIT_STEP_MS + 1));
}

/// The HUD's screen went black: in an online game the common death goes on to its reload.
void NativeScreenIsBlack(const quire::fn_call&)
{
    if (PlayerManager* players = App().m_playerManager)
    {
        players->OnScreenBlack();
    }
}

void NativeSendReady(const quire::fn_call&) {}

void NativeTouchToMove(const quire::fn_call&) {}

// ---- Options and settings ----

void NativeLoadSettings(const quire::fn_call&)
{
    SavegameManager* settings = App().m_settings;
    if (settings == nullptr)
    {
        return;
    }
    settings->loadSettings(false);
    ReapplyOrientation();
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->SetInitialVolume(static_cast<float>(App().GetSavedOption("VolumeMusic")),
                                static_cast<float>(App().GetSavedOption("VolumeFX")), 0.0f);
    }
    ReapplyLanguage(*settings);
}

/// On the first run (no language saved yet) the menus' glyph caches go first, once.
void NativeSaveSettings(const quire::fn_call&)
{
    SavegameManager* settings = App().m_settings;
    if (settings == nullptr)
    {
        return;
    }
    if (settings->m_askLanguage)
    {
        settings->m_askLanguage = false;
        ResetMenuFonts();
    }
    settings->saveSettings();
    ReapplyLanguage(*settings);
}

/// Arguments: option name, the object. The result is the object, or the null object.
void NativeGetOptionParameters(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const OptionView view = ViewOption(frame.String(0));
    quire::as_object* target = frame.Object(1);
    if (target != nullptr)
    {
        SetNativeMember(*target, "NumOptions", quire::as_value(static_cast<double>(view.maximum)));
        SetNativeMember(*target, "CurrentOption", quire::as_value(static_cast<double>(view.value)));
        SetNativeMember(*target, "OptionString", quire::as_value(view.text));
    }
    frame.ReturnObject(target);
}

/// Arguments: option name, the object, the value (kept within the option's range). The result
/// is the object, or the null object; the option is set either way.
void NativeSetOptions(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const char* name = frame.String(0);
    if (SavegameManager* settings = App().m_settings)
    {
        settings->setOption(name, frame.Int(2));
    }
    ReapplyOrientation();
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        if (std::strcmp(name, "VolumeFX") == 0)
        {
            sound->SetSoundVolume(EFFECTS_GROUP,
                                  static_cast<float>(App().GetSavedOption("VolumeFX")));
        }
        else if (std::strcmp(name, "VolumeMusic") == 0)
        {
            sound->SetSoundVolume(MUSIC_GROUP,
                                  static_cast<float>(App().GetSavedOption("VolumeMusic")));
        }
    }
    const OptionView view = ViewOption(name);
    if (std::strcmp(name, "Language") == 0)
    {
        ResetMenuFonts();
    }
    quire::as_object* target = frame.Object(1);
    if (target != nullptr)
    {
        SetNativeMember(*target, "CurrentOption", quire::as_value(static_cast<double>(view.value)));
        SetNativeMember(*target, "OptionString", quire::as_value(view.text));
    }
    frame.ReturnObject(target);
}
