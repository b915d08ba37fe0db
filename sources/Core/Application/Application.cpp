#include "Core/Application/Application.h"

#include "Core/Console/Console.h"
#include "Core/Console/GUIFont.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/AccelerometerIPhone.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Data/PyData/DataReloaderManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Controllers/GamepadTweaker.h"
#include "Game/Level/Level.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/AIScripts/AISDefault.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/States/GSConsole.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "Online/COrbnetManager.h"
#include "Online/messages/GameMessages.h"
#include "Shell/CragfallAppDelegate.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/ILogger.h"
#include "ferrix/SEvent.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/core/engineString.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

namespace
{

/// The engine's file-name map and the key its names are scrambled with (the build's setting,
/// shared with the map writer).
constexpr const char* FILE_MAP_NAME = "data/file000000.dat";
constexpr ferrix::core::u8 FILE_MAP_KEY = FILE_MAP_KEY_SETTING;
/// Bytes of streamed animation keys kept in memory after their blocks are gone.
constexpr ferrix::core::s32 ANIMATION_CACHE_BYTES = 512000;
/// The player save slots whose starting saves a bundle may carry.
constexpr std::uint32_t PLAYER_SAVE_SLOTS = 4;

// The game messages get their wire type ids here, once, before anything can send one; the
// result is kept only so that the registration runs at static initialisation.
[[maybe_unused]] const bool s_gameMessagesRegistered = RegisterGameMessages();

// The online-services glue is built before the application, as the frame expects it.
[[maybe_unused]] COrbnetManager* const s_orbnetManager = &Singleton<COrbnetManager>::s_inst;

}  // namespace

Application::Application() = default;

Application::~Application() = default;

// ---- Start-up ----

void Application::InitIPhone(ferrix::IDevice* device, float left, float top, float right,
                             float bottom, float scale)
{
    m_device = device;
    m_touchScreen = new TouchScreenIPhone(left, top, right, bottom, scale);
    m_accelerometer = new AccelerometerIPhone();
    m_settings = new SavegameManager();
    Init(device);

    ferrix::io::CFileSystem* fileSystem = device->getFileSystem();
    if (fileSystem->existFile(FILE_MAP_NAME))
    {
        m_fileMapInUse = fileSystem->addObfuscationFileMap(FILE_MAP_NAME, FILE_MAP_KEY,
                                                           ferrix::core::stringc(""));
    }
    // With the map in use the logical name is translated to the stored one. A bundle without
    // the archive is no error.
    const char* shaderArchive = m_fileMapInUse ? "data/shaders.pak" : "shaders.pak";
    if (fileSystem->existFile(shaderArchive))
    {
        (void)fileSystem->addZipFileArchive(shaderArchive, true, false);
    }

    DrawGSInitBackground(true);
}

void Application::ConfigureAnimationCache(ferrix::IDevice* device)
{
    ferrix::collada::CAnimationStreamingManager* streaming =
        device != nullptr ? device->getAnimationStreamingManager() : nullptr;
    if (streaming != nullptr)
    {
        streaming->setMaximumCacheSize(ANIMATION_CACHE_BYTES);
    }
}

void Application::Init(ferrix::IDevice* device)
{
    m_device = device;
    m_device->setEventReceiver(this);
    // The logger keeps the level the program chose: a handset build silences the engine here,
    // but on the desktop a missing or broken asset must be named on the error output.
    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    driver->setOption(ferrix::video::EDO_DYNAMIC_BATCHING, true);
    driver->setOption(ferrix::video::EDO_TEXTURE_OPTION, false);
    ConfigureAnimationCache(device);
    // The built-in AI scripts, unless a maker was installed before.
    if (CharAIScript::s_maker == nullptr)
    {
        CharAIScript::s_maker = &AISDefault::MakeBuiltIn;
    }
    if (ferrix::video::CTextureManager* textures = driver->getTextureManager())
    {
        // Textures are named by their absolute path and keep no CPU copy after upload.
        textures->setFlags(ferrix::video::CTextureManager::EF_USE_ABSOLUTE_PATH, true);
        textures->setFlags(ferrix::video::CTextureManager::EF_KEEP_IMAGE_DATA, false);
    }
}

void Application::NotifyCreated(const char* name) const
{
    if (m_startupObserver != nullptr)
    {
        m_startupObserver->OnManagerCreated(name);
    }
}

void Application::PostInit()
{
    m_eventManager = new EventManager();
    NotifyCreated("EventManager");
    m_stateMachine = new StateMachine();
    NotifyCreated("StateMachine");
    m_constants = new PyDataConstants(m_dataReloader);
    NotifyCreated("PyDataConstants");
    m_dataArrays = new PyDataArrays(m_dataReloader);
    NotifyCreated("PyDataArrays");
    m_stringManager = new StringManager();
    NotifyCreated("StringManager");
    m_objectManager = new ObjectManager();
    NotifyCreated("ObjectManager");
    m_luaManager = new LuaManager();
    NotifyCreated("LuaManager");
    m_playerManager = new PlayerManager();
    NotifyCreated("PlayerManager");
    m_physicalWorld = new PhysicalWorld();
    NotifyCreated("PhysicalWorld");
    for (int index = 0; index < 4; ++index)
    {
        m_lightTweakers[index] = new PlayerLightTweaker();
        m_lightTweakers[index]->m_name = PlayerLightTweaker::TWEAKER_NAMES[index];
        NotifyCreated("PlayerLightTweaker");
    }
    m_gamepadTweaker = new GamepadTweaker(m_device.get());
    NotifyCreated("GamepadTweaker");

    ferrix::scene::CSceneManager* sceneManager = m_device->getSceneManager();
    sceneManager->setCullingEnabled(true);
    m_stateMachine->SwitchState(&GSInit::s_inst, false);

    m_zoomHandler = new ZoomHandler();
    NotifyCreated("ZoomHandler");
    GetOnline();
    COnlineImpl::Initialize();
    (void)InstallGUIFont(m_device->getGUIEnvironment());
    m_console = new Console(m_device->getGUIEnvironment());
    NotifyCreated("Console");
    // A bundle may carry starting saves for the four slots; the player's own stay as they are.
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    for (std::uint32_t slot = 0; slot < PLAYER_SAVE_SLOTS; ++slot)
    {
        (void)files->copySavefile(PlayerSavegame::SlotFileName(slot).c_str());
    }

    m_device->getVideoDriver()->setOption(ferrix::video::EDO_DYNAMIC_BATCHING, true);

    m_menuManager = new MenuManager();
    NotifyCreated("MenuManager");
}

// ---- Engine input ----

bool Application::onEvent(const ferrix::SEvent& event)
{
    bool handled = false;
    for (ferrix::IEventReceiver* receiver : m_receivers)
    {
        handled = receiver->onEvent(event) || handled;
    }

    if (event.EventType == ferrix::EET_KEY_INPUT_EVENT)
    {
        const ferrix::SEvent::SKeyInput& key = event.KeyInput;
        const bool consoleKey = key.Key == ferrix::KEY_OEM_7 || key.Key == ferrix::KEY_TAB;
        if (consoleKey && !key.PressedDown)
        {
            if (m_console != nullptr)
            {
                GSConsole::Toggle();
            }
            return true;
        }
        if (m_eventManager != nullptr)
        {
            m_eventManager->Raise(
                EvKeyboard(key.Char, key.Key, key.PressedDown, key.Shift, key.Control));
        }
        return true;
    }

    if (event.EventType == ferrix::EET_MOUSE_INPUT_EVENT)
    {
        const ferrix::SEvent::SMouseInput& mouse = event.MouseInput;
        const auto x = static_cast<std::uint16_t>(mouse.X);
        const auto y = static_cast<std::uint16_t>(mouse.Y);
        if (m_eventManager == nullptr)
        {
            return true;
        }
        switch (mouse.Event)
        {
            case ferrix::EMIE_LMOUSE_PRESSED_DOWN:
            case ferrix::EMIE_LMOUSE_LEFT_UP:
                m_eventManager->Raise(EvMouseButton(
                    EvMouseButton::LEFT, mouse.Event == ferrix::EMIE_LMOUSE_PRESSED_DOWN, x, y));
                break;
            case ferrix::EMIE_RMOUSE_PRESSED_DOWN:
            case ferrix::EMIE_RMOUSE_LEFT_UP:
                m_eventManager->Raise(EvMouseButton(
                    EvMouseButton::RIGHT, mouse.Event == ferrix::EMIE_RMOUSE_PRESSED_DOWN, x, y));
                break;
            case ferrix::EMIE_MMOUSE_PRESSED_DOWN:
            case ferrix::EMIE_MMOUSE_LEFT_UP:
                m_eventManager->Raise(EvMouseButton(
                    EvMouseButton::MIDDLE, mouse.Event == ferrix::EMIE_MMOUSE_PRESSED_DOWN, x, y));
                break;
            case ferrix::EMIE_MOUSE_MOVED:
                m_eventManager->Raise(EvMouseMove(x, y));
                break;
            case ferrix::EMIE_MOUSE_WHEEL:
            {
                // Truncated toward zero; values beyond the integer range are clamped first.
                const float wheel = std::clamp(mouse.Wheel, -2147483520.0f, 2147483520.0f);
                m_eventManager->Raise(EvMouseWheel(static_cast<std::int32_t>(wheel)));
                break;
            }
            default:
                break;
        }
        return true;
    }

    return handled;
}

void Application::RegisterForVerizudeEvents(ferrix::IEventReceiver* receiver)
{
    if (receiver != nullptr)
    {
        m_receivers.push_back(receiver);
    }
}

void Application::UnRegisterForVerizudeEvents(ferrix::IEventReceiver* receiver)
{
    m_receivers.remove(receiver);
}
