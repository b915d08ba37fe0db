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
; The road into a game. The main menu's plates: "New hero" opens the class selection; "Load"
; continues the chosen save slot, else the newest of slots 1 to 4, and does nothing without one.
; Each show of the main menu stands the hero of that slot in its 3D scene, and the game's return
; reasons arrive through MainMenuError.
function MainMenuError(text) {
  push "_root"
  getvariable
  push "mainMenuError"
  push "text"
  getvariable
  setmember
}
function showSavedHero() {
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  push ""
  strictequals
  if noHero
  push "_root"
  getvariable
  push "retval"
  getmember
  push 1
  push "NativeSetSaveSlotIDToMainMenu"
  callfunction
  pop
noHero:
}
push "menu_MainMenu"
getvariable
push "onPush"
function () {
  call showSavedHero()
}
setmember
push "menu_MainMenu"
getvariable
push "btn_SAVE_4"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_SelectClass"
}
setmember
push "menu_MainMenu"
getvariable
push "btn_SAVE_2"
getmember
push "on_clicked"
function () {
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  push ""
  strictequals
  if noSave
  push "FSCommand:SetSaveSlot"
  push "_root"
  getvariable
  push "retval"
  getmember
  geturl2 0
  fscommand "ContinueGame", ""
noSave:
}
setmember
; The class selection: the game moves between the classes and tells the movie the current one;
; "Choose" goes on to the name, "Back" to the main menu.
push "menu_SelectClass"
getvariable
push "CurrentClass"
function (name) {
  push "_root"
  getvariable
  push "currentClass"
  push "name"
  getvariable
  setmember
}
setmember
push "menu_SelectClass"
getvariable
push "btn_choose"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_EnterName"
}
setmember
push "menu_SelectClass"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  fscommand "PopMenu", ""
}
setmember
; The name entry: "Type" opens the text entry for the hero's name, the field follows what is
; typed, and "Start" names the hero and starts the new game.
function readName() {
  push "_root"
  getvariable
  push "keyboard"
  push 0
  push "Object"
  newobject
  setmember
  push "_root"
  getvariable
  push "keyboard"
  getmember
  push 1
  push "NativeGetKeyboardLastString"
  callfunction
  pop
  push "_root"
  getvariable
  push "keyboard"
  getmember
  push "string"
  getmember
  return
}
push "menu_EnterName"
getvariable
push "onEnterFrame"
function () {
  push "menu_EnterName"
  getvariable
  push "name_text"
  getmember
  push "text"
  push 0
  push "readName"
  callfunction
  setmember
}
setmember
push "menu_EnterName"
getvariable
push "btn_type"
getmember
push "on_clicked"
function () {
  call NativeOpenKeyboard("PlayerName", 16, "")
}
setmember
push "menu_EnterName"
getvariable
push "btn_start"
getmember
push "on_clicked"
function () {
  push "FSCommand:SetPlayerName"
  push 0
  push "readName"
  callfunction
  geturl2 0
  fscommand "StartGame", ""
}
setmember
push "menu_EnterName"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  fscommand "PopMenu", ""
}
setmember
stop
