#include "Game/Menus/MenuManager.h"

#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuLoading.h"

#include <string_view>

namespace
{

/// The menus of the front-end and in-game movies that the game opens by name.
constexpr const char* MOVIE_MENUS[] = {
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

}  // namespace

MenuManager::MenuManager()
{
    s_instance = this;
}

MenuManager::~MenuManager()
{
    if (s_instance == this)
    {
        s_instance = nullptr;
    }
}

bool MenuManager::Init()
{
    if (m_initStage == 0)
    {
        for (const char* name : MOVIE_MENUS)
        {
            Register(name);
        }
        ++m_initStage;
    }
    return true;
}

void MenuManager::Reset()
{
    while (m_multiMenuManager.GetCount() > 0)
    {
        m_multiMenuManager.PopMenu(true);
    }
    HideAll();
}

void MenuManager::LoadMainMenu()
{
    Register("menu_MainMenu");
    m_mainMenuLoaded = true;
}

void MenuManager::Register(const char* name)
{
    if (GetMenuByName(name) != nullptr)
    {
        return;
    }
    if (std::string_view(name) == MenuLoading::NAME)
    {
        m_menus.push_back(std::make_unique<MenuLoading>());
    }
    else
    {
        m_menus.push_back(std::make_unique<MenuBase>(name));
    }
}

void MenuManager::Update(bool hudOnly)
{
    (void)hudOnly;
    for (const std::unique_ptr<MenuBase>& menu : m_menus)
    {
        if (menu->IsVisible())
        {
            menu->Update();
        }
    }
}

MenuBase* MenuManager::GetMenuByName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const std::unique_ptr<MenuBase>& menu : m_menus)
    {
        if (menu->GetName() == name)
        {
            return menu.get();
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
    return m_menus[static_cast<std::size_t>(index)].get();
}

void MenuManager::HideAll()
{
    for (const std::unique_ptr<MenuBase>& menu : m_menus)
    {
        if (menu->IsVisible())
        {
            menu->Hide();
        }
    }
}

void MenuManager::PushMenu(const char* name)
{
    m_multiMenuManager.PushMenu(GetMenuByName(name));
}

void MenuManager::PopMenu(const char* name)
{
    m_multiMenuManager.PopMenu(name, false);
}
