; The character menu movie's first frame: the menu log, the gamepad entry and the character
; menu's callbacks.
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
push "menu_CharacterMenu"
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
  push "OnShow:menu_CharacterMenu;"
  add2
  setmember
}
setmember
push "menu_CharacterMenu"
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
  push "OnHide:menu_CharacterMenu;"
  add2
  setmember
}
setmember
stop
