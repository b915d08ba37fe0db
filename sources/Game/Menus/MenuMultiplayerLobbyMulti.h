#pragma once

#include "Game/Menus/MenuBase.h"

/// The lobby of a multiplayer game ("menu_MultiplayerLobbyMulti"). The movie builds the players'
/// list itself from the native commands; this menu asks it to refresh the list ("updatePlayerList")
/// on every update. One object for the program; main thread.
class MenuMultiplayerLobbyMulti : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_MultiplayerLobbyMulti";
    static constexpr const char* REFRESH_FUNCTION = "updatePlayerList";

    /// The singleton, built and registered with the menu manager on the first call.
    static MenuMultiplayerLobbyMulti* GetInstance();
    ~MenuMultiplayerLobbyMulti() override;

    using MenuBase::Update;
    /// The base update, then the movie refreshes its players' list.
    void Update() override;

private:
    MenuMultiplayerLobbyMulti();
};
