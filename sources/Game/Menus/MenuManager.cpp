#include "Game/Menus/MenuManager.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Inv.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"
#include "Game/Menus/FlashAnimManager.h"
#include "Game/Menus/HUDControls.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Menus/MenuMultiplayerLobbyMulti.h"
#include "Game/Menus/MenuWorldMap.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/SeedSource.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "folio/Folio.h"
#include "quire/movie_def_impl.h"
#include "quire/root.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace
{

/// The menus the game opens by name. When no movie holds one it stays a movie-less screen, so
/// the game's flow does not depend on which movies a bundle carries.
constexpr const char* GAME_MENUS[] = {
    "menu_language",
    "menu_splash",
    "menu_Ingame",
    "menu_CharacterMenu",
    "menu_About",
    "menu_FadeToBlackScreen",
    "menu_FadeFromBlackScreen",
    "menu_VerificationLoading",
    "menu_Loading",
};

bool IsGameMenu(const std::string& name)
{
    for (const char* gameMenu : GAME_MENUS)
    {
        if (name == gameMenu)
        {
            return true;
        }
    }
    return false;
}

/// Lets menu go with its clip. The menu itself lives on (a singleton outlives its manager), so
/// the movie it is bound to next, reloaded or another manager's, gets its texts filled anew.
void Release(MenuBase* menu)
{
    menu->SetIsLocalised(false);
    menu->Unbind();
}

}  // namespace

MenuManager::MenuManager()
{
    s_instance = this;
    Application& app = Singleton<Application>::s_inst;
    if (MenuFileSystem::GetRoot().empty() && !app.m_bundleFolder.empty())
    {
        (void)MenuFileSystem::SetRoot(app.m_bundleFolder);
    }
    // The movies' fonts map to the faces of the language the settings hold at the time.
    MenuFileSystem::SetLanguageSource(
        []
        {
            const SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
            return settings != nullptr ? settings->getLanguage() : 0;
        });
    Vellum::InitializationParameters params;
    params.driver = app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr;
    params.textureLoader = &QuireUtils::SwfTextureLoader;
    params.glyphCacheWidth = 512;
    params.glyphCacheHeight = 512;
    params.glyphFlag = false;
    params.glyphScale = 1.0f;
    params.randomSeed = SeedSource::Pinned();
    (void)Vellum::Initialize(params);
}

MenuManager::~MenuManager()
{
    HandOverHUD(nullptr);
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        for (int id : ROUTED_EVENTS)
        {
            (void)events->Detach(id, this);
        }
    }
    // The main menu's 3D background stands in the application's scene, which ends after the
    // menus: it goes while the scene is still there, or the next main menu would tear down nodes
    // of a scene long gone.
    MenuMainMenu::ReleaseStandingBackground();
    for (MenuBase* menu : m_menus)
    {
        Release(menu);
    }
    m_multiMenuManager.Clear();
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
    {
        m_multiMenuManager.UnloadSWFFile(slot);
    }
    m_menus.clear();
    m_owned.clear();
    Vellum::Finalize();
    if (s_instance == this)
    {
        s_instance = nullptr;
    }
}

// ---- Registry ----

void MenuManager::RegisterMenu(MenuBase* menu)
{
    if (menu == nullptr || GetMenuByName(menu->GetName().c_str()) == menu)
    {
        return;
    }
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie != nullptr && movie->Find(menu->GetName().c_str()) != nullptr &&
            movie->RegisterState(menu, nullptr))
        {
            m_menus.push_back(menu);
            return;
        }
    }
    if (IsGameMenu(menu->GetName()))
    {
        m_menus.push_back(menu);
    }
}

MenuBase* MenuManager::GetMenuByName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (MenuBase* menu : m_menus)
    {
        if (menu->GetName() == name)
        {
            return menu;
        }
    }
    return nullptr;
}

MenuBase* MenuManager::GetMenuByID(std::int32_t index) const
{
    if (index < 0 || index >= GetNumMenus())
    {
        return nullptr;
    }
    return m_menus[static_cast<std::size_t>(index)];
}

std::string MenuManager::GetMenuName(std::int32_t index) const
{
    const MenuBase* menu = GetMenuByID(index);
    return menu != nullptr ? menu->GetName() : "unknown";
}

MenuBase* MenuManager::GetMenuBelow(const char* name) const
{
    for (std::size_t i = 1; name != nullptr && i < m_menus.size(); ++i)
    {
        if (m_menus[i]->GetName() == name)
        {
            return m_menus[i - 1];
        }
    }
    return nullptr;
}

// ---- Stack ----

void MenuManager::HideAll()
{
    for (MenuBase* menu : m_menus)
    {
        if (menu->IsVisible())
        {
            menu->Hide();
        }
    }
}

void MenuManager::Reset()
{
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
    {
        if (Folio* movie = m_multiMenuManager.GetMovie(slot))
        {
            movie->PopAll();
        }
    }
    // Every movie stack is empty now, and the movie-less menus have none: the whole stack goes.
    m_multiMenuManager.Clear();
    HideAll();
    m_resetPending = true;
}

void MenuManager::PushMenu(MenuBase* menu)
{
    if (menu == nullptr)
    {
        return;
    }
    if (!m_multiMenuManager.IsStateInStack(menu))
    {
        Application& app = Singleton<Application>::s_inst;
        if (app.m_touchScreen != nullptr)
        {
            app.ResetTouch();
        }
        m_multiMenuManager.PushMenu(menu);
    }
    if (menu->GetMovie() != nullptr && menu->GetMovie() == GetHUDRoot())
    {
        RegisterListener(menu);
    }
}

void MenuManager::PushMenu(const char* name)
{
    PushMenu(GetMenuByName(name));
}

void MenuManager::PopMenu(MenuBase* menu)
{
    if (menu == nullptr)
    {
        return;
    }
    if (m_multiMenuManager.IsStateInStack(menu))
    {
        Application& app = Singleton<Application>::s_inst;
        if (app.m_touchScreen != nullptr)
        {
            app.ResetTouch();
        }
        // A movie-less menu leaves by name: it has no movie stack whose top is popped.
        if (menu->GetMovie() == nullptr)
        {
            m_multiMenuManager.PopMenu(menu->GetName().c_str(), false);
        }
        else
        {
            m_multiMenuManager.PopMenu(false);
        }
    }
    if (menu->GetMovie() != nullptr && menu->GetMovie() == GetHUDRoot())
    {
        UnRegisterListener(menu);
    }
}

void MenuManager::PopMenu(const char* name)
{
    PopMenu(GetMenuByName(name));
}

void MenuManager::UnRegisterListener(MenuBase* menu)
{
    auto found = m_listening.find(menu);
    if (found != m_listening.end())
    {
        found->second = false;
    }
}

// ---- Movie files ----

bool MenuManager::IsHUDCut() const
{
    const Folio* movie = GetHUDRoot();
    const quire::root* root = movie != nullptr ? movie->GetRoot() : nullptr;
    const quire::movie_def_impl* definition =
        root != nullptr ? root->get_movie_definition() : nullptr;
    return definition != nullptr &&
           definition->get_load_status() != quire::movie_def_impl::load_status::COMPLETE;
}

void MenuManager::LoadMovieFile(int slot)
{
    const std::string& root = MenuFileSystem::GetRoot();
    std::error_code error;
    if (root.empty() || !std::filesystem::is_regular_file(
                            std::filesystem::path(root) / s_SWFfileToLoad[slot], error))
    {
        return;
    }
    if (Folio* movie = m_multiMenuManager.LoadSWFFile(s_SWFfileToLoad[slot], slot))
    {
        movie->SetInputBehavior(slot == MOVIE_HUD
                                    ? Vellum::INPUT_HIT_FROM_ROOT
                                    : Vellum::INPUT_HIT_FROM_ROOT | Vellum::INPUT_ROLLOVER_FOCUS);
    }
}

void MenuManager::BindGameMenus()
{
    for (const char* name : GAME_MENUS)
    {
        MenuBase* menu = GetMenuByName(name);
        if (menu != nullptr && menu->IsValidMenu())
        {
            continue;
        }
        if (menu == nullptr)
        {
            auto made = std::make_unique<MenuBase>(name);
            made->m_isAutoCreated = true;
            menu = made.get();
            m_owned.push_back(std::move(made));
        }
        else
        {
            // Movie-less so far: bind it when a movie now holds it; its movie-less stack entry
            // goes with its old form.
            std::erase(m_menus, menu);
            m_multiMenuManager.Forget(menu);
        }
        RegisterMenu(menu);
    }
}

void MenuManager::BindMenuClasses()
{
    // Each singleton registers itself on its first use; a later call binds a menu whose clip
    // went with its movie again.
    MenuDebug* debug = MenuDebug::GetInstance();
    if (!debug->IsValidMenu())
    {
        debug->Init();
        if (quire::character* clip = debug->GetCurrentMenuContext())
        {
            clip->set_visible(false);
        }
    }
    if (MenuDebugHUD* overlay = MenuDebugHUD::GetInstance(); !overlay->IsValidMenu())
    {
        overlay->Init();
    }
    for (MenuBase* menu : {static_cast<MenuBase*>(MenuMerchant::GetInstance()),
                           static_cast<MenuBase*>(MenuMultiplayerLobbyMulti::GetInstance())})
    {
        if (!menu->IsValidMenu())
        {
            RegisterMenu(menu);
        }
    }
    if (MenuCharMenu_InvMain* sheet = MenuCharMenu_InvMain::GetInstance(); !sheet->IsValidMenu())
    {
        sheet->Init();
    }
    if (MenuCharMenu_Map* sheet = MenuCharMenu_Map::GetInstance(); !sheet->IsValidMenu())
    {
        sheet->Init();
    }
    if (MenuWorldMap* map = MenuWorldMap::GetInstance(); !map->IsValidMenu())
    {
        map->Init();
    }
}

void MenuManager::ReadyMenusFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_menus.size(); ++i)
    {
        m_menus[i]->Hide();
        m_menus[i]->SetVisible(false);
        m_menus[i]->RegisterDragAndDrops(nullptr);
    }
}

void MenuManager::LoadMenu(int slot)
{
    if (slot < 0 || slot >= MultiMenuManager::MOVIE_COUNT)
    {
        return;
    }
    LoadMovieFile(slot);
    Folio* movie = m_multiMenuManager.GetMovie(slot);
    if (movie == nullptr)
    {
        return;
    }
    if (slot == MOVIE_HUD)
    {
        movie->SetEventListener(this);
        HandOverHUD(movie);
    }
    movie->Update(1, false);
    const std::size_t before = m_menus.size();
    BindGameMenus();
    BindMenuClasses();
    PostLoad();
    ReadyMenusFrom(before);
}

void MenuManager::LoadMainMenu()
{
    LoadMenu(MOVIE_MAIN_MENUS);
    if (GetMenuByName("menu_MainMenu") == nullptr)
    {
        auto made = std::make_unique<MenuBase>("menu_MainMenu");
        made->m_isAutoCreated = true;
        m_menus.push_back(made.get());
        m_owned.push_back(std::move(made));
    }
    m_mainMenuLoaded = true;
}

void MenuManager::UnloadMenu(int slot)
{
    if (slot == MOVIE_CHARACTER_MENU)
    {
        MenuCharMenu_Map::GetInstance()->ClearAllIcons();
    }
    Folio* movie = m_multiMenuManager.GetMovie(slot);
    if (movie != nullptr)
    {
        for (std::size_t i = m_menus.size(); i-- > 0;)
        {
            MenuBase* menu = m_menus[i];
            if (menu->GetMovie() != movie)
            {
                continue;
            }
            Release(menu);
            m_multiMenuManager.Forget(menu);
            m_menus.erase(m_menus.begin() + static_cast<std::ptrdiff_t>(i));
            m_listening.erase(menu);
            if (menu->m_isAutoCreated)
            {
                std::erase_if(m_owned, [menu](const std::unique_ptr<MenuBase>& owned)
                              { return owned.get() == menu; });
            }
        }
        m_inputRoots[slot] = nullptr;
    }
    FlashAnimManager::GetInstance().ResetScanForAnims(movie);
    if (slot == MOVIE_HUD)
    {
        HandOverHUD(nullptr);
    }
    m_multiMenuManager.UnloadSWFFile(slot);
}

void MenuManager::PostLoad()
{
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie == nullptr)
        {
            continue;
        }
        // FindCharacters reuses its array: copy the names out before registering.
        std::vector<std::string> names;
        const quire::array<quire::character*>& menus =
            movie->FindCharacters(movie->GetFlashRoot(), "menu_", 0);
        for (int i = 0; i < menus.size(); ++i)
        {
            names.emplace_back(menus[i]->get_name().c_str());
        }
        for (const std::string& name : names)
        {
            if (GetMenuByName(name.c_str()) != nullptr)
            {
                continue;
            }
            auto made = std::make_unique<MenuBase>(name.c_str());
            made->m_isAutoCreated = true;
            RegisterMenu(made.get());
            if (GetMenuByName(name.c_str()) == made.get())
            {
                m_owned.push_back(std::move(made));
            }
        }
        const quire::array<quire::character*>& found =
            movie->FindCharacters(movie->GetFlashRoot(), "flush_text", 0);
        std::vector<quire::character*> flushPoints;
        for (int i = 0; i < found.size(); ++i)
        {
            flushPoints.push_back(found[i]);
        }
        for (quire::character* clip : flushPoints)
        {
            (void)movie->RegisterDisplayCallback(clip, FlushTextCallback, movie->GetRoot());
        }
    }
}

void FlushTextCallback(const quire::render_state&, void* user)
{
    if (user != nullptr)
    {
        static_cast<quire::root*>(user)->flush_buffered_text();
    }
}

// ---- HUD ----

void MenuManager::InvokeHUDCallback(const char* function, const quire::as_value* args, int count)
{
    if (Folio* hud = GetHUDRoot(); hud != nullptr && hud->GetRoot() != nullptr)
    {
        (void)hud->InvokeASCallback(hud->GetRoot()->get_root_movie(), function, args, count);
    }
}

void MenuManager::InvokeHUDClipCallback(const char* path, const char* function,
                                        const quire::as_value* args, int count)
{
    if (Folio* hud = GetHUDRoot())
    {
        (void)hud->InvokeASCallback(path, function, args, count);
    }
}

void MenuManager::InvokeMenusClipCallback(const char* path, const char* function,
                                          const quire::as_value* args, int count)
{
    Folio* menus = GetRoot();
    if (menus == nullptr || menus->GetRoot() == nullptr)
    {
        return;
    }
    if (path == nullptr)
    {
        (void)menus->InvokeASCallback(menus->GetRoot()->get_root_movie(), function, args, count);
    }
    else
    {
        (void)menus->InvokeASCallback(path, function, args, count);
    }
}

void MenuManager::OnEvent(Vellum::Event& event)
{
    HUDControls::GetInstance().OnEvent(event);
    if (Folio* hud = GetHUDRoot())
    {
        hud->OnEvent(event);
    }
}

void MenuManager::OnFSCommand(const char* command, const char* args)
{
    if (MenuBase* hud = GetMenuByName("menu_HUD_0"))
    {
        hud->OnFSCommand(command, args);
    }
}
