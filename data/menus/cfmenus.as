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
; The confirm dialog's answers and the language menu's display text.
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
  call confirmed()
  pop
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
  push "_root"
  getvariable
  push "confirmAction"
  getmember
  push ""
  strictequals
  not
  if kept
  call NatvieResumeAllSounds()
  pop
kept:
  push "_root"
  getvariable
  push "confirmAction"
  push ""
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
; The quit's question holds every sound until it is answered; "no" lets them go on.
push "menu_MainMenu"
getvariable
push "btn_quit"
getmember
push "on_clicked"
function () {
  call NativePauseAllSounds()
  pop
  call openConfirm()
  pop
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
; The confirm dialog asks for the main menu's new hero and erase too: _root.confirmAction
; names what its "yes" does ("" for the quit question, whose "yes" ends the game), and a
; non-empty detail line stands in for the localised question.
function askConfirm(action, text) {
  push "_root"
  getvariable
  push "confirmAction"
  push "action"
  getvariable
  setmember
  push "text"
  getvariable
  push "menu_confirm"
  getvariable
  push "detail"
  getmember
  push 2
  push "setText"
  callfunction
  pop
  push "text"
  getvariable
  push ""
  strictequals
  push "menu_confirm"
  getvariable
  push "MENUS_CONFIRM_QUESTION"
  getmember
  push 2
  push "setVisible"
  callfunction
  pop
  fscommand "PushMenu", "menu_confirm"
}
function openConfirm() {
  call askConfirm("", "")
  pop
}
function openOptions() {
  fscommand "PushMenu", "menu_options"
}
; The road into a game. The main menu's plates: "New hero" opens the class selection; "Load"
; continues the chosen save slot, else the newest of slots 1 to 4, and says there is none
; without one. Each show of the main menu stands the hero of that slot in its 3D scene (none
; without a save), and the game's return reasons arrive through MainMenuError; the notice line
; shows them until the menu is shown again, on a dark band that shows only under a notice.
function MainMenuError(text) {
  push "_root"
  getvariable
  push "lastMenuError"
  push "text"
  getvariable
  setmember
  push "menu_MainMenu"
  getvariable
  push "notice_plate"
  getmember
  push "_visible"
  push "text"
  getvariable
  push ""
  stringequals
  not
  setmember
  push "text"
  getvariable
  push "menu_MainMenu"
  getvariable
  push "notice"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
function showNotice(symbol) {
  push "FSCommand:GetString2"
  push "symbol"
  getvariable
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push 1
  push "MainMenuError"
  callfunction
  pop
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
  call showHeroDetails()
  pop
}
; Each show of the main menu hides the status bar, lets the menus swallow the touches of extra
; fingers, turns the screen as the options say, gives the main menus' movie (index 2) taps
; without rollover, and plays the menus' music (resumed when it already plays).
push "menu_MainMenu"
getvariable
push "onPush"
function () {
  call MainMenuError("")
  pop
  push false
  push 1, "NativeShowStatusBar"
  callfunction
  pop
  push true
  push 1, "NativeSetMultitouch"
  callfunction
  pop
  call NativeUpdateOrientation()
  pop
  push false, 2
  push 2, "NativeChangeRolloverInputBehavior"
  callfunction
  pop
  call NativePlayMusic("music_cragfall")
  pop
  call showSavedHero()
  pop
  call showInvitation()
  pop
}
setmember
; A waiting invitation to play is told on the notice line.
function showInvitation() {
  call NativeHasPushNotification()
  not
  if none
  call showNotice("MENUS_INVITATION_WAITING")
  pop
none:
}
; The details card names the shown hero: its name, class and level, where it is and when it was
; saved, as NativeGetSaveSlotDetails tells of the one of the four slots in use that holds it. The
; card shows only with a hero. _root.heroDetails holds the shown hero's details (null without).
function slotDetails(slot) {
  push "index"
  push 0
  definelocal
another:
  push "details"
  push 0, "Object"
  newobject
  definelocal
  push "details"
  getvariable
  push "index"
  getvariable
  push 2, "NativeGetSaveSlotDetails"
  callfunction
  pop
  push "details"
  getvariable
  push "InUse"
  getmember
  push "details"
  getvariable
  push "SlotID"
  getmember
  push "slot"
  getvariable
  equals2
  and
  not
  if other
  push "details"
  getvariable
  return
other:
  push "index"
  push "index"
  getvariable
  push 1
  add2
  definelocal
  push "index"
  getvariable
  push 4
  less2
  if another
  push null
  return
}
function heroMember(member, missing) {
  push "missing"
  getvariable
  push "_root"
  getvariable
  push "heroDetails"
  getmember
  push null
  equals2
  if none
  pop
  push "_root"
  getvariable
  push "heroDetails"
  getmember
  push "member"
  getvariable
  getmember
none:
  return
}
function detailsLine(index, member) {
  push "", "member"
  getvariable
  push 2, "heroMember"
  callfunction
  push "menu_MainMenu"
  getvariable
  push "details_"
  push "index"
  getvariable
  add2
  getmember
  push 2, "setText"
  callfunction
  pop
}
function showHeroDetails() {
  push "_root"
  getvariable
  push "heroDetails"
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  dup
  push ""
  strictequals
  if noHero
  push 1, "slotDetails"
  callfunction
  jump shown
noHero:
  pop
  push null
shown:
  setmember
  push "menu_MainMenu"
  getvariable
  push "details_plate"
  getmember
  push "_visible"
  push "_root"
  getvariable
  push "heroDetails"
  getmember
  push null
  equals2
  not
  setmember
  push "PlayerName", 0
  push 2, "detailsLine"
  callfunction
  pop
  push "StringClassLVL", 1
  push 2, "detailsLine"
  callfunction
  pop
  push "PlayerLocation", 2
  push 2, "detailsLine"
  callfunction
  pop
  push "PlayerLastSave", 3
  push 2, "detailsLine"
  callfunction
  pop
  push "_root"
  getvariable
  push "difficulty"
  push 0, "Difficulty"
  push 2, "heroMember"
  callfunction
  setmember
  push "_root"
  getvariable
  push "difficultyUnlocked"
  push 0, "DifficultyUnlocked"
  push 2, "heroMember"
  callfunction
  setmember
  call showDifficulty()
  pop
}
; The difficulty plate names the difficulty the hero plays in and makes it the menus' current one
; (the difficulty of a room made or looked for); a tap steps to the next difficulty the hero has
; unlocked, after the last back to the first.
function showDifficulty() {
  push "_root"
  getvariable
  push "difficulty"
  getmember
  push 1, "NativeSetCurrentDifficulty"
  callfunction
  pop
  push "MENUS_DIFFICULTY_"
  push "_root"
  getvariable
  push "difficulty"
  getmember
  add2
  push 1, "NativeGetStringFromSymbol"
  callfunction
  push "menu_MainMenu"
  getvariable
  push "btn_difficulty"
  getmember
  push "text"
  getmember
  push 2, "setText"
  callfunction
  pop
}
push "menu_MainMenu"
getvariable
push "btn_difficulty"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "difficulty"
  push "_root"
  getvariable
  push "difficulty"
  getmember
  push 1
  add2
  dup
  push "_root"
  getvariable
  push "difficultyUnlocked"
  getmember
  greater
  not
  if stepped
  pop
  push 0
stepped:
  setmember
  call showDifficulty()
  pop
}
setmember
; "Next hero" shows the hero after the shown one in the save list, newest first (after the last,
; the first again), or says there is none.
push "menu_MainMenu"
getvariable
push "btn_next_hero"
getmember
push "on_clicked"
function () {
  push "heroes"
  push 0, "Array"
  newobject
  definelocal
  push "heroes"
  getvariable
  call NativeGetSaveIDsListSize()
  push 0
  push 3, "NativeGetSaveIDsList"
  callfunction
  pop
  push "heroes"
  getvariable
  push "length"
  getmember
  push 0
  greater
  if some
  call showNotice("MENUS_NOTHING_TO_LOAD")
  pop
  return
some:
  fscommand "GetSaveSlot", ""
  push "index"
  push 0
  definelocal
  push "next"
  push 0
  definelocal
find:
  push "heroes"
  getvariable
  push "index"
  getvariable
  getmember
  push "SlotID"
  getmember
  push "_root"
  getvariable
  push "retval"
  getmember
  equals2
  not
  if later
  push "next"
  push "index"
  getvariable
  push 1
  add2
  push "heroes"
  getvariable
  push "length"
  getmember
  modulo
  definelocal
later:
  push "index"
  push "index"
  getvariable
  push 1
  add2
  definelocal
  push "index"
  getvariable
  push "heroes"
  getvariable
  push "length"
  getmember
  less2
  if find
  push "FSCommand:SetSaveSlot"
  push "heroes"
  getvariable
  push "next"
  getvariable
  getmember
  push "SlotID"
  getmember
  geturl2 0
  call showSavedHero()
  pop
}
setmember
; The hidden developer's button in the bottom left corner opens the developer console.
push "menu_MainMenu"
getvariable
push "btn_Debug1"
getmember
push "on_clicked"
function () {
  call NativeDebugConsole()
  pop
}
setmember
; The hero standing in the main menu is that of GetSaveSlot's slot. "New hero" chooses that slot
; for the new hero, asking first, or goes straight on when no save exists; "Erase" asks, then
; resets the slot and stands the next saved hero in the scene (none when it was the last), or
; says there is none to erase. A question is a text symbol whose text takes the hero's name.
function askAboutShownHero(action, question) {
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  push ""
  strictequals
  not
  dup
  not
  if none
  push "FSCommand:SetSaveSlot"
  push "_root"
  getvariable
  push "retval"
  getmember
  geturl2 0
  push "FSCommand:GetPlayerName"
  push "_root"
  getvariable
  push "retval"
  getmember
  geturl2 0
  push "_root"
  getvariable
  push "ParsedStringArgs"
  push "_root"
  getvariable
  push "retval"
  getmember
  push 1
  initarray
  setmember
  push "FSCommand:GetParsedString2"
  push "question"
  getvariable
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push "action"
  getvariable
  push 2
  push "askConfirm"
  callfunction
  pop
none:
  return
}
function confirmed() {
  push "_root"
  getvariable
  push "confirmAction"
  getmember
  push "_root"
  getvariable
  push "confirmAction"
  push ""
  setmember
  dup
  push "newHero"
  strictequals
  not
  if notNew
  pop
  fscommand "PushMenu", "menu_SelectClass"
  return
notNew:
  dup
  push ""
  strictequals
  not
  if notQuit
  pop
  fscommand "ExitGame", ""
  return
notQuit:
  push "erase"
  strictequals
  not
  if done
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  push 1, "NativeEraseSaveSlot"
  callfunction
  pop
  push true
  fscommand "GetSaveSlot", ""
  push "_root"
  getvariable
  push "retval"
  getmember
  dup
  push ""
  strictequals
  not
  if shown
  pop
  push -1
shown:
  push 2
  push "NativeSetSaveSlotIDToMainMenu"
  callfunction
  pop
  call showHeroDetails()
  pop
done:
}
push "menu_MainMenu"
getvariable
push "btn_SAVE_4"
getmember
push "on_clicked"
function () {
  push "free"
  call NativeFindFreeSaveSlot()
  definelocal
  push "free"
  getvariable
  push 4
  less2
  not
  if full
  push "FSCommand:SetSaveSlot"
  push "free"
  getvariable
  geturl2 0
  fscommand "PushMenu", "menu_SelectClass"
  return
full:
  push "MENUS_REPLACE_HERO"
  push "newHero"
  push 2
  push "askAboutShownHero"
  callfunction
  if asked
  fscommand "PushMenu", "menu_SelectClass"
asked:
}
setmember
push "menu_MainMenu"
getvariable
push "btn_erase"
getmember
push "on_clicked"
function () {
  push "MENUS_ERASE_QUESTION"
  push "erase"
  push 2
  push "askAboutShownHero"
  callfunction
  if asked
  call showNotice("MENUS_NOTHING_TO_ERASE")
  pop
asked:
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
  push 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push 2, "NativeAssignSaveSlotToPlayer"
  callfunction
  pop
  push "_root"
  getvariable
  push "difficulty"
  getmember
  push 1, "NativeStartGame"
  callfunction
  pop
  return
noSave:
  call showNotice("MENUS_NOTHING_TO_LOAD")
  pop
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
; typed, and "Start" names the hero and starts the new game. While the entry is open a caret
; blinks where the next letter goes: _root.caretFrames counts the movie's frames since it opened
; (0 while it is closed), and the caret shows for the first 15 of every 30: half a second on,
; half off, on the game's clock.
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
push "_root"
getvariable
push "caretFrames"
push 0
setmember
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
  push "menu_EnterName"
  getvariable
  push "name_caret"
  getmember
  push "_x"
  push "menu_EnterName"
  getvariable
  push "name_text"
  getmember
  push "_x"
  getmember
  push "menu_EnterName"
  getvariable
  push "name_text"
  getmember
  push "textWidth"
  getmember
  add2
  push 2
  add2
  setmember
  push "_root"
  getvariable
  push "caretFrames"
  push 0
  push "_root"
  getvariable
  push "keyboard"
  getmember
  push "opened"
  getmember
  not
  if closed
  pop
  push "_root"
  getvariable
  push "caretFrames"
  getmember
  push 1
  add2
closed:
  setmember
  push "menu_EnterName"
  getvariable
  push "name_caret"
  getmember
  push "_visible"
  push "_root"
  getvariable
  push "caretFrames"
  getmember
  push 29
  add2
  push 30
  modulo
  push 15
  less2
  push "_root"
  getvariable
  push "caretFrames"
  getmember
  push 0
  greater
  and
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
; The multiplayer road. The main menu's "Multiplayer" plays with the hero of the chosen save
; slot (a new knight named "Hero" when there is none yet), then the player picks the local
; network or the online lobby (signing in first), creates a room or finds one, and waits in the
; lobby, whose host starts the game once another player is listed. _root.mpScreen names the
; multiplayer screen on top ("" when none), so that work done every frame runs only there.
push "_root"
getvariable
push "mpScreen"
push ""
setmember
function setText(clip, value) {
  push "clip"
  getvariable
  push "text"
  push "value"
  getvariable
  setmember
}
function setVisible(clip, visible) {
  push "clip"
  getvariable
  push "_visible"
  push "visible"
  getvariable
  setmember
}
; Each screen's background takes the taps that miss its buttons, so that nothing below it acts.
function blockTaps() {
}
push "menu_Multiplayer"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
push "menu_MultiLogin"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
push "menu_VerificationLoading"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
push "menu_Multiplayer_Game_Type"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
push "menu_MultiplayerJoin"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
push "menu_MultiplayerLobby"
getvariable
push "blocker"
getmember
push "onPress"
push "blockTaps"
getvariable
setmember
function mpShown(name) {
  push "_root"
  getvariable
  push "mpScreen"
  push "name"
  getvariable
  setmember
}
function mpHidden() {
  push "_root"
  getvariable
  push "mpScreen"
  push ""
  setmember
}
function mpBack(menu) {
  push "menu"
  getvariable
  push 1
  push "NativeMultiplayerBack"
  callfunction
  pop
  fscommand "PopMenu", ""
}
function startMultiplayer() {
  push "_root"
  getvariable
  push "mpPlatformMatch"
  push false
  setmember
  fscommand "GetSaveSlot", ""
  push 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push ""
  strictequals
  if newHero
  push "_root"
  getvariable
  push "retval"
  getmember
  jump assign
newHero:
  push "KnightPlayerBase", "Hero", 2, "NativeCreateSaveSlot"
  callfunction
assign:
  push 2, "NativeAssignSaveSlotToPlayer"
  callfunction
  pop
  fscommand "PushMenu", "menu_Multiplayer"
}
push "menu_MainMenu"
getvariable
push "btn_multiplayer"
getmember
push "on_clicked"
function () {
  call NativeHasPushNotification()
  not
  if plain
  fscommand "GetSaveSlot", ""
  push 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push ""
  strictequals
  if slotZero
  pop
  push "_root"
  getvariable
  push "retval"
  getmember
slotZero:
  push 1, "NativeStartFromGCInvite"
  callfunction
  not
  if plain
  fscommand "PushMenu", "menu_VerificationLoading"
  return
plain:
  call startMultiplayer()
  pop
}
setmember
; The connection kind.
push "menu_Multiplayer"
getvariable
push "btn_wireless"
getmember
push "on_clicked"
function () {
  call NativeIsBluetoothWifiEnabled()
  if wireless
  call mpNotice("MENUS_NO_WIRELESS")
  pop
  return
wireless:
  call NativeConectionType("Wireless")
  pop
  fscommand "PushMenu", "menu_Multiplayer_Game_Type"
}
setmember
; Bluetooth play, when a peer session can be made; without one the screen's notice line says
; why and the player stays.
push "menu_Multiplayer"
getvariable
push "btn_bluetooth"
getmember
push "on_clicked"
function () {
  call NativeBluetoothCheck()
  if on
  call mpNotice("MENUS_NO_BLUETOOTH")
  pop
  return
on:
  call NativeConectionType("Bluetooth")
  pop
  fscommand "PushMenu", "menu_Multiplayer_Game_Type"
}
setmember
; A match of the game service: its matchmaker looks for players at the same point of the game,
; and the match found starts the session. Without a service that finds players the screen's
; notice line says so.
push "menu_Multiplayer"
getvariable
push "btn_gamecenter"
getmember
push "on_clicked"
function () {
  call NativeGCAutoMatch()
  if found
  call mpNotice("MENUS_NO_GAME_SERVICE")
  pop
found:
}
setmember
; The online lobby needs the online service: when none answers (none is set up, or it is down)
; the screen's notice line says so and the player stays.
function mpNotice(symbol) {
  push "FSCommand:GetString2"
  push "symbol"
  getvariable
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push "menu_Multiplayer"
  getvariable
  push "notice"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
; Each show of the connection choice forgets an earlier online login.
push "menu_Multiplayer"
getvariable
push "onPush"
function () {
  call NativeOnlineSanityCheck()
  pop
  push ""
  push "menu_Multiplayer"
  getvariable
  push "notice"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
setmember
push "menu_Multiplayer"
getvariable
push "btn_online"
getmember
push "on_clicked"
function () {
  call NativeDoWeHaveInternet()
  if online
  call mpNotice("MENUS_NO_ONLINE_SERVICE")
  pop
  return
online:
  call NativeConectionType("Online")
  pop
  call NativeOrbnetLoggedIn()
  if signedIn
  fscommand "PushMenu", "menu_MultiLogin"
  return
signedIn:
  fscommand "PushMenu", "menu_Multiplayer_Game_Type"
}
setmember
push "menu_Multiplayer"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_Multiplayer")
  pop
}
setmember
; The online sign-in: the stored login fills the fields; "Sign in" sends it and waits on the
; verification screen, which the multiplayer session tells the outcome.
push "menu_MultiLogin"
getvariable
push "OnShow"
function () {
  push "_root"
  getvariable
  push "mpLogin"
  push 0
  push "Object"
  newobject
  setmember
  push "_root"
  getvariable
  push "mpKeepPassword"
  push "_root"
  getvariable
  push "mpLogin"
  getmember
  push 1
  push "NativeLoginInfos"
  callfunction
  setmember
  push "_root"
  getvariable
  push "mpLogin"
  getmember
  push "Username"
  getmember
  push "menu_MultiLogin"
  getvariable
  push "name_text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
  push "********"
  push "_root"
  getvariable
  push "mpLogin"
  getmember
  push "Password"
  getmember
  push ""
  strictequals
  not
  if masked
  pop
  push ""
masked:
  push "menu_MultiLogin"
  getvariable
  push "password_text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
setmember
push "menu_MultiLogin"
getvariable
push "btn_signin"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "mpKeepPassword"
  getmember
  push "_root"
  getvariable
  push "mpLogin"
  getmember
  push "Password"
  getmember
  push "_root"
  getvariable
  push "mpLogin"
  getmember
  push "Username"
  getmember
  push 3
  push "NativeOrbnetSignin"
  callfunction
  pop
  fscommand "PushMenu", "menu_VerificationLoading"
}
setmember
push "menu_MultiLogin"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_MultiLogin")
  pop
}
setmember
push "menu_VerificationLoading"
getvariable
push "OnShow"
function () {
  fscommand "GetString2", "MENUS_SIGNING_IN_LOBBY"
  push "_root"
  getvariable
  push "retval"
  getmember
  push "menu_VerificationLoading"
  getvariable
  push "message"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
setmember
push "menu_VerificationLoading"
getvariable
push "LoadingFinished"
function (ok, message, code) {
  push "message"
  getvariable
  push "menu_VerificationLoading"
  getvariable
  push "message"
  getmember
  push 2
  push "setText"
  callfunction
  pop
  push "ok"
  getvariable
  not
  if failed
  fscommand "PopMenu", ""
  push "_root"
  getvariable
  push "mpPlatformMatch"
  getmember
  if platformMatch
  fscommand "PushMenu", "menu_Multiplayer_Game_Type"
  return
platformMatch:
  push "_root"
  getvariable
  push "mpHosting"
  call NativeIsMultiplayerHost()
  setmember
  fscommand "PushMenu", "menu_MultiplayerLobby"
failed:
}
setmember
; A platform match has found its players and starts its session: the verification screen waits
; for the session, which then leads to the match's lobby, where the host starts the game.
function GoToVerificationScreen() {
  push "_root"
  getvariable
  push "mpPlatformMatch"
  push true
  setmember
  fscommand "PushMenu", "menu_VerificationLoading"
}
push "menu_VerificationLoading"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_VerificationLoading")
  pop
}
setmember
; Create a room or look for one. The status line says how the session plays: over Bluetooth, in
; the online lobby or on the local network, or that no session is set up.
push "menu_Multiplayer_Game_Type"
getvariable
push "onPush"
function () {
  push "MENUS_NO_SESSION"
  call NativeIsMultiplayerGame()
  not
  if told
  pop
  push "MENUS_VIA_LOBBY"
  call NativeIsTavlinkMultiplayer()
  if told
  pop
  push "MENUS_VIA_BLUETOOTH"
  call NativeIsBluetooth()
  if told
  pop
  push "MENUS_VIA_NETWORK"
told:
  push 1, "NativeGetStringFromSymbol"
  callfunction
  push "menu_Multiplayer_Game_Type"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
setmember
push "menu_Multiplayer_Game_Type"
getvariable
push "btn_create"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "mpHosting"
  push true
  setmember
  call NativeCreateMultiplayerLobby()
  pop
  fscommand "PushMenu", "menu_MultiplayerLobby"
}
setmember
push "menu_Multiplayer_Game_Type"
getvariable
push "btn_join"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "mpHosting"
  push false
  setmember
  fscommand "PushMenu", "menu_MultiplayerJoin"
}
setmember
push "menu_Multiplayer_Game_Type"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_Multiplayer_Game_Type")
  pop
}
setmember
; The rooms found, each with its host's name, the name of the level it plays and its players.
; The search runs again every three seconds while none is listed; a search that ends refreshes
; the list.
function showRoom(index, rooms) {
  push "button"
  push "menu_MultiplayerJoin"
  getvariable
  push "btn_room_"
  push "index"
  getvariable
  add2
  getmember
  definelocal
  push "index"
  getvariable
  push "rooms"
  getvariable
  push "length"
  getmember
  less2
  dup
  push "button"
  getvariable
  push 2
  push "setVisible"
  callfunction
  pop
  not
  if done
  push "room"
  push "rooms"
  getvariable
  push "index"
  getvariable
  getmember
  definelocal
  push "room"
  getvariable
  push "name"
  getmember
  push "  "
  add2
  push "room"
  getvariable
  push "levelName"
  getmember
  add2
  push "  "
  add2
  push "room"
  getvariable
  push "playerCount"
  getmember
  add2
  push "/"
  add2
  push "room"
  getvariable
  push "maxPlayercount"
  getmember
  add2
  push "button"
  getvariable
  push "text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
done:
}
function listRooms() {
  push "rooms"
  push 0
  push "Array"
  newobject
  definelocal
  push "rooms"
  getvariable
  push 1
  push "NativeGetMultiplayerGameRooms"
  callfunction
  pop
  push "_root"
  getvariable
  push "mpRooms"
  push "rooms"
  getvariable
  push "length"
  getmember
  setmember
  push "rooms"
  getvariable
  push 0
  push 2
  push "showRoom"
  callfunction
  pop
  push "rooms"
  getvariable
  push 1
  push 2
  push "showRoom"
  callfunction
  pop
  push "rooms"
  getvariable
  push 2
  push 2
  push "showRoom"
  callfunction
  pop
  push "rooms"
  getvariable
  push 3
  push 2
  push "showRoom"
  callfunction
  pop
  call NativeGetStringFromSymbol("MENUS_ROOMS_TAP")
  push "_root"
  getvariable
  push "mpRooms"
  getmember
  push 0
  greater
  if some
  pop
  call NativeGetStringFromSymbol("MENUS_ROOMS_NONE")
some:
  push "menu_MultiplayerJoin"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
function joinRoom(index) {
  push "index"
  getvariable
  push "_root"
  getvariable
  push "mpRooms"
  getmember
  less2
  not
  if unlisted
  push "index"
  getvariable
  push 1
  push "NativeConnectToServer"
  callfunction
  pop
  fscommand "PushMenu", "menu_MultiplayerLobby"
unlisted:
}
push "menu_MultiplayerJoin"
getvariable
push "OnShow"
function () {
  call mpShown("join")
  pop
  push "_root"
  getvariable
  push "mpSearchFrames"
  push 0
  setmember
  push 0
  push "Array"
  newobject
  push 0
  push 2
  push "showRoom"
  callfunction
  pop
  push 0
  push "Array"
  newobject
  push 1
  push 2
  push "showRoom"
  callfunction
  pop
  push 0
  push "Array"
  newobject
  push 2
  push 2
  push "showRoom"
  callfunction
  pop
  push 0
  push "Array"
  newobject
  push 3
  push 2
  push "showRoom"
  callfunction
  pop
  push "_root"
  getvariable
  push "mpRooms"
  push 0
  setmember
  call NativeGetStringFromSymbol("MENUS_ROOMS_LOOKING")
  push "menu_MultiplayerJoin"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
  call NativeSendRoomSearchRequest()
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "OnHide"
function () {
  call mpHidden()
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "onEnterFrame"
function () {
  push "_root"
  getvariable
  push "mpScreen"
  getmember
  push "join"
  strictequals
  not
  if idle
  push "_root"
  getvariable
  push "mpRooms"
  getmember
  push 0
  greater
  if idle
  push "_root"
  getvariable
  push "mpSearchFrames"
  push "_root"
  getvariable
  push "mpSearchFrames"
  getmember
  push 1
  add2
  setmember
  push "_root"
  getvariable
  push "mpSearchFrames"
  getmember
  push 90
  less2
  if idle
  push "_root"
  getvariable
  push "mpSearchFrames"
  push 0
  setmember
  call NativeSendRoomSearchRequest()
  pop
idle:
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "RefreshServers"
function () {
  call listRooms()
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "StopRoomLobbyLoading"
function () {
  call listRooms()
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_room_0"
getmember
push "on_clicked"
function () {
  call joinRoom(0)
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_room_1"
getmember
push "on_clicked"
function () {
  call joinRoom(1)
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_room_2"
getmember
push "on_clicked"
function () {
  call joinRoom(2)
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_room_3"
getmember
push "on_clicked"
function () {
  call joinRoom(3)
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_refresh"
getmember
push "on_clicked"
function () {
  call NativeGetStringFromSymbol("MENUS_ROOMS_LOOKING")
  push "menu_MultiplayerJoin"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
  call NativeSendRoomSearchRequest()
  pop
}
setmember
push "menu_MultiplayerJoin"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_MultiplayerJoin")
  pop
}
setmember
; The about screen: the edition of the game, whether this device has a Bluetooth radio and the
; game service's app and can play together, and the credits, which scroll up by the step the game gives each frame and start
; again at the bottom once gone past the top. "About" on the main menu opens it, "Back" closes it.
function aboutLine(field, symbol) {
  push "symbol"
  getvariable
  push 1, "NativeGetStringFromSymbol"
  callfunction
  push "menu_Credits"
  getvariable
  push "field"
  getvariable
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
push "menu_Credits"
getvariable
push "onPush"
function () {
  call mpShown("about")
  pop
  push "MENUS_EDITION_JAPANESE"
  call NativeIsJapaneseVersion()
  if edition
  pop
  push "MENUS_EDITION_KOREAN"
  call NativeIsKorean()
  if edition
  pop
  push "MENUS_EDITION_INTERNATIONAL"
edition:
  push "edition"
  push 2, "aboutLine"
  callfunction
  pop
  push "MENUS_BLUETOOTH_ON_DEVICE"
  call NativeEnableBluetooth()
  if bluetooth
  pop
  push "MENUS_BLUETOOTH_NOT_ON_DEVICE"
bluetooth:
  push "bluetooth_line"
  push 2, "aboutLine"
  callfunction
  pop
  push "MENUS_GAME_CENTER_ON_DEVICE"
  call NativeEnableGameCenter()
  if gameCenter
  pop
  push "MENUS_GAME_CENTER_NOT_ON_DEVICE"
gameCenter:
  push "gamecenter_line"
  push 2, "aboutLine"
  callfunction
  pop
  push "MENUS_MULTIPLAYER_ON_DEVICE"
  call NativeIsMultiplayerEnabled()
  if together
  pop
  push "MENUS_NO_MULTIPLAYER"
together:
  push "multiplayer_line"
  push 2, "aboutLine"
  callfunction
  pop
  push "menu_Credits"
  getvariable
  push "credits"
  getmember
  push "_y"
  push 290
  setmember
}
setmember
push "menu_Credits"
getvariable
push "OnHide"
function () {
  call mpHidden()
  pop
}
setmember
push "menu_Credits"
getvariable
push "onEnterFrame"
function () {
  push "_root"
  getvariable
  push "mpScreen"
  getmember
  push "about"
  strictequals
  not
  if idle
  push "credits"
  push "menu_Credits"
  getvariable
  push "credits"
  getmember
  definelocal
  push "credits"
  getvariable
  push "_y"
  push "credits"
  getvariable
  push "_y"
  getmember
  call NativeGetCreditMovement()
  subtract
  dup
  push 175
  less2
  not
  if moved
  pop
  push 290
moved:
  setmember
idle:
}
setmember
push "menu_MainMenu"
getvariable
push "btn_about"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_Credits"
}
setmember
push "menu_Credits"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call NativePopMenu()
  pop
}
setmember
; The friends of the online lobby: up to three listed, each with whether it is online and
; whether it has been invited; a tap on one invites it to play. "Add friend" asks for a name
; and sends that player a friend request once the entry closes. "Achievements" opens the game
; service's achievements on a device that has the service, else the social portal's (when this
; machine has a host for it); "Invite" asks the game service for players to invite. Outside the
; online lobby the status line says that friends live there.
function showFriend(index, friends) {
  push "button"
  push "menu_Friends"
  getvariable
  push "btn_friend_"
  push "index"
  getvariable
  add2
  getmember
  definelocal
  push "index"
  getvariable
  push "friends"
  getvariable
  push "length"
  getmember
  less2
  dup
  push "button"
  getvariable
  push 2
  push "setVisible"
  callfunction
  pop
  not
  if done
  push "friend"
  push "friends"
  getvariable
  push "index"
  getvariable
  getmember
  definelocal
  push "friend"
  getvariable
  push "name"
  getmember
  push "  "
  add2
  push "MENUS_FRIEND_OFFLINE"
  push "friend"
  getvariable
  push "online"
  getmember
  not
  if presence
  pop
  push "MENUS_FRIEND_ONLINE"
presence:
  push 1, "NativeGetStringFromSymbol"
  callfunction
  add2
  push ""
  push "friend"
  getvariable
  push "sent"
  getmember
  not
  if invited
  pop
  push "  "
  call NativeGetStringFromSymbol("MENUS_FRIEND_INVITED")
  add2
invited:
  add2
  push "button"
  getvariable
  push "text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
done:
}
function friendsStatus(symbol) {
  push "symbol"
  getvariable
  push 1, "NativeGetStringFromSymbol"
  callfunction
  push "menu_Friends"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
function showFriends() {
  push "friends"
  push 0, "Array"
  newobject
  definelocal
  push "friends"
  getvariable
  push 1, "NativeInvitePlayer"
  callfunction
  pop
  push "_root"
  getvariable
  push "mpFriends"
  push "friends"
  getvariable
  setmember
  push "friends"
  getvariable
  push 0
  push 2
  push "showFriend"
  callfunction
  pop
  push "friends"
  getvariable
  push 1
  push 2
  push "showFriend"
  callfunction
  pop
  push "friends"
  getvariable
  push 2
  push 2
  push "showFriend"
  callfunction
  pop
  push "MENUS_FRIENDS_TAP"
  push "friends"
  getvariable
  push "length"
  getmember
  push 0
  greater
  if told
  pop
  push "MENUS_NO_FRIENDS"
  call NativeIsTavlinkMultiplayer()
  if told
  pop
  push "MENUS_FRIENDS_NEED_LOBBY"
told:
  push 1, "friendsStatus"
  callfunction
  pop
}
push "menu_Friends"
getvariable
push "onPush"
function () {
  call mpShown("friends")
  pop
  push "_root"
  getvariable
  push "addingFriend"
  push false
  setmember
  call showFriends()
  pop
}
setmember
push "menu_Friends"
getvariable
push "OnHide"
function () {
  call mpHidden()
  pop
}
setmember
function inviteFriend(index) {
  push "_root"
  getvariable
  push "mpFriends"
  getmember
  push "index"
  getvariable
  getmember
  push "name"
  getmember
  push 1, "NativeSendHVInvite"
  callfunction
  pop
  call showFriends()
  pop
}
push "menu_Friends"
getvariable
push "btn_friend_0"
getmember
push "on_clicked"
function () {
  call inviteFriend(0)
  pop
}
setmember
push "menu_Friends"
getvariable
push "btn_friend_1"
getmember
push "on_clicked"
function () {
  call inviteFriend(1)
  pop
}
setmember
push "menu_Friends"
getvariable
push "btn_friend_2"
getmember
push "on_clicked"
function () {
  call inviteFriend(2)
  pop
}
setmember
push "menu_Friends"
getvariable
push "btn_add_friend"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "addingFriend"
  push true
  setmember
  call NativeOpenKeyboard("FriendName", 16, "")
  pop
}
setmember
push "menu_Friends"
getvariable
push "onEnterFrame"
function () {
  push "_root"
  getvariable
  push "mpScreen"
  getmember
  push "friends"
  strictequals
  push "_root"
  getvariable
  push "addingFriend"
  getmember
  and
  not
  if idle
  push "name"
  push 0
  push "readName"
  callfunction
  definelocal
  push "_root"
  getvariable
  push "keyboard"
  getmember
  push "opened"
  getmember
  if idle
  push "_root"
  getvariable
  push "addingFriend"
  push false
  setmember
  push "name"
  getvariable
  push ""
  strictequals
  if idle
  push "name"
  getvariable
  push 1, "NativeAddFriend"
  callfunction
  pop
  call showFriends()
  pop
  call friendsStatus("MENUS_FRIEND_ASKED")
  pop
idle:
}
setmember
push "menu_Friends"
getvariable
push "btn_achievements"
getmember
push "on_clicked"
function () {
  call NativeEnableGameCenter()
  not
  if portal
  call NativeGCAchievements("gamecenter")
  pop
  return
portal:
  push "portal"
  push 1, "NativeIsPageAvailable"
  callfunction
  if shown
  call friendsStatus("MENUS_NO_PORTAL")
  pop
  return
shown:
  call NativeGCAchievements("tavlink")
  pop
}
setmember
push "menu_Friends"
getvariable
push "btn_gc_invite"
getmember
push "on_clicked"
function () {
  call NativeGCInvite()
  pop
  call friendsStatus("MENUS_GC_ASKED")
  pop
}
setmember
push "menu_Friends"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call NativePopMenu()
  pop
}
setmember
push "menu_Multiplayer"
getvariable
push "btn_friends"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_Friends"
}
setmember
; The lobby: one line a member, host first, the host's marked "(host)" and this device's own
; player's (the one the game reports ready) "(you)"; the host may remove the others and starts
; once someone else is listed.
function showMember(index, members) {
  push "member"
  push "members"
  getvariable
  push "index"
  getvariable
  getmember
  definelocal
  push ""
  push "index"
  getvariable
  push "members"
  getvariable
  push "length"
  getmember
  less2
  not
  if line
  pop
  push "member"
  getvariable
  push "name"
  getmember
  push "   level "
  add2
  push "member"
  getvariable
  push "level"
  getmember
  add2
  push "   "
  add2
  push "member"
  getvariable
  push "Class"
  getmember
  add2
  push "index"
  getvariable
  push 0
  equals2
  not
  if guest
  push "FSCommand:GetString2"
  push "MENUS_HOST"
  geturl2 0
  push "  "
  add2
  push "_root"
  getvariable
  push "retval"
  getmember
  add2
guest:
  push "member"
  getvariable
  push "playerReady"
  getmember
  push true
  strictequals
  not
  if line
  push "FSCommand:GetString2"
  push "MENUS_YOU"
  geturl2 0
  push " "
  add2
  push "_root"
  getvariable
  push "retval"
  getmember
  add2
line:
  push "menu_MultiplayerLobby"
  getvariable
  push "player_"
  push "index"
  getvariable
  add2
  getmember
  push 2
  push "setText"
  callfunction
  pop
  push "index"
  getvariable
  push 0
  equals2
  if done
  push false
  push "index"
  getvariable
  push "members"
  getvariable
  push "length"
  getmember
  less2
  not
  if kick
  pop
  push "member"
  getvariable
  push "Kick"
  getmember
  push true
  strictequals
kick:
  push "menu_MultiplayerLobby"
  getvariable
  push "btn_kick_"
  push "index"
  getvariable
  add2
  getmember
  push 2
  push "setVisible"
  callfunction
  pop
  push "FSCommand:GetString2"
  push "MENUS_KICK"
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push "menu_MultiplayerLobby"
  getvariable
  push "btn_kick_"
  push "index"
  getvariable
  add2
  getmember
  push "text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
done:
}
function showHosting() {
  push "_root"
  getvariable
  push "mpHosting"
  getmember
  push true
  strictequals
  push "menu_MultiplayerLobby"
  getvariable
  push "btn_start"
  getmember
  push 2
  push "setVisible"
  callfunction
  pop
}
push "menu_MultiplayerLobby"
getvariable
push "updatePlayerList"
function () {
  push "members"
  push 0
  push "Array"
  newobject
  definelocal
  push "members"
  getvariable
  push 1
  push "NativeGetMultiplayerRoomInfo"
  callfunction
  pop
  push "_root"
  getvariable
  push "mpMembers"
  push "members"
  getvariable
  setmember
  push "members"
  getvariable
  push 0
  push 2
  push "showMember"
  callfunction
  pop
  push "members"
  getvariable
  push 1
  push 2
  push "showMember"
  callfunction
  pop
  push "members"
  getvariable
  push 2
  push 2
  push "showMember"
  callfunction
  pop
  push "members"
  getvariable
  push 3
  push 2
  push "showMember"
  callfunction
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_STARTED")
  call NativeIsOnlineMode()
  if status
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_WAIT_HOST")
  push "_root"
  getvariable
  push "mpHosting"
  getmember
  push true
  strictequals
  if hosting
  call NativeMustWaitForHost()
  if status
  call NativeIsMultiplayerGame()
  not
  if status
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_HOST_PLAYING")
  jump status
hosting:
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_WAIT_PLAYERS")
  push "members"
  getvariable
  push "length"
  getmember
  push 1
  greater
  not
  if status
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_PLAYERS_LOADING")
  call NativeIsMultiplayerLoadCompleted()
  not
  if status
  pop
  call NativeGetStringFromSymbol("MENUS_LOBBY_TAP_START")
status:
  push "menu_MultiplayerLobby"
  getvariable
  push "status"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "OnShow"
function () {
  call mpShown("lobby")
  pop
  call showHosting()
  pop
  callmethod menu_MultiplayerLobby.updatePlayerList()
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "OnHide"
function () {
  call mpHidden()
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "onEnterFrame"
function () {
  push "_root"
  getvariable
  push "mpScreen"
  getmember
  push "lobby"
  strictequals
  not
  if idle
  callmethod menu_MultiplayerLobby.updatePlayerList()
  pop
idle:
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "UpdateLobbyInfos"
function () {
  callmethod menu_MultiplayerLobby.updatePlayerList()
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "PlayerBecameHost"
function () {
  push "_root"
  getvariable
  push "mpHosting"
  push true
  setmember
  call showHosting()
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "PlayerIsClient"
function () {
  push "_root"
  getvariable
  push "mpHosting"
  push false
  setmember
  call showHosting()
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "PlayerIsKicked"
function () {
  fscommand "PopMenu", ""
}
setmember
function kickMember(index) {
  push "_root"
  getvariable
  push "mpMembers"
  getmember
  push "index"
  getvariable
  getmember
  push "PlayerId"
  getmember
  push 1
  push "NativeKickPlayerOut"
  callfunction
  pop
}
push "menu_MultiplayerLobby"
getvariable
push "btn_kick_1"
getmember
push "on_clicked"
function () {
  call kickMember(1)
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "btn_kick_2"
getmember
push "on_clicked"
function () {
  call kickMember(2)
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "btn_kick_3"
getmember
push "on_clicked"
function () {
  call kickMember(3)
  pop
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "btn_start"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "mpMembers"
  getmember
  push "length"
  getmember
  push 2
  less2
  if alone
  call NativeStartMultiplayerGame()
  pop
alone:
}
setmember
push "menu_MultiplayerLobby"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call mpBack("menu_MultiplayerLobby")
  pop
}
setmember
stop
