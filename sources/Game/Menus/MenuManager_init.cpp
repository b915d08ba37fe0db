// The menu manager's start-up in stages, one per call of Init.
#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Menus/MenuDialogText.h"
#include "Game/Menus/MenuEnterName.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Menus/QuireUtils.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"

#include <cstdio>

namespace
{

/// The stages and what they do; the game menus of the stages in between are made by their own
/// classes and register themselves.
enum InitStage
{
    STAGE_LOAD_SHARED = 0,
    STAGE_NO_CHARACTER_MENU = 1,
    STAGE_LOAD_MAIN_MENUS = 2,
    STAGE_LOAD_HUD = 3,
    STAGE_MAIN_MENU = 7,
    STAGE_CLASS_SELECT = 9,
    STAGE_ENTER_NAME = 13,
    STAGE_CONFIRM = 19,
    STAGE_HUD_CONFIRM = 20,
    STAGE_BIND_MENUS = 23,
    STAGE_HIDE_MENUS = 24,
    STAGE_NATIVES = 25,
    STAGE_ATTACH = 26
};

/// The font clips whose glyphs are drawn once at start-up.
constexpr int PRELOAD_FONT_COUNT = 5;

}  // namespace

int MenuManager::PreloadFonts()
{
    Folio* mainMenus = GetRoot();
    int found = 0;
    for (int n = 1; mainMenus != nullptr && n <= PRELOAD_FONT_COUNT; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "preload_font.preload_font%1d", n);
        quire::character* clip = mainMenus->Find(path, mainMenus->GetContext());
        if (clip == nullptr)
        {
            continue;
        }
        ++found;
        for (const char* characters :
             {QuireUtils::CACHE_CHARS_NUMBERS, QuireUtils::CACHE_CHARS_A_TO_Z,
              QuireUtils::CACHE_CHARS_a_TO_z})
        {
            m_preloadedGlyphs += QuireUtils::PreloadGlyph(characters, clip, mainMenus);
        }
    }
    return found;
}

bool MenuManager::Init()
{
    switch (m_initStage)
    {
        case STAGE_LOAD_SHARED:
            LoadMovieFile(MOVIE_SHARED);
            break;
        case STAGE_NO_CHARACTER_MENU:
            break;
        case STAGE_LOAD_MAIN_MENUS:
            LoadMovieFile(MOVIE_MAIN_MENUS);
            break;
        case STAGE_LOAD_HUD:
            LoadMovieFile(MOVIE_HUD);
            HandOverHUD(GetHUDRoot());
            break;
        case STAGE_MAIN_MENU:
            (void)MenuMainMenu::GetInstance();
            break;
        case STAGE_CLASS_SELECT:
            (void)MenuCharacterSelect::GetInstance();
            break;
        case STAGE_ENTER_NAME:
            (void)MenuEnterName::GetInstance();
            break;
        case STAGE_CONFIRM:
            RegisterMenu(MenuConfirm::GetInstance());
            break;
        case STAGE_HUD_CONFIRM:
            RegisterMenu(MenuHUDConfirm::GetInstance());
            break;
        case STAGE_BIND_MENUS:
            BindGameMenus();
            BindMenuClasses();
            PostLoad();
            if (Folio* hud = GetHUDRoot())
            {
                hud->SetEventListener(this);
            }
            m_preloadFontsFound = PreloadFonts();
            break;
        case STAGE_HIDE_MENUS:
            ReadyMenusFrom(0);
            break;
        case STAGE_NATIVES:
            NativeCommands::RegisterAll();
            break;
        case STAGE_ATTACH:
            if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
            {
                for (int id : ROUTED_EVENTS)
                {
                    (void)events->Attach(id, this, ROUTED_PRIORITY);
                }
            }
            return true;
        default:
            break;
    }
    ++m_initStage;
    return false;
}
