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
; The status lines: each announced record is read, logged and shown for a second on its line,
; then stopped, which hides the line and announces the next one. A line stays hidden while no
; message of its kind runs. The online line tells of players leaving and hosts changing.
push "_root"
getvariable
push "statusLog"
push ""
setmember
push "_root"
getvariable
push "onlineLog"
push ""
setmember
push "status_line"
getvariable
push "_visible"
push false
setmember
push "online_line"
getvariable
push "_visible"
push false
setmember
function showLine(clip, logName, line) {
  push "_root"
  getvariable
  push "logName"
  getvariable
  push "_root"
  getvariable
  push "logName"
  getvariable
  getmember
  push "line"
  getvariable
  add2
  push ";"
  add2
  setmember
  push "clip"
  getvariable
  push "status_text"
  getmember
  push "htmlText"
  push "line"
  getvariable
  setmember
  push "clip"
  getvariable
  push "_visible"
  push true
  setmember
  callmethod clip.gotoAndPlay(2)
  pop
}
function onStatusMessage(queue) {
  call NativeGetNextStatusMessage()
  push "statusLog"
  push "status_line"
  getvariable
  push 3, "showLine"
  callfunction
  pop
}
function onOnlineStatusMessage(queue) {
  call NativeGetNextOnlineStatusMessage()
  push "onlineLog"
  push "online_line"
  getvariable
  push 3, "showLine"
  callfunction
  pop
}
; The dialog line: hidden until a record is announced; each is read into an object, its title
; and style are logged, and its title and text are shown for three seconds, after which the line
; hides and the stop command announces the next one.
push "_root"
getvariable
push "dialogLog"
push ""
setmember
push "dialog_line"
getvariable
push "_visible"
push false
setmember
function StartDialog(queue) {
  push "record"
  push 0, "Object"
  newobject
  definelocal
  push "record"
  getvariable
  push 1, "NativeGetNextDialogMessage"
  callfunction
  pop
  push "_root"
  getvariable
  push "dialogLog"
  push "_root"
  getvariable
  push "dialogLog"
  getmember
  push "record"
  getvariable
  push "DialogTitle"
  getmember
  add2
  push "|"
  add2
  push "record"
  getvariable
  push "DialogStyleStr"
  getmember
  add2
  push ";"
  add2
  setmember
  push "dialog_line"
  getvariable
  push "dialog_title"
  getmember
  push "htmlText"
  push "record"
  getvariable
  push "DialogTitle"
  getmember
  setmember
  push "dialog_line"
  getvariable
  push "dialog_text"
  getmember
  push "htmlText"
  push "record"
  getvariable
  push "DialogMessage"
  getmember
  setmember
  push "dialog_line"
  getvariable
  push "_visible"
  push true
  setmember
  callmethod dialog_line.gotoAndPlay(2)
  pop
}
; The achievement banner: hidden until a record is announced; each is read, logged and shown for
; two seconds, then skipped, which hides the banner and announces the next one.
push "_root"
getvariable
push "achievementLog"
push ""
setmember
push "achievement_line"
getvariable
push "_visible"
push false
setmember
function onAchievementMessage(queue) {
  push "record"
  push 0, "Object"
  newobject
  definelocal
  push "record"
  getvariable
  push 1, "NativeGetNextAchievementMessage"
  callfunction
  pop
  push "_root"
  getvariable
  push "achievementLog"
  push "_root"
  getvariable
  push "achievementLog"
  getmember
  push "record"
  getvariable
  push "Name"
  getmember
  add2
  push ";"
  add2
  setmember
  push "achievement_line"
  getvariable
  push "achievement_text"
  getmember
  push "htmlText"
  push "record"
  getvariable
  push "Name"
  getmember
  setmember
  push "achievement_line"
  getvariable
  push "_visible"
  push true
  setmember
  callmethod achievement_line.gotoAndPlay(2)
  pop
}
; A merchant or cleaner the player talked to: the player's index is kept and the shop opens
; over the level, which waits under it as under the character menu.
function openMerchantMenu(player) {
  push "_root"
  getvariable
  push "tradingPlayer"
  push "player"
  getvariable
  setmember
  fscommand "PushState", "menu_Merchant"
}
function openCleanerMenu(player) {
  push "_root"
  getvariable
  push "tradingPlayer"
  push "player"
  getvariable
  setmember
}
; The enemy bar stays hidden until the hero fights a monster.
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "HealthBars"
getmember
push "enemy"
getmember
push "_visible"
push false
setmember
; The joystick's stick takes the finger: the game steers with its press, drags and release.
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "controls"
getmember
push "controls"
getmember
push "Joystick"
getmember
push "stick"
getmember
push "onPress"
function () {
}
setmember
; The character menu button: the character menu opens over the level.
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "btn_charactermenu"
getmember
push "on_clicked"
function () {
  fscommand "PushState", "menu_CharacterMenu"
}
setmember
; The in-game menu button pauses the level under the in-game menu.
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "btn_mainmenu"
getmember
push "on_clicked"
function () {
  fscommand "PushState", "menu_Ingame"
}
setmember
; Back on the game view: the layout shows and the minimap draws.
function DisplayRightHud() {
  push "_root"
  getvariable
  push "menuLog"
  push "_root"
  getvariable
  push "menuLog"
  getmember
  push "DisplayRightHud;"
  add2
  setmember
  push "menu_HUD_0"
  getvariable
  push "_visible"
  push true
  setmember
  call NativeShowMinimap()
  pop
  call showSkillLabels()
  pop
}
; A cut scene shows the level alone: the HUD's bars, buttons and minimap leave the view while it
; plays and come back when it ends.
function StartCutscene() {
  push "_root"
  getvariable
  push "menu_HUD_0"
  getmember
  push "HUDelements"
  getmember
  push "_visible"
  push false
  setmember
  push "_root"
  getvariable
  push "menu_miniMap"
  getmember
  push "_visible"
  push false
  setmember
  call NativeHideMinimap()
  pop
}
function StopCutscene() {
  push "_root"
  getvariable
  push "menu_HUD_0"
  getmember
  push "HUDelements"
  getmember
  push "_visible"
  push true
  setmember
  push "_root"
  getvariable
  push "menu_miniMap"
  getmember
  push "_visible"
  push true
  setmember
  call NativeShowMinimap()
  pop
}
; The skill slots show the names of the hero's skills in them (an empty slot shows none).
function showSkillLabel(slot, button) {
  push "details"
  push 0, "Object"
  newobject
  definelocal
  push "details"
  getvariable
  push "SkillName"
  push ""
  setmember
  push 0
  push "details"
  getvariable
  push "_root"
  getvariable
  push "skillIds"
  getmember
  push "slot"
  getvariable
  getmember
  push 3, "NativeGetSkillDetails"
  callfunction
  pop
  push "button"
  getvariable
  push "label"
  getmember
  push "text"
  push "details"
  getvariable
  push "SkillName"
  getmember
  setmember
}
function showSkillLabels() {
  push "_root"
  getvariable
  push "skillIds"
  push 0, "Array"
  newobject
  setmember
  push 0
  push "_root"
  getvariable
  push "skillIds"
  getmember
  push 2, "NativeSkillGetEquipedSkillsIDs"
  callfunction
  pop
  push "list"
  push "menu_HUD_0"
  getvariable
  push "HUDelements"
  getmember
  push "controls"
  getmember
  push "controls"
  getmember
  push "list"
  getmember
  definelocal
  push "list"
  getvariable
  push "btn_0"
  getmember
  push 0, 2, "showSkillLabel"
  callfunction
  pop
  push "list"
  getvariable
  push "btn_pre0"
  getmember
  push 1, 2, "showSkillLabel"
  callfunction
  pop
  push "list"
  getvariable
  push "btn_post0"
  getmember
  push 2, 2, "showSkillLabel"
  callfunction
  pop
}
; The allies' bars: the bar of slot shows the ally's name, level and health frame (0 to 99)
; and, while the ally waits to revive, the seconds left (a negative count shows none); a slot
; without an ally is hidden. Each call is counted. The game moves a bar to a point above its
; ally's head; the bar is drawn centred below that point, in green, so that an ally never reads
; as the red enemy bar at the top of the screen.
push "_root"
getvariable
push "allyCalls"
push 0
setmember
function AlliesBarDisplay(shown, name, level, hp, slot, seconds) {
  push "_root"
  getvariable
  push "allyCalls"
  push "_root"
  getvariable
  push "allyCalls"
  getmember
  increment
  setmember
  push "bar"
  push "_root"
  getvariable
  push "menu_HUD_0"
  getmember
  push "HUDelements"
  getmember
  push "HealthBars"
  getmember
  push "Ally"
  push "slot"
  getvariable
  add2
  getmember
  definelocal
  push "bar"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "bar"
  getvariable
  push "ally_name"
  getmember
  push "text"
  getmember
  push "htmlText"
  push "name"
  getvariable
  setmember
  push "bar"
  getvariable
  push "ally_level"
  getmember
  push "value"
  getmember
  push "htmlText"
  push "level"
  getvariable
  setmember
  push "wait"
  push ""
  definelocal
  push "seconds"
  getvariable
  push 0
  less2
  if alive
  push "wait"
  push "seconds"
  getvariable
  setvariable
alive:
  push "bar"
  getvariable
  push "ally_timer"
  getmember
  push "value"
  getmember
  push "htmlText"
  push "wait"
  getvariable
  setmember
  push "hp"
  getvariable
  push 1
  add2
  push 1
  push "bar"
  getvariable
  push "HpBar"
  getmember
  push "bar_hp"
  getmember
  push "gotoAndStop"
  callmethod
  pop
}
; The death timer stays hidden until the hero dies in an online game.
push "DeathTimer"
getvariable
push "_visible"
push false
setmember
push "menu_Loading"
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
  push "OnShow:menu_Loading;"
  add2
  setmember
  push "_root"
  getvariable
  push "loadingHint"
  push ""
  setmember
  push 1, 1, "menu_Loading"
  getvariable
  push "ender"
  getmember
  push "gotoAndStop"
  callmethod
  pop
}
setmember
push "menu_Loading"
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
  push "OnHide:menu_Loading;"
  add2
  setmember
}
setmember
; The loading screen: its first progress report after it opens draws a hint; each report is
; logged and fills the bar; at 100% the ender clip plays on, and its last frame, one frame later,
; ends the loading screen and goes back to the game view.
push "_root"
getvariable
push "progressLog"
push ""
setmember
push "_root"
getvariable
push "loadingHint"
push ""
setmember
push "menu_Loading"
getvariable
push "onProgress"
function () {
  push "_root"
  getvariable
  push "loadingHint"
  getmember
  push ""
  equals2
  not
  if hinted
  push "tip"
  call NativeGetLoadingTipStrID()
  push 1, "NativeGetStringFromID"
  callfunction
  definelocal
  push "_root"
  getvariable
  push "loadingHint"
  push "tip"
  getvariable
  setmember
  push "menu_Loading"
  getvariable
  push "hint"
  getmember
  push "htmlText"
  push "tip"
  getvariable
  setmember
hinted:
  push "p"
  call NativeGetLoadingProgress()
  definelocal
  push "_root"
  getvariable
  push "progressLog"
  push "_root"
  getvariable
  push "progressLog"
  getmember
  push "p"
  getvariable
  add2
  push ";"
  add2
  setmember
  push "menu_Loading"
  getvariable
  push "bar"
  getmember
  push "_xscale"
  push "p"
  getvariable
  setmember
  push "p"
  getvariable
  push 100
  equals2
  not
  if notFull
  push 0, "menu_Loading"
  getvariable
  push "ender"
  getmember
  push "play"
  callmethod
  pop
notFull:
}
setmember
; The exit prompt: while the hero stands in a level's exit, its button offers the way to the
; exit's level and entry point; the game hides it again when the hero steps out or travels.
push "_root"
getvariable
push "LocationsMenu"
getmember
push "_visible"
push false
setmember
function DisplayFastTravel(shown, title, level, entry) {
  push "_root"
  getvariable
  push "travelLevel"
  push "level"
  getvariable
  setmember
  push "_root"
  getvariable
  push "travelEntry"
  push "entry"
  getvariable
  setmember
  push "_root"
  getvariable
  push "LocationsMenu"
  getmember
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "_root"
  getvariable
  push "LocationsMenu"
  getmember
  push "btn_FastTravel"
  getmember
  push "text"
  getmember
  push "text"
  push "title"
  getvariable
  push 1
  initarray
  push "MENUS_TRAVEL_TO"
  push 2, "NativeGetParsedString"
  callfunction
  setmember
  push "_root"
  getvariable
  push "menuLog"
  push "_root"
  getvariable
  push "menuLog"
  getmember
  push "DisplayFastTravel:"
  add2
  push "shown"
  getvariable
  add2
  push " "
  add2
  push "level"
  getvariable
  add2
  push " "
  add2
  push "entry"
  getvariable
  add2
  push ";"
  add2
  setmember
}
push "_root"
getvariable
push "LocationsMenu"
getmember
push "btn_FastTravel"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "travelEntry"
  getmember
  push "_root"
  getvariable
  push "travelLevel"
  getmember
  push 2, "NativeGoToZone"
  callfunction
  pop
}
setmember
stop
