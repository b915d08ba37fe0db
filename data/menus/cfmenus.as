; The main menus movie's first frame: the menu log and the gamepad entry of the root, the
; menus' show and hide callbacks, and the language flags, each of which goes on to the main menu.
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
push "menu_splash"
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
  push "OnShow:menu_splash;"
  add2
  setmember
}
setmember
push "menu_splash"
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
  push "OnHide:menu_splash;"
  add2
  setmember
}
setmember
push "menu_language"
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
  push "OnShow:menu_language;"
  add2
  setmember
}
setmember
push "menu_language"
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
  push "OnHide:menu_language;"
  add2
  setmember
}
setmember
push "menu_MainMenu"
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
  push "OnShow:menu_MainMenu;"
  add2
  setmember
}
setmember
push "menu_MainMenu"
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
  push "OnHide:menu_MainMenu;"
  add2
  setmember
}
setmember
push "menu_language"
getvariable
push "btn_lang_0"
getmember
push "on_clicked"
function () {
  fscommand "next_menu", "menu_MainMenu"
}
setmember
push "menu_language"
getvariable
push "btn_lang_1"
getmember
push "on_clicked"
function () {
  fscommand "next_menu", "menu_MainMenu"
}
setmember
push "menu_language"
getvariable
push "btn_lang_2"
getmember
push "on_clicked"
function () {
  fscommand "next_menu", "menu_MainMenu"
}
setmember
stop
