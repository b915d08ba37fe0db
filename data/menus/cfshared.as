; The shared movie's first frame: the menu log, the gamepad entry and the lobby's list refresh.
push "_root"
getvariable
push "menuLog"
push ""
setmember
function onInputEvent(button, value0, value1) {
  push "_root"
  getvariable
  push "lastInput"
  push "button"
  getvariable
  setmember
}
; The lobby rebuilds its players' list each frame; the count of refreshes is kept.
push "_root"
getvariable
push "playerListUpdates"
push 0
setmember
push "menu_MultiplayerLobbyMulti"
getvariable
push "updatePlayerList"
function () {
  push "_root"
  getvariable
  push "playerListUpdates"
  push "_root"
  getvariable
  push "playerListUpdates"
  getmember
  push 1
  add2
  setmember
}
setmember
stop
