#include "Game/Menus/MenuMultiplayerLobbyMulti.h"

#include "Game/Menus/MenuManager.h"

MenuMultiplayerLobbyMulti::MenuMultiplayerLobbyMulti() : MenuBase(NAME) {}

MenuMultiplayerLobbyMulti::~MenuMultiplayerLobbyMulti() = default;

MenuMultiplayerLobbyMulti* MenuMultiplayerLobbyMulti::GetInstance()
{
    static MenuMultiplayerLobbyMulti* instance = nullptr;
    if (instance == nullptr)
    {
        static MenuMultiplayerLobbyMulti menu;
        instance = &menu;
        if (MenuManager* menus = MenuManager::GetInstance())
        {
            menus->RegisterMenu(instance);
        }
    }
    return instance;
}

void MenuMultiplayerLobbyMulti::Update()
{
    MenuBase::Update();
    InvokeASCallback(REFRESH_FUNCTION);
}
