// The application's small services: orientation and status bar, touches, saved options, the
// device language, version and title, network and platform-view queries and forwarders.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/Device/InterfaceOrientation.h"
#include "Core/IO/TouchScreenBase.h"
#include "Core/StateMachine/StateMachine.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "Shell/CragfallAppDelegate.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

/// The video driver's and the touch screen's orientation for landscape left.
constexpr ferrix::core::u32 DRIVER_ORIENTATION_LEFT = 1;
constexpr std::int32_t TOUCH_ORIENTATION_LEFT = 1;
/// The bundle version is read cut to this many characters.
constexpr std::size_t VERSION_CHARS = 5;
/// The title's text id (sheet 28, index 234) and the title used in Japanese.
constexpr std::int32_t TITLE_STRING_ID = 0x1C00EA;
constexpr const char* JAPANESE_TITLE = "Thornreach 2";
constexpr const char* VERSION_FILE = "data/version.txt";

/// The first three "."-separated numbers of the bundle version cut to 5 characters; a missing
/// component is 0.
void SplitVersion(const std::string& bundleVersion, std::int32_t parts[3])
{
    const std::string cut = bundleVersion.substr(0, VERSION_CHARS);
    std::size_t begin = 0;
    for (int index = 0; index < 3; ++index)
    {
        parts[index] = 0;
        if (begin > cut.size())
        {
            continue;
        }
        const std::size_t end = cut.find('.', begin);
        const std::string part =
            cut.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        parts[index] = std::atoi(part.c_str());
        begin = end == std::string::npos ? cut.size() + 1 : end + 1;
    }
}

}  // namespace

// ---- Orientation ----

bool Application::SetOrientation(std::int32_t orientation, bool force)
{
    if (orientation != ORIENTATION_LANDSCAPE_RIGHT && orientation != ORIENTATION_LANDSCAPE_LEFT)
    {
        return false;
    }
    const bool autoReorientation = m_settings != nullptr && m_settings->getAutoReorientation() != 0;
    m_requestedOrientation = orientation;
    if (autoReorientation || force)
    {
        m_keptOrientation = orientation;
    }
    if (!force && IsInZNPOrGameCenter())
    {
        return false;
    }

    bool apply = false;
    if (Device::GetModel() == Device::MODEL_IPAD_1_1 && autoReorientation)
    {
        apply = true;
    }
    else if (force)
    {
        apply = true;
    }
    else if (!autoReorientation)
    {
        return false;
    }
    else
    {
        // Not forced, automatic re-orientation on: refused during start-up and while a
        // loaded level runs; a menu state or a level still loading may turn.
        const StateBase* top =
            m_stateMachine != nullptr ? m_stateMachine->GetCurrentState() : nullptr;
        if (top == nullptr || top == &GSInit::s_inst)
        {
            return false;
        }
        const Level* level = GSLevel::s_level;
        if (top == GSLevel::s_gsLevel && level != nullptr &&
            level->m_loadStep == Level::LOAD_STEP_DONE)
        {
            return false;
        }
        apply = true;
    }
    if (!apply)
    {
        return false;
    }

    m_currentOrientation = orientation;
    const bool left = orientation == ORIENTATION_LANDSCAPE_LEFT;
    m_statusBarOrientation = orientation;
    if (m_device != nullptr)
    {
        m_device->getVideoDriver()->setOrientation(static_cast<ferrix::video::E_ORIENTATION>(
            left ? DRIVER_ORIENTATION_LEFT : ferrix::core::u32{3}));
    }
    if (m_touchScreen != nullptr)
    {
        m_touchScreen->SetOrientationMode(left ? TOUCH_ORIENTATION_LEFT : 3);
    }
    return true;
}

void Application::ResetOrientation(std::int32_t mode)
{
    (void)SetOrientation(mode == 1 ? m_requestedOrientation : m_keptOrientation, true);
}

void Application::ShowStatubBar(bool show)
{
    m_statusBarHidden = !show;
    if (!show)
    {
        return;
    }
    const bool autoOrientation = m_settings != nullptr &&
                                 m_settings->hasOption("AutoOrientation") &&
                                 m_settings->getOption("AutoOrientation") == 1;
    (void)SetOrientation(autoOrientation ? m_requestedOrientation : m_keptOrientation, true);
}

bool Application::IsVideoReorienting() const
{
    return m_settings != nullptr && m_settings->getAutoReorientation() != 0 &&
           Device::GetModel() == Device::MODEL_IPAD_1_1;
}

void Application::ResetTouch()
{
    if (m_touchScreen == nullptr)
    {
        return;
    }
    for (const long id : m_touchScreen->getTouchIDList())
    {
        m_touchScreen->touchEnded(Point2D<short>(-1, -1), id);
    }
}

// ---- Saved options ----

std::int32_t Application::GetSavedOption(const char* name) const
{
    return m_settings != nullptr && m_settings->hasOption(name) ? m_settings->getOption(name) : 0;
}

bool Application::IsSavedOptionOn(const char* name) const
{
    return m_settings != nullptr && m_settings->hasOption(name) &&
           m_settings->isOptionToggled(name);
}

bool Application::IsUsingDPad() const
{
    return GetSavedOption("DPad") != 0;
}

// ---- Language ----

std::int32_t Application::GetSettingsLanguage(std::int32_t noSettings) const
{
    return m_settings != nullptr ? m_settings->getLanguage() : noSettings;
}

std::int32_t Application::GetDeviceLanguage()
{
    char code[32] = {};
    ::GetDeviceLanguage(code);
    GCSingleton<GameCenter>::GetInstance()->m_deviceLanguageSupported =
        IsDeviceLanguageSupported(code);
    return GameLanguageFromCode(code);
}

bool Application::IsDeviceLanguageSupported(const char* code)
{
    return GameLanguageFromCode(code) >= 0;
}

// ---- Version and title ----

void Application::GetVersionString(char* buffer, std::int32_t size, bool fromFile) const
{
    if (buffer == nullptr || size <= 0)
    {
        return;
    }
    if (!fromFile)
    {
        const std::size_t length =
            std::min(m_bundleVersion.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, m_bundleVersion.data(), length);
        buffer[length] = '\0';
        return;
    }
    ferrix::io::CFileSystem* fileSystem = m_device != nullptr ? m_device->getFileSystem() : nullptr;
    const boost::intrusive_ptr<ferrix::io::IReadFile> file =
        fileSystem != nullptr ? fileSystem->createAndOpenFile(VERSION_FILE) : nullptr;
    if (file == nullptr)
    {
        return;
    }
    std::int32_t length = 0;
    char byte = 0;
    while (length < size - 1 && file->read(&byte, 1) == 1 && byte != '\n' && byte != '\r')
    {
        buffer[length++] = byte;
    }
    buffer[length] = '\0';
}

std::int32_t Application::GetVersionBuild() const
{
    std::int32_t parts[3];
    SplitVersion(m_bundleVersion, parts);
    return parts[2];
}

std::int32_t Application::GetVersionNumber() const
{
    std::int32_t parts[3];
    SplitVersion(m_bundleVersion, parts);
    return parts[0] * 10000 + parts[1] * 1000 + GetVersionBuild();
}

void Application::GetTitleString(char* buffer, std::int32_t size) const
{
    if (buffer == nullptr || size <= 0)
    {
        return;
    }
    const bool japanese = GetSettingsLanguage(LANGUAGE_ENGLISH) == LANGUAGE_JAPANESE;
    const char* title = JAPANESE_TITLE;
    if (!japanese)
    {
        title = m_stringManager != nullptr ? m_stringManager->getString(TITLE_STRING_ID) : "";
    }
    if (title == nullptr)
    {
        title = "";
    }
    std::strncpy(buffer, title, static_cast<std::size_t>(size));
}

// ---- Network and platform views ----

bool Application::IsInternetAccessEnabled() const
{
    return doWeHaveInternetAccess();
}

bool Application::IsWifiEnabled() const
{
    return isWifiEnabled();
}

bool Application::IsBluetoothEnabled() const
{
    return isBluetoothEnabled() && m_bluetoothSession;
}

bool Application::IsInZNPOrGameCenter() const
{
    const CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance();
    return delegate != nullptr &&
           (delegate->m_tavlink || delegate->m_znp || delegate->m_gamecenter);
}

// ---- Data and driver ----

bool Application::IsUsingUncompiledData(const char* name) const
{
    if (m_debugLevelFile.empty() || name == nullptr)
    {
        return false;
    }
    for (const char* extension : {".mlx", ".mgp", ".mvp", ".xml"})
    {
        if (std::strstr(name, extension) != nullptr)
        {
            return true;
        }
    }
    return false;
}

void Application::CleanFerrix()
{
    if (m_device != nullptr)
    {
        m_device->getVideoDriver()->removeUnused();
    }
}

void Application::SwitchGSInitBackground()
{
    GSInit::SwitchBackground();
}

void Application::ShowGSInitPub()
{
    GSInit::ShowPub();
}

void Application::PlayHVLogo()
{
    GSInit::PlayHVLogo();
}
