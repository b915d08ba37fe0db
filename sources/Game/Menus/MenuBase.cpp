// The menu base: showing and hiding with the per-menu side effects, localisation of the
// symbol-named text fields, dead zones, roll-over focus, the menu's drag and drop and the
// dispatch of the movies' fscommands. The handlers are in MenuBase_fscommands.cpp.
#include "Game/Menus/MenuBase.h"

#include "Core/Application/Application.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/DragAndDrop.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSInit.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/as_object.h"
#include "quire/character.h"
#include "quire/character_def.h"
#include "quire/root.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{

constexpr const char* VERIFICATION_MENU = "menu_VerificationLoading";
/// Named levels a roll-over path collects at most.
constexpr int MAX_ROLL_OVER_DEPTH = 32;
/// Bytes of a roll-over path, terminator included.
constexpr std::size_t ROLL_OVER_PATH_SIZE = Vellum::SearchIndex::PATH_SIZE;

bool IsInGameMenu(const std::string& name)
{
    return name == "menu_Ingame" || name == "menu_playlist" || name == "menu_Merchant";
}

/// The names from the root down to target, joined by "."; empty when they do not fit.
std::string RollOverPath(quire::character* target)
{
    const quire::character* names[MAX_ROLL_OVER_DEPTH] = {};
    int count = 0;
    for (quire::character* at = target; at != nullptr && count < MAX_ROLL_OVER_DEPTH;
         at = at->get_parent())
    {
        if (at->get_name().length() > 0)
        {
            names[count++] = at;
        }
    }
    std::string path;
    for (int i = count; i-- > 0;)
    {
        if (!path.empty())
        {
            path += '.';
        }
        path += names[i]->get_name().c_str();
    }
    return path.size() < ROLL_OVER_PATH_SIZE ? path : std::string();
}

/// A copy of a search result, which the movie's next search overwrites.
std::vector<quire::character*> CopyFound(const quire::array<quire::character*>& found)
{
    std::vector<quire::character*> copy;
    for (int i = 0; i < found.size(); ++i)
    {
        copy.push_back(found[i]);
    }
    return copy;
}

}  // namespace

MenuBase::MenuBase(const char* name) : Folio::State(name), m_name(name != nullptr ? name : "")
{
    if (m_name.size() >= NAME_SIZE)
    {
        m_name.resize(NAME_SIZE - 1);
    }
    RegisterCommands();
}

MenuBase::~MenuBase() = default;

// ---- Showing ----

void MenuBase::SetVisible(bool visible)
{
    if (quire::character* clip = GetCharacter())
    {
        clip->set_visible(visible);
    }
    m_isVisible = visible;
}

void MenuBase::InvokeASCallback(const char* function)
{
    if (Folio* movie = GetOwner(); movie != nullptr && GetCharacter() != nullptr)
    {
        (void)movie->InvokeASCallback(GetCharacter(), function, nullptr, 0);
    }
}

void MenuBase::Show()
{
    if (IsValidMenu())
    {
        if (!m_isLocalised)
        {
            ProcessLocalization();
        }
        GetCharacter()->set_visible(true);
    }
    m_isVisible = true;
    InvokeASCallback("onPush");
    m_animEndCount = 0;
    Singleton<Application>::s_inst.m_verificationShown = m_name == VERIFICATION_MENU;
    if (m_name == "menu_language" || m_name == "menu_splash")
    {
        GSInit::ClearLoadingScreen();
    }
    if (IsInGameMenu(m_name))
    {
        s_igmOpened = true;
    }
    RegisterDeadZones();
}

void MenuBase::Hide()
{
    if (m_dragAndDrop != nullptr)
    {
        m_dragAndDrop->ResetPositions();
    }
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    // Leaving the language menu while the settings still ask for a language: the game goes on
    // in the first one. (A menu hidden without having been shown has asked nothing.)
    if (m_name == "menu_language" && settings != nullptr && settings->m_askLanguage && IsVisible())
    {
        (void)settings->setLanguage(0);
        settings->saveSettings();
    }
    if (IsInGameMenu(m_name))
    {
        s_igmOpened = false;
    }
    if (m_name == VERIFICATION_MENU)
    {
        Singleton<Application>::s_inst.m_verificationShown = false;
    }
    m_isVisible = false;
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->UnRegisterListener(this);
        // The camera saved when a pane of these menus took over is forgotten, not deleted.
        if (m_name == "menu_CharacterMenu" || m_name == "menu_Merchant")
        {
            menus->m_savedSceneCamera = nullptr;
        }
    }
    InvokeASCallback("onPop");
}

void MenuBase::Update()
{
    if (Folio* movie = GetOwner(); movie != nullptr && movie->IsAnimOver(GetCharacter()))
    {
        ++m_animEndCount;
    }
}

// ---- Input ----

bool MenuBase::CanHandleEvent(Vellum::Event&)
{
    const MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return true;
    }
    const MultiMenuManager& stack = menus->m_multiMenuManager;
    return stack.GetTop() == this || !stack.IsStateInStack(this);
}

void MenuBase::OnEvent(Vellum::Event& event)
{
    if (m_dragAndDrop != nullptr)
    {
        (void)m_dragAndDrop->OnEvent(event);
    }
    quire::character* target = event.character;
    if (event.type == Vellum::EVENT_ROLL_OVER && target != nullptr && GetOwner() != nullptr &&
        std::strncmp(target->get_name().c_str(), "btn", 3) == 0 && target->is_enabled())
    {
        const std::string path = RollOverPath(target);
        if (!path.empty())
        {
            GetOwner()->SetFocus(path.c_str(), 0);
        }
    }
    PostOnEvent(event);
}

void MenuBase::PostOnEvent(Vellum::Event&)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr || !menus->IsRoutingEvent())
    {
        return;
    }
    int x = 0;
    int y = 0;
    menus->GetRawCurrentEventPosition(x, y);
    // The zones are in movie pixels and the touch in the screen's: a window larger than the
    // movie maps the touch into the movie as the cursor is.
    quire::point at{static_cast<float>(x), static_cast<float>(y)};
    if (const Folio* movie = GetMovie(); movie != nullptr && movie->GetRoot() != nullptr)
    {
        movie->GetRoot()->screen_to_logical(&at);
    }
    for (const quire::rect& zone : m_deadZones)
    {
        if (zone.m_x_min <= at.m_x && at.m_x <= zone.m_x_max && zone.m_y_min <= at.m_y &&
            at.m_y <= zone.m_y_max)
        {
            menus->consumeEvent();
            return;
        }
    }
}

void MenuBase::RegisterDeadZones()
{
    Folio* movie = GetOwner();
    quire::character* clip = GetCharacter();
    if (m_deadZonesRegistered || movie == nullptr || clip == nullptr)
    {
        return;
    }
    m_deadZonesRegistered = true;
    const quire::array<quire::character*>& zones = movie->FindCharacters(clip, "deadzone_", 0);
    for (int i = 0; i < zones.size(); ++i)
    {
        quire::rect zone;
        if (QuireUtils::GetAbsoluteBoundingRect(zones[i], zone))
        {
            m_deadZones.push_back(zone);
        }
    }
}

void MenuBase::RegisterDragAndDrops(int (*filter)(quire::character const*))
{
    m_dragAndDrop.reset();
    Folio* movie = GetOwner();
    quire::character* clip = GetCharacter();
    if (movie == nullptr || clip == nullptr)
    {
        return;
    }
    auto dragAndDrop = std::make_unique<DragAndDrop>();
    // Each search reuses the movie's result array: copy the lists out first.
    const quire::array<quire::character*>& foundDragables =
        movie->FindCharacters(clip, "dragable", 0);
    const std::vector<quire::character*> dragables = CopyFound(foundDragables);
    for (quire::character* dragable : dragables)
    {
        const quire::array<quire::character*>& limits =
            movie->FindCharacters(dragable, "draglimits", 0);
        quire::character* limit = limits.empty() ? nullptr : limits[0];
        if (filter == nullptr || filter(dragable) != 0)
        {
            dragAndDrop->AddDragable(movie, dragable, limit);
        }
    }
    const quire::array<quire::character*>& foundDrops = movie->FindCharacters(clip, "drop", 0);
    const std::vector<quire::character*> drops = CopyFound(foundDrops);
    for (quire::character* drop : drops)
    {
        dragAndDrop->AddDropable(movie, drop);
    }
    if (!dragAndDrop->IsEmpty())
    {
        m_dragAndDrop = std::move(dragAndDrop);
    }
}

// ---- Localisation ----

void MenuBase::ProcessLocalization()
{
    Folio* movie = GetOwner();
    quire::character* clip = GetCharacter();
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    if (movie == nullptr || clip == nullptr || strings == nullptr)
    {
        return;
    }
    const std::uint32_t symbols = strings->getSymbolPack();
    for (int sheet : LOCALISED_SHEETS)
    {
        (void)strings->getStringIdx(sheet, 0, symbols);
        movie->SetContext(clip);
        const Vellum::SearchIndex& index = movie->GetSearchIndex();
        const int count = strings->getNumberOfStrings(sheet, symbols);
        for (int i = 0; i < count; ++i)
        {
            const char* symbol = strings->getStringIdx(sheet, i, symbols);
            const char* formats[] = {"%s.btn_%s.%s", "%s.%s.%s", "%s.%s"};
            quire::character* hit = nullptr;
            for (const char* format : formats)
            {
                char path[PATH_BUFFER_SIZE];
                const int written =
                    std::snprintf(path, sizeof(path), format, m_name.c_str(), symbol, "text");
                // A path that does not fit is no path of this menu.
                if (written > 0 && static_cast<std::size_t>(written) < sizeof(path))
                {
                    hit = index.Find(path);
                }
                if (hit != nullptr)
                {
                    break;
                }
            }
            if (hit != nullptr && hit->is(quire::CLASS_EDIT_TEXT_CHARACTER))
            {
                movie->FormatHTML(hit, "%s", strings->getStringIdx(sheet, i));
            }
        }
    }
    m_isLocalised = true;
}

// ---- fscommands ----

bool MenuBase::RegisterFSCommand(const char* command, FSCommandHandler handler)
{
    if (command == nullptr || handler == nullptr)
    {
        return false;
    }
    return m_FSCommandMap.emplace(command, handler).second;
}

void MenuBase::OnFSCommand(const char* command, const char* args)
{
    (void)MyFSCommand(command, args);
}

bool MenuBase::MyFSCommand(const char* command, const char* args)
{
    if (command == nullptr)
    {
        return true;
    }
    const auto found = m_FSCommandMap.find(command);
    if (found == m_FSCommandMap.end())
    {
        return false;
    }
    return found->second(command, args, this);
}

void MenuBase::RegisterOnce(MenuBase* menu)
{
    if (MenuManager* menus = MenuManager::GetInstance();
        menus != nullptr && menus->GetMenuByName(menu->GetName().c_str()) == nullptr)
    {
        menus->RegisterMenu(menu);
    }
}

void MenuBase::DBG_Draw2DDeadZones() const
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::video::IVideoDriver* driver = device != nullptr ? device->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    (void)ferrix::video::C2DDriver::set2DTexture(driver, nullptr, false);
    const ferrix::video::SColor blue(100, 0, 0, 255);
    for (const quire::rect& zone : m_deadZones)
    {
        const ferrix::core::rect<ferrix::core::s32> area(
            static_cast<ferrix::core::s32>(zone.m_x_min),
            static_cast<ferrix::core::s32>(zone.m_y_min),
            static_cast<ferrix::core::s32>(zone.m_x_max),
            static_cast<ferrix::core::s32>(zone.m_y_max));
        ferrix::video::C2DDriver::draw2DRectangle(driver, area, blue, blue, blue, blue);
    }
}

void MenuBase::RegisterWithManager()
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->RegisterMenu(this);
    }
}

void MenuBase::RegisterCommands()
{
    if (!m_FSCommandMap.empty())
    {
        return;
    }
    static constexpr std::pair<const char*, FSCommandHandler> COMMANDS[] = {
        {"PushMenu", FS_PushMenu},
        {"PopMenu", FS_PopMenu},
        {"PopAllAbove", FS_PopAllAbove},
        {"PopAllMenu", FS_PopAllMenu},
        {"SwitchMenu", FS_SwitchMenu},
        {"PushState", FS_PushState},
        {"SetFocus", FS_SetFocus},
        {"PlaySoundFX", FS_PlaySoundFX},
        {"PlayMusic", FS_PlayMusic},
        {"StopMusic", FS_StopMusic},
        {"SkipScript", FS_SkipScript},
        {"ExitGame", FS_ExitGame},
        {"LaunchTwitter", FS_LaunchTwitter},
        {"SetBtnImage", FS_SetBtnImage},
        {"SetText", FS_SetText},
        {"SetText2", FS_SetText2},
        {"GetString", FS_GetString},
        {"GetString2", FS_GetString2},
        {"GetParsedString2", FS_GetParsedString2},
        {"ResetDraggablePosition", FS_ResetDraggablePosition},
        {"IncOption", FS_IncOption},
        {"DecOption", FS_DecOption},
        {"ToggleOption", FS_ToggleOption},
        {"SetOption", FS_SetOption},
        {"GetOption", FS_GetOption},
        {"SetLanguage", FS_SetLanguage},
        {"SaveOptions", FS_SaveOptions},
        {"LoadOptions", FS_LoadOptions},
        {"PlayAnim", FS_PlayAnim},
        {"GotoFrame", FS_GotoFrame},
        {"PauseGameplay", FS_PauseGameplay},
        {"ResumeGameplay", FS_ResumeGameplay},
        {"StopDialog", FS_StopDialog},
        {"EndLoading", FS_EndLoading},
        {"next_menu", FS_next_menu},
        {"StartGame", FS_StartGame},
        {"ContinueGame", FS_ContinueGame},
        {"ReturnToGame", FS_ReturnToGame},
        {"ResetSaveFile", FS_ResetSaveFile},
        {"LoadLevel", FS_LoadLevel},
        {"LoadLevel2", FS_LoadLevel2},
        {"LoadWorldMap", FS_LoadWorldMap},
        {"GoToMainMenu", FS_GoToMainMenu},
        {"SetSaveSlot", FS_SetSaveSlot},
        {"GetSaveSlot", FS_GetSaveSlot},
        {"IsSaveSlotValid", FS_IsSaveSlotValid},
        {"SetPlayerName", FS_SetPlayerName},
        {"SetPlayerClass", FS_SetPlayerClass},
        {"SetDifficulty", FS_SetDifficulty},
        {"GetPlayerName", FS_GetPlayerName},
        {"GetPlayerClass", FS_GetPlayerClass},
        {"GetPlayerClass2", FS_GetPlayerClass2},
        {"GetCharProperty", FS_GetCharProperty},
        {"GetCharProp", FS_GetCharProp},
        {"GetHasTwoHandWeapon", FS_GetHasTwoHandWeapon},
        {"GetHasMainHandWeapon", FS_GetHasMainHandWeapon},
        {"GetHasOffHandWeapon", FS_GetHasOffHandWeapon},
        {"GetNumPotions", FS_GetNumPotions},
        {"IsMapLocLocked", FS_IsMapLocLocked},
        {"AssignPoint", FS_AssignPoint},
        {"AutoEquipSlot", FS_AutoEquipSlot},
        {"IncSkill", FS_IncSkill},
        {"LockCharacter", FS_LockCharacter},
        {"UnlockCharacter", FS_UnlockCharacter},
    };
    for (const auto& [command, handler] : COMMANDS)
    {
        (void)RegisterFSCommand(command, handler);
    }
}
