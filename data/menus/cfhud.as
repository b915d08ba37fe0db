; The HUD movie's first frame: the menu log, the gamepad entry, the action icon the game fills
; and the HUD root's callbacks.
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
function FillActionIcon(icon) {
  push "_root"
  getvariable
  push "actionIcon"
  push "icon"
  getvariable
  setmember
}
push "menu_HUD_0"
getvariable
push "OnShow"
function () {
  push "_root"
  getvariable
  push "menuLog"
  push "_root"
  getvariable
  push "menuLog"
  getmember
  push "OnShow:menu_HUD_0;"
  add2
  setmember
}
setmember
push "menu_HUD_0"
getvariable
push "OnHide"
function () {
  push "_root"
  getvariable
  push "menuLog"
  push "_root"
  getvariable
  push "menuLog"
  getmember
  push "OnHide:menu_HUD_0;"
  add2
  setmember
}
setmember
stop
