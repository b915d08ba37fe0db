"""The multiplayer menus the play-throughs walk: their screens' names and the tap points of the
buttons every way of playing together shares, read from the menu movie's source."""

from menu_movie import tap_point

GAME_TYPE_SCREEN = "menu_Multiplayer"
ROOM_MENU_SCREEN = "menu_Multiplayer_Game_Type"
LOBBY_SCREEN = "menu_MultiplayerLobby"
ROOM_LIST_SCREEN = "menu_MultiplayerJoin"
# The main menu's "Multiplayer", the room menu's "Create" and "Join", the room list's first room
# and the lobby's "Start" (the view's points, 480 x 320).
MULTIPLAYER = tap_point("cfmenus", "menu_MainMenu", "btn_multiplayer")
CREATE_ROOM = tap_point("cfmenus", ROOM_MENU_SCREEN, "btn_create")
FIND_ROOM = tap_point("cfmenus", ROOM_MENU_SCREEN, "btn_join")
FIRST_ROOM = tap_point("cfmenus", ROOM_LIST_SCREEN, "btn_room_0")
START = tap_point("cfmenus", LOBBY_SCREEN, "btn_start")
