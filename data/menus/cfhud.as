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
  call showHeroState()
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
; The skill slots show the names of the hero's skills in them (an empty slot shows none), left to
; right slots 0, 1 and 2.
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
  push "btn_pre0"
  getmember
  push 0, 2, "showSkillLabel"
  callfunction
  pop
  push "list"
  getvariable
  push "btn_0"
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
; The skill list's hit area takes the finger over its three buttons: the button under the finger
; uses the skill of its slot (an empty slot does nothing). The spell's button casts the fairy's
; spell.
function useSkillUnder(button) {
  push "_root"
  getvariable
  push "_ymouse"
  getmember
  push "_root"
  getvariable
  push "_xmouse"
  getmember
  push 2
  push "button"
  getvariable
  push "hitTest"
  callmethod
  not
  if missed
  push "button"
  getvariable
  push "SlotId"
  getmember
  push 1, "NativeHUDSkill"
  callfunction
  pop
missed:
}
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
push "dragHandler"
getmember
push "onPress"
function () {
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
  push "btn_pre0"
  getmember
  push 1, "useSkillUnder"
  callfunction
  pop
  push "list"
  getvariable
  push "btn_0"
  getmember
  push 1, "useSkillUnder"
  callfunction
  pop
  push "list"
  getvariable
  push "btn_post0"
  getmember
  push 1, "useSkillUnder"
  callfunction
  pop
}
setmember
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "controls"
getmember
push "controls"
getmember
push "btn_spell"
getmember
push "onPress"
function () {
  call NativeHUDSpell()
  pop
}
setmember
; The potion's button drinks one (not at full health and mana); below it the potions held over
; their most, and a grey cover while none is held.
function showPotions() {
  push "potion"
  push "menu_HUD_0"
  getvariable
  push "HUDelements"
  getmember
  push "HealthBars"
  getmember
  push "btn_potion"
  getmember
  definelocal
  push "held"
  push 0, "Object"
  newobject
  definelocal
  push "held"
  getvariable
  push 1, "NativeGetNumPotions"
  callfunction
  pop
  push "potion"
  getvariable
  push "Grey"
  getmember
  push "_visible"
  push "held"
  getvariable
  push "NumPotions"
  getmember
  push 1
  less2
  setmember
  push "count"
  push 0, "Object"
  newobject
  definelocal
  push "count"
  getvariable
  push "StrNumPotions"
  push ""
  setmember
  push 0
  push "count"
  getvariable
  push 2, "NativeGetStringNumPotions"
  callfunction
  pop
  push "potion"
  getvariable
  push "of"
  getmember
  push "text"
  push "count"
  getvariable
  push "StrNumPotions"
  getmember
  setmember
}
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "HealthBars"
getmember
push "btn_potion"
getmember
push "onPress"
function () {
  push 0, 1, "NativeUsePotion"
  callfunction
  pop
  call showPotions()
  pop
}
setmember
; The buffs on the hero: each one's icon name, with the number of its instances when it has
; several.
function showBuffs() {
  push "list"
  push 0, "Array"
  newobject
  definelocal
  push 0
  push "list"
  getvariable
  push 2, "NativeGetBuffs"
  callfunction
  pop
  push "line"
  push ""
  definelocal
  push "i"
  push 0
  definelocal
nextBuff:
  push "i"
  getvariable
  push "list"
  getvariable
  push "length"
  getmember
  less2
  not
  if buffsDone
  push "buff"
  push "list"
  getvariable
  push "i"
  getvariable
  getmember
  definelocal
  push "line"
  push "line"
  getvariable
  push "buff"
  getvariable
  push "BuffIcon"
  getmember
  add2
  setvariable
  push 1
  push "buff"
  getvariable
  push "BuffCount"
  getmember
  less2
  not
  if single
  push "line"
  push "line"
  getvariable
  push " x"
  add2
  push "buff"
  getvariable
  push "BuffCount"
  getmember
  add2
  setvariable
single:
  push "line"
  push "line"
  getvariable
  push " "
  add2
  setvariable
  push "i"
  push "i"
  getvariable
  increment
  setvariable
  jump nextBuff
buffsDone:
  push "menu_HUD_0"
  getvariable
  push "HUDelements"
  getmember
  push "HealthBars"
  getmember
  push "buffs"
  getmember
  push "text"
  push "line"
  getvariable
  setmember
}
; The health of the monster fought, in percent, beside its bar (none without a monster).
function showEnemyHealth() {
  push "hp"
  call NativeGetMonsterHUDHP()
  definelocal
  push "shown"
  push ""
  definelocal
  push "hp"
  getvariable
  typeof
  push "number"
  equals2
  not
  if noEnemy
  push "shown"
  push "hp"
  getvariable
  push "%"
  add2
  setvariable
noEnemy:
  push "menu_HUD_0"
  getvariable
  push "HUDelements"
  getmember
  push "HealthBars"
  getmember
  push "enemy"
  getmember
  push "hp_value"
  getmember
  push "text"
  push "shown"
  getvariable
  setmember
}
; The fairy's button shows the active fairy's number (with a "+" once it is upgraded; nothing
; without a fairy); a tap makes the next fairy the hero has freed the active one.
push "_root"
getvariable
push "faeryKinds"
push 5
setmember
function activeFaery() {
  push "faery"
  push 0, "Object"
  newobject
  definelocal
  push "faery"
  getvariable
  push "Id"
  push -1
  setmember
  push "faery"
  getvariable
  push 0
  push 2, "NativeHUDGetActiveFaery"
  callfunction
  pop
  push "faery"
  getvariable
  return
}
function showFaery() {
  push "faery"
  call activeFaery()
  definelocal
  push "shown"
  push ""
  definelocal
  push "faery"
  getvariable
  push "Id"
  getmember
  push 0
  less2
  if noFaery
  push "shown"
  push "faery"
  getvariable
  push "Id"
  getmember
  push 1
  add2
  tostring
  setvariable
  push "faery"
  getvariable
  push "Upgraded"
  getmember
  not
  if noFaery
  push "shown"
  push "shown"
  getvariable
  push "+"
  add2
  setvariable
noFaery:
  push "menu_HUD_0"
  getvariable
  push "HUDelements"
  getmember
  push "controls"
  getmember
  push "controls"
  getmember
  push "btn_faery"
  getmember
  push "label"
  getmember
  push "text"
  push "shown"
  getvariable
  setmember
}
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "controls"
getmember
push "controls"
getmember
push "btn_faery"
getmember
push "onPress"
function () {
  push "id"
  call activeFaery()
  push "Id"
  getmember
  definelocal
  push "tries"
  push 0
  definelocal
nextFaery:
  push "tries"
  getvariable
  push "_root"
  getvariable
  push "faeryKinds"
  getmember
  less2
  not
  if faeryChosen
  push "tries"
  push "tries"
  getvariable
  increment
  setvariable
  push "id"
  push "id"
  getvariable
  increment
  push "_root"
  getvariable
  push "faeryKinds"
  getmember
  modulo
  setvariable
  push 0
  push "id"
  getvariable
  push 2, "NativeHUDGetIsFaeryUnlocked"
  callfunction
  not
  if nextFaery
  push 0
  push "id"
  getvariable
  push 2, "NativeHUDSetActiveFaery"
  callfunction
  pop
faeryChosen:
  call showFaery()
  pop
}
setmember
; What the HUD shows of the hero is read again every few frames and on the way back to the game
; view.
function showHeroState() {
  call showPotions()
  pop
  call showBuffs()
  pop
  call showEnemyHealth()
  pop
  call showFaery()
  pop
}
push "_root"
getvariable
push "hudTicks"
push 0
setmember
push "menu_HUD_0"
getvariable
push "onEnterFrame"
function () {
  push "_root"
  getvariable
  push "hudTicks"
  push "_root"
  getvariable
  push "hudTicks"
  getmember
  increment
  setmember
  push "_root"
  getvariable
  push "hudTicks"
  getmember
  push 10
  modulo
  push 0
  equals2
  not
  if later
  call showHeroState()
  pop
later:
}
setmember
; The music player: its button opens and closes its bar (the level's HUD-open flag 0 follows it)
; and, the first time, asks the device for its playlists. The bar's buttons play, pause, skip
; back and on; its playlist button goes through every song shuffled and then each playlist in
; turn, and names its choice. The device's answers name the song playing, or tell that there is
; no player.
push "_root"
getvariable
push "musicChoice"
push -2
setmember
push "_root"
getvariable
push "musicBar"
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "itunes_controls"
getmember
push "itunes_bar"
getmember
setmember
push "_root"
getvariable
push "musicBar"
getmember
push "_visible"
push false
setmember
push "menu_HUD_0"
getvariable
push "HUDelements"
getmember
push "itunes_controls"
getmember
push "btn_itunes"
getmember
push "onPress"
function () {
  push "open"
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "_visible"
  getmember
  not
  definelocal
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "_visible"
  push "open"
  getvariable
  setmember
  push 0
  push "open"
  getvariable
  push 2, "NativeOnHUDOpenEvent"
  callfunction
  pop
  push "open"
  getvariable
  not
  if closed
  call NativeUseIpodPlayer()
  not
  if closed
  call NativeGetIPodPlaylistCount()
  push -1
  equals2
  not
  if closed
  call NativeIPodControl("Open")
  pop
closed:
}
setmember
function musicButton(name, command) {
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "name"
  getvariable
  getmember
  push "command"
  push "command"
  getvariable
  setmember
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "name"
  getvariable
  getmember
  push "onPress"
  function () {
    push "this"
    getvariable
    push "command"
    getmember
    push 1, "NativeIPodControl"
    callfunction
    pop
  }
  setmember
}
push "Previous", "btn_previous", 2, "musicButton"
callfunction
pop
push "Play", "btn_play", 2, "musicButton"
callfunction
pop
push "Pause", "btn_pause", 2, "musicButton"
callfunction
pop
push "Next", "btn_next", 2, "musicButton"
callfunction
pop
function showMusicChoice(text) {
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "btn_playlist"
  getmember
  push "name"
  getmember
  push "text"
  push "text"
  getvariable
  setmember
}
push "_root"
getvariable
push "musicBar"
getmember
push "btn_playlist"
getmember
push "onPress"
function () {
  push "count"
  call NativeGetIPodPlaylistCount()
  definelocal
  push "count"
  getvariable
  push 0
  less2
  not
  if listed
  call NativeIPodControl("Open")
  pop
  jump chosen
listed:
  push "choice"
  push "_root"
  getvariable
  push "musicChoice"
  getmember
  increment
  definelocal
  push "choice"
  getvariable
  push "count"
  getvariable
  less2
  if inRange
  push "choice"
  push -1
  setvariable
inRange:
  push "choice"
  getvariable
  push -1
  equals2
  not
  if playlist
  call NativeIPodSetShuffle()
  pop
  call NativeGetStringFromSymbol("HUD_MUSIC_SHUFFLE")
  push 1, "showMusicChoice"
  callfunction
  pop
  jump remember
playlist:
  push "choice"
  getvariable
  push 1, "NativeIPodSetPlaylist"
  callfunction
  pop
  push "choice"
  getvariable
  push 1, "NativeGetIPodPlaylistName"
  callfunction
  push 1, "showMusicChoice"
  callfunction
  pop
remember:
  push "_root"
  getvariable
  push "musicChoice"
  push "choice"
  getvariable
  setmember
chosen:
}
setmember
push "menu_HUD_0"
getvariable
push "SetPlayingMusicTitle"
function (title) {
  push "_root"
  getvariable
  push "musicBar"
  getmember
  push "title"
  getmember
  push "text"
  push "title"
  getvariable
  setmember
}
setmember
; The player's state: 0 playing (the play button dims), 1 paused and 2 stopped (the pause button
; dims), 4 no player.
push "menu_HUD_0"
getvariable
push "PlaybackStateUpdated"
function (state) {
  push "bar"
  push "_root"
  getvariable
  push "musicBar"
  getmember
  definelocal
  push "bar"
  getvariable
  push "btn_play"
  getmember
  push "_alpha"
  push 100
  setmember
  push "bar"
  getvariable
  push "btn_pause"
  getmember
  push "_alpha"
  push 100
  setmember
  push "state"
  getvariable
  push 4
  equals2
  not
  if hasPlayer
  push "bar"
  getvariable
  push "title"
  getmember
  push "text"
  call NativeGetStringFromSymbol("HUD_MUSIC_NONE")
  setmember
  jump stateShown
hasPlayer:
  push "bar"
  getvariable
  push "btn_play"
  push "btn_pause"
  push "state"
  getvariable
  push 0
  equals2
  if playing
  swap
playing:
  pop
  getmember
  push "_alpha"
  push 40
  setmember
stateShown:
}
setmember
; The device's playlist search ended: the playlist button names the first choice it offers.
function PlaylistSearchFinished() {
  push "_root"
  getvariable
  push "musicChoice"
  push -2
  setmember
  call NativeGetIPodPlaylistCount()
  push 0
  swap
  less2
  not
  if noList
  push 0, 1, "NativeGetIPodPlaylistName"
  callfunction
  push 1, "showMusicChoice"
  callfunction
  pop
noList:
}
stop
