#include "Game/Menus/MenuMultiplayerLobbyMulti.h"

MenuMultiplayerLobbyMulti::MenuMultiplayerLobbyMulti() : MenuBase(NAME) {}

MenuMultiplayerLobbyMulti::~MenuMultiplayerLobbyMulti() = default;

MenuMultiplayerLobbyMulti* MenuMultiplayerLobbyMulti::GetInstance()
{
    static MenuMultiplayerLobbyMulti menu;
    return SetUpOnce(menu, &MenuMultiplayerLobbyMulti::RegisterWithManager);
}

void MenuMultiplayerLobbyMulti::Update()
{
    MenuBase::Update();
    InvokeASCallback(REFRESH_FUNCTION);
}
