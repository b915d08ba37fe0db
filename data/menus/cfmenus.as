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
; The confirm dialog's answers, the options menu's language steps and the language menu's
; display text.
push "_root"
getvariable
push "confirmLog"
push ""
setmember
push "menu_confirm"
getvariable
push "btn_yes"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "confirmLog"
  push "_root"
  getvariable
  push "confirmLog"
  getmember
  push "yes;"
  add2
  setmember
  fscommand "PopMenu", ""
}
setmember
push "menu_confirm"
getvariable
push "btn_no"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "confirmLog"
  push "_root"
  getvariable
  push "confirmLog"
  getmember
  push "no;"
  add2
  setmember
  fscommand "PopMenu", ""
}
setmember
push "menu_options"
getvariable
push "btn_prev"
getmember
push "on_clicked"
function () {
  fscommand "DecOption", ""
}
setmember
push "menu_options"
getvariable
push "btn_next"
getmember
push "on_clicked"
function () {
  fscommand "IncOption", ""
}
setmember
push "menu_options"
getvariable
push "drop_slot"
getmember
push "OnDragNDropSucceed"
function () {
  push "_root"
  getvariable
  push "dropLog"
  push "_root"
  getvariable
  push "dropped_clip"
  getmember
  push "_name"
  getmember
  setmember
}
setmember
push "menu_language"
getvariable
push "currentLanguageText"
function (text) {
  push "_root"
  getvariable
  push "languageText"
  push "text"
  getvariable
  setmember
}
setmember
push "menu_MainMenu"
getvariable
push "btn_options"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_options"
}
setmember
push "menu_MainMenu"
getvariable
push "btn_quit"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_confirm"
}
setmember
push "menu_options"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  fscommand "PopMenu", ""
}
setmember
function setParsedArgs() {
  push "_root"
  getvariable
  push "ParsedStringArgs"
  push 5, 2, 2, "Array"
  newobject
  setmember
}
function openConfirm() {
  fscommand "PushMenu", "menu_confirm"
}
function openOptions() {
  fscommand "PushMenu", "menu_options"
}
stop
