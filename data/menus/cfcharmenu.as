; The character menu movie's first frame: the menu log, the gamepad entry, the character
; menu's callbacks (shown, hidden, the subclass's time), the bag sheet whose items are dropped
; on the hero, the in-game menu, the shop's sale and the world map's travel.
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
; Told whether the hero may choose its subclass now; "_root.subclassTime" keeps the answer. The
; callback's name is put together from two halves.
push "menu_CharacterMenu"
getvariable
push "IsS"
push "pecTime"
add2
function (due) {
  push "_root"
  getvariable
  push "subclassTime"
  push "due"
  getvariable
  setmember
}
setmember
; The character menu leaves the HUD and opens on its equipment and bag sheet, or on the sheet
; the in-game menu asked for ("_root.sheetAsked", used once).
push "_root"
getvariable
push "sheetAsked"
push "menu_InventorySheetMain"
setmember
push "menu_CharacterMenu"
getvariable
push "onPush"
function () {
  call NativeAwayFromHud()
  pop
  push 0
  push 1, "NativeLockCharacter"
  callfunction
  pop
  push "_root"
  getvariable
  push "sheetAsked"
  getmember
  push "menu_InventorySheetMain"
  equals2
  not
  if asked
  push "hint"
  push 0, "Object"
  newobject
  definelocal
  push "hint"
  getvariable
  push 1, "NativeGetCharMenuTutorialMessage"
  callfunction
  not
  if asked
  push "sheet"
  push "_root"
  getvariable
  push "hintSheets"
  getmember
  push "hint"
  getvariable
  push "TutorialFrame"
  getmember
  getmember
  definelocal
  push "sheet"
  getvariable
  not
  if asked
  push "_root"
  getvariable
  push "sheetAsked"
  push "sheet"
  getvariable
  setmember
asked:
  push "_root"
  getvariable
  push "sheetAsked"
  getmember
  push 1, "NativePushMenu"
  callfunction
  pop
  push "_root"
  getvariable
  push "sheetAsked"
  push "menu_InventorySheetMain"
  setmember
}
setmember
; The bag sheet shows one equipment slot at a time, the main hand (slot 1) first; its slot button
; steps through the hands, the armour, the rings and the piece without a mesh. Each slot has its
; name and the mark of the bag's item it holds.
push "_root"
getvariable
push "bagSlots"
push 7, 6, 5, 3, 4, 8, 0, 2, 1, 9
initarray
setmember
push "_root"
getvariable
push "bagSlotNames"
push "MENUS_SLOT_BELT", "MENUS_SLOT_RING", "MENUS_SLOT_RING", "MENUS_SLOT_FEET"
push "MENUS_SLOT_HANDS", "MENUS_SLOT_HEAD", "MENUS_SLOT_TORSO", "MENUS_SLOT_OFF_HAND"
push "MENUS_SLOT_MAIN_HAND", 9
initarray
setmember
push "_root"
getvariable
push "bagSlotMarks"
push "MENUS_ITEM_WORN", "MENUS_ITEM_WORN", "MENUS_ITEM_WORN", "MENUS_ITEM_WORN", "MENUS_ITEM_WORN"
push "MENUS_ITEM_WORN", "MENUS_ITEM_WORN", "MENUS_ITEM_IN_HAND", "MENUS_ITEM_IN_HAND", 9
initarray
setmember
push "_root"
getvariable
push "bagSlotAt"
push 0
setmember
; The entry of one of the slot tables for the slot shown.
function bagSlotEntry(table) {
  push "_root"
  getvariable
  push "table"
  getvariable
  getmember
  push "_root"
  getvariable
  push "bagSlotAt"
  getmember
  getmember
  return
}
; What the hero's hands hold, as the bag sheet tells it: a two-handed weapon, a weapon in
; each hand, or one.
function showHands() {
  push "symbol"
  push "MENUS_HANDS_ONE"
  definelocal
  push 0
  push 1, "NativeInvGetHasOffHandWeapon"
  callfunction
  not
  if single
  push "symbol"
  push "MENUS_HANDS_TWO_WEAPONS"
  setvariable
single:
  push 0
  push 1, "NativeInvGetHasTwoHandedWeapon"
  callfunction
  not
  if held
  push "symbol"
  push "MENUS_HANDS_TWO_HANDED"
  setvariable
held:
  push "menu_InventorySheetMain"
  getvariable
  push "hands"
  getmember
  push "text"
  push "symbol"
  getvariable
  push 1, "NativeGetStringFromSymbol"
  callfunction
  setmember
}
; The bag sheet lists the items of player 0 that fit the slot shown, one a button, the one worn
; there marked, and shows what the hero wears in it. A button keeps its item's bag index.
function showBagItem(index, items) {
  push "button"
  push "menu_InventorySheetMain"
  getvariable
  push "btn_dragable_item"
  push "index"
  getvariable
  add2
  getmember
  definelocal
  push "shown"
  push "index"
  getvariable
  push "items"
  getvariable
  push "length"
  getmember
  less2
  definelocal
  push "button"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "shown"
  getvariable
  not
  if done
  push "item"
  push "items"
  getvariable
  push "index"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "itemIndex"
  push "item"
  getvariable
  push "ItemIndex"
  getmember
  setmember
  push "label"
  push "item"
  getvariable
  push "ItemName"
  getmember
  definelocal
  push "item"
  getvariable
  push "ItemEquipped"
  getmember
  not
  if named
  push "label"
  push "label"
  getvariable
  push 1
  initarray
  push "bagSlotMarks"
  push 1, "bagSlotEntry"
  callfunction
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
named:
  push "button"
  getvariable
  push "text"
  getmember
  push "htmlText"
  push "label"
  getvariable
  setmember
done:
}
function fillBag() {
  push "slot"
  push "bagSlots"
  push 1, "bagSlotEntry"
  callfunction
  definelocal
  push "name"
  push "bagSlotNames"
  push 1, "bagSlotEntry"
  callfunction
  push 1, "NativeGetStringFromSymbol"
  callfunction
  definelocal
  push "items"
  push 0, "Array"
  newobject
  definelocal
  push 0
  push "items"
  getvariable
  push "slot"
  getvariable
  push 3, "NativeInvGetItemsListForSlot"
  callfunction
  pop
  push "items"
  getvariable
  push 0
  push 2, "showBagItem"
  callfunction
  pop
  push "items"
  getvariable
  push 1
  push 2, "showBagItem"
  callfunction
  pop
  push "items"
  getvariable
  push 2
  push 2, "showBagItem"
  callfunction
  pop
  push "items"
  getvariable
  push 3
  push 2, "showBagItem"
  callfunction
  pop
  push "items"
  getvariable
  push 4
  push 2, "showBagItem"
  callfunction
  pop
  push "items"
  getvariable
  push 5
  push 2, "showBagItem"
  callfunction
  pop
  push "held"
  push 0, "Object"
  newobject
  definelocal
  push "text"
  push "name"
  getvariable
  push 1
  initarray
  push "MENUS_SLOT_EMPTY"
  push 2, "NativeGetParsedString"
  callfunction
  definelocal
  push 0
  push "held"
  getvariable
  push "slot"
  getvariable
  push 3, "NativeInvGetEquipedItem"
  callfunction
  not
  if bare
  push "text"
  push "held"
  getvariable
  push "ItemName"
  getmember
  push "name"
  getvariable
  push 2
  initarray
  push "MENUS_SLOT_HOLDS"
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
bare:
  push "menu_InventorySheetMain"
  getvariable
  push "main_hand"
  getmember
  push "htmlText"
  push "text"
  getvariable
  setmember
  call showHands()
  pop
}
; The sheet opens on the main hand.
push "menu_InventorySheetMain"
getvariable
push "onPush"
function () {
  push "_root"
  getvariable
  push "bagSlotAt"
  push 0
  setmember
  call fillBag()
  pop
  push "menu_InventorySheetMain"
  push 1, "showHint"
  callfunction
  pop
}
setmember
; The slot button shows the next slot's items.
push "menu_InventorySheetMain"
getvariable
push "btn_slot"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "bagSlotAt"
  push "_root"
  getvariable
  push "bagSlotAt"
  getmember
  push 1
  add2
  push "_root"
  getvariable
  push "bagSlots"
  getmember
  push "length"
  getmember
  modulo
  setmember
  call fillBag()
  pop
}
setmember
; A bag item dropped on the hero goes to the slot shown of player 0, one dropped on "Drop"
; falls on the ground by the hero, one dropped on "To gold" is transmuted into gold; the sheet
; shows the bag anew.
function droppedItem() {
  push "_root"
  getvariable
  push "dropped_clip"
  getmember
  push "itemIndex"
  getmember
  return
}
push "menu_InventorySheetMain"
getvariable
push "drop_hero"
getmember
push "OnDragNDropSucceed"
function () {
  push 0
  push "bagSlots"
  push 1, "bagSlotEntry"
  callfunction
  call droppedItem()
  push 3, "NativeInvEquipItem"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
push "menu_InventorySheetMain"
getvariable
push "drop_ground"
getmember
push "OnDragNDropSucceed"
function () {
  call droppedItem()
  push 1, "NativeInvDropItem"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
push "menu_InventorySheetMain"
getvariable
push "drop_gold"
getmember
push "OnDragNDropSucceed"
function () {
  push 0
  call droppedItem()
  push 2, "NativeInvTransmuteItem"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
; "Take off" empties the slot shown, "Auto" fills it with the bag's best fit, "Swap" takes the
; other weapon set in hand.
push "menu_InventorySheetMain"
getvariable
push "btn_unequip"
getmember
push "on_clicked"
function () {
  push 0
  push "bagSlots"
  push 1, "bagSlotEntry"
  callfunction
  push 2, "NativeInvUnequipItem"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_autoequip"
getmember
push "on_clicked"
function () {
  push 0
  push "bagSlots"
  push 1, "bagSlotEntry"
  callfunction
  push 2, "NativeInvAutoEquipSlot"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_swap"
getmember
push "on_clicked"
function () {
  push 0
  push 1, "NativeSwapEquipment"
  callfunction
  pop
  call fillBag()
  pop
}
setmember
; The in-game menu pauses the level away from the HUD: "Resume" goes back to the game view,
; "Main menu" leaves the level for the main menu.
push "menu_Ingame"
getvariable
push "onPush"
function () {
  call NativeAwayFromHud()
  pop
}
setmember
push "menu_Ingame"
getvariable
push "btn_resume"
getmember
push "on_clicked"
function () {
  fscommand "PopAllAbove", "menu_Ingame"
  fscommand "PopMenu", ""
  call NativeBackToHud()
  pop
}
setmember
push "menu_Ingame"
getvariable
push "btn_mainmenu"
getmember
push "on_clicked"
function () {
  fscommand "GoToMainMenu", ""
}
setmember
; "Character", "Quests" and "Map" leave the in-game menu for the character menu on that sheet
; ("sheet" of the button); "Save" saves the hero's game; "Quit" ends the game.
function openFromPause() {
  push "_root"
  getvariable
  push "sheetAsked"
  push "this"
  getvariable
  push "sheet"
  getmember
  setmember
  fscommand "PushState", "menu_CharacterMenu"
}
function wirePauseSheet(name, sheet) {
  push "button"
  push "menu_Ingame"
  getvariable
  push "name"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "sheet"
  push "sheet"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "openFromPause"
  getvariable
  setmember
}
push "menu_InventorySheetMain", "btn_character"
push 2, "wirePauseSheet"
callfunction
pop
push "menu_QuestsSheet", "btn_quests"
push 2, "wirePauseSheet"
callfunction
pop
push "menu_MapSheet", "btn_map"
push 2, "wirePauseSheet"
callfunction
pop
push "menu_Ingame"
getvariable
push "btn_save"
getmember
push "on_clicked"
function () {
  push 0
  push 1, "NativeSaveGame"
  callfunction
  pop
}
setmember
push "menu_Ingame"
getvariable
push "btn_quit"
getmember
push "on_clicked"
function () {
  fscommand "ExitGame", ""
}
setmember
; "Options" shows the options over the in-game menu; their "Back" returns to it.
push "menu_Ingame"
getvariable
push "btn_options"
getmember
push "on_clicked"
function () {
  fscommand "PushMenu", "menu_options"
}
setmember
; The merchant the hero trades with, told as its shop opens: its name and number.
function AdditionnalInfosForMerchant(name, number) {
  push "menu_Merchant"
  getvariable
  push "merchantName"
  push "name"
  getvariable
  setmember
  push "menu_Merchant"
  getvariable
  push "merchantNumber"
  push "number"
  getvariable
  setmember
}
; The shop's sell button: one unit of the bag's item index to the merchant named and numbered.
push "menu_Merchant"
getvariable
push "sell"
function (index, merchant, number) {
  push "number"
  getvariable
  push "merchant"
  getvariable
  push 0
  push "index"
  getvariable
  push 4, "NativeMerchantSellItem"
  callfunction
  pop
}
setmember
; The world map's places: travel to the one of index when the hero has unlocked it.
push "menu_FastTravel"
getvariable
push "travel"
function (index) {
  push "places"
  push 0, "Array"
  newobject
  definelocal
  push 0
  push "places"
  getvariable
  push 2, "NativeGetWorldMapLocations"
  callfunction
  pop
  push "place"
  push "places"
  getvariable
  push "index"
  getvariable
  getmember
  definelocal
  push "place"
  getvariable
  push "Visible"
  getmember
  not
  if locked
  push "place"
  getvariable
  push "EntryPointId"
  getmember
  push "place"
  getvariable
  push "LevelName"
  getmember
  push 2, "NativeGoToZone"
  callfunction
  pop
locked:
}
setmember
; The character menu's tab bar, on each of its sheets: a tab shows its sheet in place of the one
; shown ("sheet" of the tab names it); "Close" leaves the character menu for the game view, as
; the bag sheet's back button does.
function openSheet() {
  push "menu_CharacterMenu"
  push 1, "NativePopAllAbove"
  callfunction
  pop
  push "this"
  getvariable
  push "sheet"
  getmember
  push 1, "NativePushMenu"
  callfunction
  pop
}
function closeCharacterMenu() {
  fscommand "PopAllAbove", "menu_CharacterMenu"
  fscommand "PopMenu", ""
  call NativeBackToHud()
  pop
  push 0
  push 1, "NativeUnlockCharacter"
  callfunction
  pop
}
function setTab(tabs, name, sheet) {
  push "button"
  push "tabs"
  getvariable
  push "name"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "sheet"
  push "sheet"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "openSheet"
  getvariable
  setmember
}
function wireTabs(sheet) {
  push "tabs"
  push "sheet"
  getvariable
  push "tabs"
  getmember
  definelocal
  push "menu_InventorySheetMain", "btn_tab_bag"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "menu_StatsSheet", "btn_tab_stats"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "menu_SkillsSheet", "btn_tab_skills"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "menu_QuestsSheet", "btn_tab_quests"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "menu_MapSheet", "btn_tab_map"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "menu_FastTravel", "btn_tab_world"
  push "tabs"
  getvariable
  push 3, "setTab"
  callfunction
  pop
  push "tabs"
  getvariable
  push "btn_tab_close"
  getmember
  push "on_clicked"
  push "closeCharacterMenu"
  getvariable
  setmember
}
push "menu_InventorySheetMain"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_StatsSheet"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_SkillsSheet"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_QuestsSheet"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_MapSheet"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_FastTravel"
getvariable
push 1, "wireTabs"
callfunction
pop
push "menu_InventorySheetMain"
getvariable
push "btn_back"
getmember
push "on_clicked"
push "closeCharacterMenu"
getvariable
setmember
; A sheet's title and its six lines of text.
function setTitle(sheet, text) {
  push "sheet"
  getvariable
  push "title"
  getmember
  push "text"
  push "text"
  getvariable
  setmember
}
function setLine(sheet, index, text) {
  push "sheet"
  getvariable
  push "lines"
  getmember
  push "line"
  push "index"
  getvariable
  add2
  getmember
  push "text"
  push "text"
  getvariable
  setmember
}
; The stats sheet: the hero's name (when it has one), class and level, its health, mana and
; experience, its four stats and the points left to spend on them, and the damage of its main
; hand; a button a stat spends a point on it, "Take back" returns the points spent since the
; sheet opened, the reset returns them all for gold, and the specialisation buttons show while
; the hero may choose one.
function fillStats() {
  push "sheet"
  push "menu_StatsSheet"
  getvariable
  definelocal
  push "stats"
  push 0, "Object"
  newobject
  definelocal
  push 0
  push "stats"
  getvariable
  push 2, "NativeGetPlayerStats"
  callfunction
  pop
  push "title"
  push "stats"
  getvariable
  push "Class"
  getmember
  definelocal
  push "stats"
  getvariable
  push "Name"
  getmember
  not
  if nameless
  push "title"
  push "stats"
  getvariable
  push "Name"
  getmember
  push ", "
  add2
  push "title"
  getvariable
  add2
  setvariable
nameless:
  push "stats"
  getvariable
  push "Level"
  getmember
  push "title"
  getvariable
  push 2
  initarray
  push "MENUS_NAME_LEVEL"
  push 2, "NativeGetParsedString"
  callfunction
  push "sheet"
  getvariable
  push 2, "setTitle"
  callfunction
  pop
  push "stats"
  getvariable
  push "Max_MP"
  getmember
  push "stats"
  getvariable
  push "MP"
  getmember
  push "stats"
  getvariable
  push "Max_HP"
  getmember
  push "stats"
  getvariable
  push "HP"
  getmember
  push 4
  initarray
  push "MENUS_STATS_HEALTH"
  push 2, "NativeGetParsedString"
  callfunction
  push 0
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "stats"
  getvariable
  push "Max_XP"
  getmember
  push "stats"
  getvariable
  push "XP"
  getmember
  push 2
  initarray
  push "MENUS_STATS_EXPERIENCE"
  push 2, "NativeGetParsedString"
  callfunction
  push 1
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "stats"
  getvariable
  push "Stat_Dexterity"
  getmember
  push "stats"
  getvariable
  push "Stat_Strength"
  getmember
  push 2
  initarray
  push "MENUS_STATS_STRENGTH"
  push 2, "NativeGetParsedString"
  callfunction
  push 2
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "stats"
  getvariable
  push "Stat_Energy"
  getmember
  push "stats"
  getvariable
  push "Stat_Endurance"
  getmember
  push 2
  initarray
  push "MENUS_STATS_ENDURANCE"
  push 2, "NativeGetParsedString"
  callfunction
  push 3
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "stats"
  getvariable
  push "Stat_Points"
  getmember
  push 1
  initarray
  push "MENUS_STATS_POINTS"
  push 2, "NativeGetParsedString"
  callfunction
  push 4
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "stats"
  getvariable
  push "Rating_Attack"
  getmember
  push "stats"
  getvariable
  push "Damage_Max_Main_Hand"
  getmember
  push "stats"
  getvariable
  push "Damage_Min_Main_Hand"
  getmember
  push 3
  initarray
  push "MENUS_STATS_DAMAGE"
  push 2, "NativeGetParsedString"
  callfunction
  push 5
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  ; The reset's price; the two specialisations while the hero may choose one.
  push "sheet"
  getvariable
  push "btn_reset"
  getmember
  push "text"
  getmember
  push "text"
  push true, 0
  push 2, "NativeStatsReset"
  callfunction
  push 1
  initarray
  push "MENUS_STATS_RESET"
  push 2, "NativeGetParsedString"
  callfunction
  setmember
  push "choices"
  push 0, "Object"
  newobject
  definelocal
  push "choices"
  getvariable
  push 1, "NativeGetPossibleClassSpec"
  callfunction
  pop
  push "choices"
  getvariable
  push "Class1Name"
  getmember
  push "btn_spec0"
  push 2, "showSpec"
  callfunction
  pop
  push "choices"
  getvariable
  push "Class2Name"
  getmember
  push "btn_spec1"
  push 2, "showSpec"
  callfunction
  pop
}
function showSpec(name, label) {
  push "button"
  push "menu_StatsSheet"
  getvariable
  push "name"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "_visible"
  push "_root"
  getvariable
  push "subclassTime"
  getmember
  not
  not
  setmember
  push "button"
  getvariable
  push "text"
  getmember
  push "text"
  push "label"
  getvariable
  setmember
}
; The stat points the sheet has spent on each stat since it opened, which "Take back" returns.
function clearSpent() {
  push "_root"
  getvariable
  push "statsSpent"
  push 0, 0, 0, 0, 4
  initarray
  setmember
}
function statPoints() {
  push "stats"
  push 0, "Object"
  newobject
  definelocal
  push 0
  push "stats"
  getvariable
  push 2, "NativeGetPlayerStats"
  callfunction
  pop
  push "stats"
  getvariable
  push "Stat_Points"
  getmember
  return
}
; A stat button spends one point on its stat ("stat" of the button) when one is left.
function raiseStat() {
  push "before"
  push 0, "statPoints"
  callfunction
  definelocal
  push 0
  push "this"
  getvariable
  push "stat"
  getmember
  push 2, "NativeStatsAssignPoint"
  callfunction
  pop
  push 0, "statPoints"
  callfunction
  push "before"
  getvariable
  less2
  not
  if unchanged
  push "spent"
  push "_root"
  getvariable
  push "statsSpent"
  getmember
  definelocal
  push "spent"
  getvariable
  push "this"
  getvariable
  push "stat"
  getmember
  push "spent"
  getvariable
  push "this"
  getvariable
  push "stat"
  getmember
  getmember
  increment
  setmember
unchanged:
  call fillStats()
  pop
}
function wireStat(name, stat) {
  push "button"
  push "menu_StatsSheet"
  getvariable
  push "name"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "stat"
  push "stat"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "raiseStat"
  getvariable
  setmember
}
push 0, "btn_stat0"
push 2, "wireStat"
callfunction
pop
push 1, "btn_stat1"
push 2, "wireStat"
callfunction
pop
push 2, "btn_stat2"
push 2, "wireStat"
callfunction
pop
push 3, "btn_stat3"
push 2, "wireStat"
callfunction
pop
push "menu_StatsSheet"
getvariable
push "onPush"
function () {
  call clearSpent()
  pop
  call fillStats()
  pop
  push "menu_StatsSheet"
  push 1, "showHint"
  callfunction
  pop
}
setmember
; "Take back" returns the points spent since the sheet opened.
push "menu_StatsSheet"
getvariable
push "btn_takeback"
getmember
push "on_clicked"
function () {
  push "spent"
  push "_root"
  getvariable
  push "statsSpent"
  getmember
  definelocal
  push 0
  push "spent"
  getvariable
  push 3
  getmember
  push "spent"
  getvariable
  push 2
  getmember
  push "spent"
  getvariable
  push 1
  getmember
  push "spent"
  getvariable
  push 0
  getmember
  push 5, "NativeStatsRemoveAssign"
  callfunction
  pop
  call clearSpent()
  pop
  call fillStats()
  pop
}
setmember
; The reset gives back every stat and skill point for its price, when the hero can pay it.
push "menu_StatsSheet"
getvariable
push "btn_reset"
getmember
push "on_clicked"
function () {
  push "purse"
  push 0, "Object"
  newobject
  definelocal
  push "purse"
  getvariable
  push 0
  push 2, "NativeInvGetPlayerGold"
  callfunction
  pop
  push "purse"
  getvariable
  push "Gold"
  getmember
  push true, 0
  push 2, "NativeStatsReset"
  callfunction
  less2
  if unpaid
  push false, 0
  push 2, "NativeStatsReset"
  callfunction
  pop
  call clearSpent()
  pop
unpaid:
  call fillStats()
  pop
}
setmember
; A specialisation button makes the hero's class the one it names (the button's
; "specialisation"); the choice is made once.
function chooseSpec() {
  push "this"
  getvariable
  push "specialisation"
  getmember
  push 1, "NativeSelectClassSpec"
  callfunction
  pop
  push "_root"
  getvariable
  push "subclassTime"
  push false
  setmember
  call fillStats()
  pop
}
push "menu_StatsSheet"
getvariable
push "btn_spec0"
getmember
push "specialisation"
push 0
setmember
push "menu_StatsSheet"
getvariable
push "btn_spec1"
getmember
push "specialisation"
push 1
setmember
push "menu_StatsSheet"
getvariable
push "btn_spec0"
getmember
push "on_clicked"
push "chooseSpec"
getvariable
setmember
push "menu_StatsSheet"
getvariable
push "btn_spec1"
getmember
push "on_clicked"
push "chooseSpec"
getvariable
setmember
; The skills sheet: the skill points left and the hero's first six skills with their levels and
; HUD slots; a skill the hero is too young for says so. Each line's "Train" spends a skill point
; on its skill while one may be spent; its "Equip" puts the skill into the HUD slot the slot
; button names, and that button then names the next slot.
push "_root"
getvariable
push "hudSlot"
push 0
setmember
function skillDetails(index) {
  push "skill"
  push 0, "Object"
  newobject
  definelocal
  push 0
  push "skill"
  getvariable
  push "index"
  getvariable
  push 3, "NativeGetSkillDetails"
  callfunction
  pop
  push "skill"
  getvariable
  return
}
function skillLine(skill) {
  push "name"
  push "skill"
  getvariable
  push "SkillName"
  getmember
  definelocal
  push "name"
  getvariable
  if skillNamed
  push ""
  return
skillNamed:
  push "line"
  push "skill"
  getvariable
  push "SkillLevel"
  getmember
  push "name"
  getvariable
  push 2
  initarray
  push "MENUS_NAME_LEVEL"
  push 2, "NativeGetParsedString"
  callfunction
  definelocal
  push "skill"
  getvariable
  push "SkillUnlocked"
  getmember
  if unlocked
  push "line"
  getvariable
  push 1
  initarray
  push "MENUS_SKILL_LOCKED"
  push 2, "NativeGetParsedString"
  callfunction
  return
unlocked:
  push "skill"
  getvariable
  push "SkillAssignedToSlot"
  getmember
  push 0
  less2
  not
  if slotted
  push "line"
  getvariable
  return
slotted:
  push "skill"
  getvariable
  push "SkillAssignedToSlot"
  getmember
  push 1
  add2
  push "line"
  getvariable
  push 2
  initarray
  push "MENUS_SKILL_IN_SLOT"
  push 2, "NativeGetParsedString"
  callfunction
  return
}
function fillSkills() {
  push "sheet"
  push "menu_SkillsSheet"
  getvariable
  definelocal
  push 0
  push 1, "NativeSkillsGetSkillPointsLeft"
  callfunction
  push 1
  initarray
  push "MENUS_SKILL_POINTS"
  push 2, "NativeGetParsedString"
  callfunction
  push "sheet"
  getvariable
  push 2, "setTitle"
  callfunction
  pop
  push "at"
  push 0
  definelocal
nextSkill:
  push "skill"
  push "at"
  getvariable
  push 1, "skillDetails"
  callfunction
  definelocal
  push "skill"
  getvariable
  push 1, "skillLine"
  callfunction
  push "at"
  getvariable
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "train"
  push "sheet"
  getvariable
  push "btn_train"
  push "at"
  getvariable
  add2
  getmember
  definelocal
  push "train"
  getvariable
  push "skill"
  push "at"
  getvariable
  setmember
  push "train"
  getvariable
  push "_visible"
  push true, 0
  push "at"
  getvariable
  push 3, "NativeSkillsTrainSkill"
  callfunction
  setmember
  push "equip"
  push "sheet"
  getvariable
  push "btn_equip"
  push "at"
  getvariable
  add2
  getmember
  definelocal
  push "equip"
  getvariable
  push "skill"
  push "at"
  getvariable
  setmember
  push "equip"
  getvariable
  push "_visible"
  push "skill"
  getvariable
  push "SkillAssignable"
  getmember
  push "skill"
  getvariable
  push "SkillUnlocked"
  getmember
  and
  push 0
  push "skill"
  getvariable
  push "SkillLevel"
  getmember
  less2
  and
  setmember
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 6
  less2
  if nextSkill
  push "sheet"
  getvariable
  push "btn_hudslot"
  getmember
  push "text"
  getmember
  push "text"
  push "_root"
  getvariable
  push "hudSlot"
  getmember
  push 1
  add2
  push 1
  initarray
  push "MENUS_SKILL_HUD_SLOT"
  push 2, "NativeGetParsedString"
  callfunction
  setmember
}
function nextHudSlot() {
  push "_root"
  getvariable
  push "hudSlot"
  push "_root"
  getvariable
  push "hudSlot"
  getmember
  push 1
  add2
  push 3
  modulo
  setmember
}
function trainSkill() {
  push 0
  push "this"
  getvariable
  push "skill"
  getmember
  push 2, "NativeSkillsTrainSkill"
  callfunction
  pop
  call fillSkills()
  pop
}
function equipSkill() {
  push 0
  push "this"
  getvariable
  push "skill"
  getmember
  push "_root"
  getvariable
  push "hudSlot"
  getmember
  push 3, "NativeEquipSkill"
  callfunction
  pop
  call nextHudSlot()
  pop
  call fillSkills()
  pop
}
function wireSkillLine(index) {
  push "menu_SkillsSheet"
  getvariable
  push "btn_train"
  push "index"
  getvariable
  add2
  getmember
  push "on_clicked"
  push "trainSkill"
  getvariable
  setmember
  push "menu_SkillsSheet"
  getvariable
  push "btn_equip"
  push "index"
  getvariable
  add2
  getmember
  push "on_clicked"
  push "equipSkill"
  getvariable
  setmember
}
push 0
push 1, "wireSkillLine"
callfunction
pop
push 1
push 1, "wireSkillLine"
callfunction
pop
push 2
push 1, "wireSkillLine"
callfunction
pop
push 3
push 1, "wireSkillLine"
callfunction
pop
push 4
push 1, "wireSkillLine"
callfunction
pop
push 5
push 1, "wireSkillLine"
callfunction
pop
push "menu_SkillsSheet"
getvariable
push "btn_hudslot"
getmember
push "on_clicked"
function () {
  call nextHudSlot()
  pop
  call fillSkills()
  pop
}
setmember
push "menu_SkillsSheet"
getvariable
push "onPush"
function () {
  call fillSkills()
  pop
  push "menu_SkillsSheet"
  push 1, "showHint"
  callfunction
  pop
}
setmember
; The quests sheet: how many quests the hero follows and the titles of the first three, the one
; the HUD follows marked, and below them the description of the followed one (else the first)
; with what its objectives ask and how far each whose goal is known is ("2/5").
push "menu_QuestsSheet"
getvariable
push "onPush"
function () {
  push "sheet"
  push "menu_QuestsSheet"
  getvariable
  definelocal
  push "Active", 0
  push 2, "NativeGetQuestCount"
  callfunction
  push 1
  initarray
  push "MENUS_ACTIVE_QUESTS"
  push 2, "NativeGetParsedString"
  callfunction
  push "sheet"
  getvariable
  push 2, "setTitle"
  callfunction
  pop
  push "quests"
  push 0, "Array"
  newobject
  definelocal
  push "Active", 6, 0, 0
  push "quests"
  getvariable
  push 5, "NativeGetQuestIDsInRange"
  callfunction
  pop
  push "described"
  push -1
  definelocal
  push "at"
  push 0
  definelocal
nextQuest:
  push "text"
  push ""
  definelocal
  push "at"
  getvariable
  push "quests"
  getvariable
  push "length"
  getmember
  less2
  not
  if written
  push "text"
  push "quests"
  getvariable
  push "at"
  getvariable
  getmember
  push "QuestTitle"
  getmember
  setvariable
  push "described"
  getvariable
  push 0
  less2
  not
  if chosen
  push "described"
  push "quests"
  getvariable
  push "at"
  getvariable
  getmember
  push "QuestID"
  getmember
  setvariable
chosen:
  push "quests"
  getvariable
  push "at"
  getvariable
  getmember
  push "IsCurrent"
  getmember
  not
  if written
  push "described"
  push "quests"
  getvariable
  push "at"
  getvariable
  getmember
  push "QuestID"
  getmember
  setvariable
  push "text"
  push "text"
  getvariable
  push 1
  initarray
  push "MENUS_QUEST_FOLLOWED"
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
written:
  push "text"
  getvariable
  push "at"
  getvariable
  push "sheet"
  getvariable
  push 3, "setLine"
  callfunction
  pop
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 3
  less2
  if nextQuest
  push "details"
  push 0, "Object"
  newobject
  definelocal
  push "described"
  getvariable
  push 0
  push "details"
  getvariable
  push 3, "NativeGetQuestDetails"
  callfunction
  pop
  push "text"
  push ""
  definelocal
  push "described"
  getvariable
  push 0
  less2
  if undescribed
  push "text"
  push "details"
  getvariable
  push "PreDescription"
  getmember
  push "\n"
  add2
  push "details"
  getvariable
  push "ObjectiveProgress"
  getmember
  add2
  setvariable
undescribed:
  push "sheet"
  getvariable
  push "details"
  getmember
  push "text"
  push "text"
  getvariable
  setmember
  push "at"
  push 0
  setvariable
nextButton:
  push "button"
  push "sheet"
  getvariable
  push "btn_quest"
  push "at"
  getvariable
  add2
  getmember
  definelocal
  push "button"
  getvariable
  push "_visible"
  push "at"
  getvariable
  push "quests"
  getvariable
  push "length"
  getmember
  less2
  setmember
  push "button"
  getvariable
  push "_visible"
  getmember
  not
  if buttonDone
  push "button"
  getvariable
  push "questID"
  push "quests"
  getvariable
  push "at"
  getvariable
  getmember
  push "QuestID"
  getmember
  setmember
buttonDone:
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 3
  less2
  if nextButton
  push "room"
  push 0, "Object"
  newobject
  definelocal
  push "room"
  getvariable
  push 1, "NativeGetMultiplayerQuestInfo"
  callfunction
  pop
  push "text"
  push "MENUS_QUEST_ALONE"
  push 1, "NativeGetStringFromSymbol"
  callfunction
  setvariable
  push "room"
  getvariable
  push "act"
  getmember
  not
  if alone
  push "text"
  push "room"
  getvariable
  push "questName"
  getmember
  push "room"
  getvariable
  push "act"
  getmember
  push 2
  initarray
  push "MENUS_QUEST_ROOM"
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
alone:
  push "sheet"
  getvariable
  push "room"
  getmember
  push "text"
  push "text"
  getvariable
  setmember
  push "news"
  push 0, "Object"
  newobject
  definelocal
  push "told"
  push 0
  push "news"
  getvariable
  push 2, "NativeGetNextQuestMessage"
  callfunction
  definelocal
  push "sheet"
  getvariable
  push "btn_news_skip"
  getmember
  push "_visible"
  push "told"
  getvariable
  setmember
  push "text"
  push ""
  setvariable
  push "told"
  getvariable
  not
  if quiet
  push "text"
  push "news"
  getvariable
  push "QuestMessage"
  getmember
  push "news"
  getvariable
  push "QuestTitle"
  getmember
  push 2
  initarray
  push "MENUS_QUEST_NEWS"
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
quiet:
  push "sheet"
  getvariable
  push "news"
  getmember
  push "text"
  push "text"
  getvariable
  setmember
  push "menu_QuestsSheet"
  push 1, "showHint"
  callfunction
  pop
}
setmember
; A tap on a quest's line follows it; the news' "OK" takes the quest news away.
function followQuest() {
  push "this"
  getvariable
  push "questID"
  getmember
  push 0
  push 2, "NativeSetCurrentQuest"
  callfunction
  pop
  push 0
  push "menu_QuestsSheet"
  getvariable
  push "onPush"
  callmethod
  pop
}
push "menu_QuestsSheet"
getvariable
push "btn_quest0"
getmember
push "on_clicked"
push "followQuest"
getvariable
setmember
push "menu_QuestsSheet"
getvariable
push "btn_quest1"
getmember
push "on_clicked"
push "followQuest"
getvariable
setmember
push "menu_QuestsSheet"
getvariable
push "btn_quest2"
getmember
push "on_clicked"
push "followQuest"
getvariable
setmember
push "menu_QuestsSheet"
getvariable
push "btn_news_skip"
getmember
push "on_clicked"
function () {
  call NativeStopMessage("quest")
  pop
  push 0
  push "menu_QuestsSheet"
  getvariable
  push "onPush"
  callmethod
  pop
}
setmember
; The shop: the merchant's wares and the hero's bag, each item once whatever slots it fits, the
; valuables (what fits no slot and can only be sold, gems and the like) last, six of each at
; most; a tap on a ware buys it, a tap on a bag item sells it, and both lists and the gold are
; shown anew. "Back" closes the shop.
function shopItems(ofBag) {
  push "all"
  push 0, "Array"
  newobject
  definelocal
  push "seen"
  push 0, "Object"
  newobject
  definelocal
  push "slot"
  push 0
  definelocal
nextSlot:
  push "some"
  push 0, "Array"
  newobject
  definelocal
  push "ofBag"
  getvariable
  if fromBag
  push "menu_Merchant"
  getvariable
  push "merchantNumber"
  getmember
  push "menu_Merchant"
  getvariable
  push "merchantName"
  getmember
  push 0
  push "some"
  getvariable
  push "slot"
  getvariable
  push 5, "NativeMerchantGetItemsListForSlot"
  callfunction
  pop
  jump listed
fromBag:
  push 0
  push "some"
  getvariable
  push "slot"
  getvariable
  push 3, "NativeInvGetItemsListForSlot"
  callfunction
  pop
listed:
  push "at"
  push 0
  definelocal
nextItem:
  push "at"
  getvariable
  push "some"
  getvariable
  push "length"
  getmember
  less2
  not
  if slotDone
  push "item"
  push "some"
  getvariable
  push "at"
  getvariable
  getmember
  definelocal
  push "key"
  push "i"
  push "item"
  getvariable
  push "ItemIndex"
  getmember
  add2
  definelocal
  push "seen"
  getvariable
  push "key"
  getvariable
  getmember
  if itemDone
  push "seen"
  getvariable
  push "key"
  getvariable
  push true
  setmember
  push "item"
  getvariable
  push 1
  push "all"
  getvariable
  push "push"
  callmethod
  pop
itemDone:
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  jump nextItem
slotDone:
  push "slot"
  push "slot"
  getvariable
  increment
  setvariable
  push "slot"
  getvariable
  push 10
  less2
  if nextSlot
  push "all"
  getvariable
  return
}
; A shop button's label, in the current language: the item's name and its price, what the
; merchant asks for a ware (of his inventory) or pays for a bag item; a ware the hero sold him
; says it is bought back (at what he paid).
function shopLabel(item, ofMerchant) {
  push "details"
  push 0, "Object"
  newobject
  definelocal
  push "menu_Merchant"
  getvariable
  push "merchantNumber"
  getmember
  push "menu_Merchant"
  getvariable
  push "merchantName"
  getmember
  push "ofMerchant"
  getvariable
  push 0
  push "details"
  getvariable
  push "item"
  getvariable
  push "ItemIndex"
  getmember
  push 6, "NativeInvGetItemDetails"
  callfunction
  pop
  push "price"
  push "details"
  getvariable
  push "ItemSellValueString"
  getmember
  definelocal
  push "ofMerchant"
  getvariable
  not
  if priced
  push "price"
  push "details"
  getvariable
  push "ItemBuyValueString"
  getmember
  setvariable
priced:
  push "price"
  getvariable
  push "item"
  getvariable
  push "ItemName"
  getmember
  push 2
  initarray
  push "format"
  push "MENUS_SHOP_PRICE"
  definelocal
  push "item"
  getvariable
  push "ItemBuyback"
  getmember
  not
  if told
  push "format"
  push "MENUS_SHOP_BUY_BACK"
  setvariable
told:
  push "format"
  getvariable
  push 2, "NativeGetParsedString"
  callfunction
  return
}
function showShopItems(prefix, items, ofMerchant) {
  push "at"
  push 0
  definelocal
nextButton:
  push "button"
  push "menu_Merchant"
  getvariable
  push "prefix"
  getvariable
  push "at"
  getvariable
  add2
  getmember
  definelocal
  push "shown"
  push "at"
  getvariable
  push "items"
  getvariable
  push "length"
  getmember
  less2
  definelocal
  push "button"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "shown"
  getvariable
  not
  if buttonDone
  push "button"
  getvariable
  push "itemIndex"
  push "items"
  getvariable
  push "at"
  getvariable
  getmember
  push "ItemIndex"
  getmember
  setmember
  push "button"
  getvariable
  push "text"
  getmember
  push "htmlText"
  push "ofMerchant"
  getvariable
  push "items"
  getvariable
  push "at"
  getvariable
  getmember
  push 2, "shopLabel"
  callfunction
  setmember
buttonDone:
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 6
  less2
  if nextButton
}
function fillShop() {
  push true
  push false
  push 1, "shopItems"
  callfunction
  push "btn_ware"
  push 3, "showShopItems"
  callfunction
  pop
  push false
  push true
  push 1, "shopItems"
  callfunction
  push "btn_sell"
  push 3, "showShopItems"
  callfunction
  pop
  call showGold()
  pop
}
; The hero's gold; the shop also calls it while open whenever the gold changes.
function showGold() {
  push "menu_Merchant"
  getvariable
  push "gold"
  getmember
  push "text"
  push 0
  push 1, "NativeInvGetPlayerGold"
  callfunction
  push 1
  initarray
  push "MENUS_GOLD"
  push 2, "NativeGetParsedString"
  callfunction
  setmember
}
push "menu_Merchant"
getvariable
push "showGold"
push "showGold"
getvariable
setmember
function buyWare() {
  push "_root"
  getvariable
  push "shopAnswer"
  push "menu_Merchant"
  getvariable
  push "merchantNumber"
  getmember
  push "menu_Merchant"
  getvariable
  push "merchantName"
  getmember
  push 0
  push "this"
  getvariable
  push "itemIndex"
  getmember
  push 4, "NativeMerchantBuyItem"
  callfunction
  setmember
  call fillShop()
  pop
}
function sellBagItem() {
  push "menu_Merchant"
  getvariable
  push "merchantNumber"
  getmember
  push "menu_Merchant"
  getvariable
  push "merchantName"
  getmember
  push "this"
  getvariable
  push "itemIndex"
  getmember
  push 3
  push "menu_Merchant"
  getvariable
  push "sell"
  callmethod
  pop
  call fillShop()
  pop
}
function setShopButton(name, handler) {
  push "menu_Merchant"
  getvariable
  push "name"
  getvariable
  getmember
  push "on_clicked"
  push "handler"
  getvariable
  setmember
}
push "buyWare"
getvariable
push "btn_ware0"
push 2, "setShopButton"
callfunction
pop
push "buyWare"
getvariable
push "btn_ware1"
push 2, "setShopButton"
callfunction
pop
push "buyWare"
getvariable
push "btn_ware2"
push 2, "setShopButton"
callfunction
pop
push "buyWare"
getvariable
push "btn_ware3"
push 2, "setShopButton"
callfunction
pop
push "buyWare"
getvariable
push "btn_ware4"
push 2, "setShopButton"
callfunction
pop
push "buyWare"
getvariable
push "btn_ware5"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell0"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell1"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell2"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell3"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell4"
push 2, "setShopButton"
callfunction
pop
push "sellBagItem"
getvariable
push "btn_sell5"
push 2, "setShopButton"
callfunction
pop
push "menu_Merchant"
getvariable
push "onPush"
function () {
  call NativeAwayFromHud()
  pop
  call fillShop()
  pop
}
setmember
push "menu_Merchant"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  fscommand "PopMenu", ""
  call NativeBackToHud()
  pop
}
setmember
; The world map shows the places of the fast-travel list, four at most, each with its name; a
; place the hero has not found yet says so, and a tap on one travels there when it is found.
function travelToPlace() {
  push "this"
  getvariable
  push "place"
  getmember
  push 1
  push "menu_FastTravel"
  getvariable
  push "travel"
  callmethod
  pop
}
push "menu_FastTravel"
getvariable
push "onPush"
function () {
  push "menu_FastTravel"
  push 1, "showHint"
  callfunction
  pop
  push "places"
  push 0, "Array"
  newobject
  definelocal
  push 0
  push "places"
  getvariable
  push 2, "NativeGetWorldMapLocations"
  callfunction
  pop
  push "at"
  push 0
  definelocal
nextPlace:
  push "button"
  push "menu_FastTravel"
  getvariable
  push "MapButtons"
  getmember
  push "btn_location"
  push "at"
  getvariable
  add2
  getmember
  definelocal
  push "shown"
  push "at"
  getvariable
  push "places"
  getvariable
  push "length"
  getmember
  less2
  definelocal
  push "button"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "shown"
  getvariable
  not
  if placeDone
  push "place"
  push "places"
  getvariable
  push "at"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "place"
  push "at"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "travelToPlace"
  getvariable
  setmember
  push "label"
  push "place"
  getvariable
  push "Name"
  getmember
  definelocal
  push "place"
  getvariable
  push "Visible"
  getmember
  if found
  push "label"
  push "label"
  getvariable
  push 1
  initarray
  push "MENUS_PLACE_HIDDEN"
  push 2, "NativeGetParsedString"
  callfunction
  setvariable
found:
  push "button"
  getvariable
  push "text"
  getmember
  push "text"
  push "label"
  getvariable
  setmember
placeDone:
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 4
  less2
  if nextPlace
}
setmember
; The map sheet: its legend, shown by its button over the map, tells the icons it draws (as
; many as the game tells), and the map holds still under it; "Reset" gives the map back its
; first zoom.
function showLegend(shown) {
  push "legend"
  push "menu_MapSheet"
  getvariable
  push "legend"
  getmember
  definelocal
  push "legend"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "shown"
  getvariable
  push 1, "NativeShowMinimapLegend"
  callfunction
  pop
  push "shown"
  getvariable
  if locked
  call NativeUnlockZoom()
  pop
  jump icons
locked:
  call NativeLockZoom()
  pop
icons:
  push "icons"
  push 0, "Object"
  newobject
  definelocal
  push "icons"
  getvariable
  push 1, "NativeGetMapIcons"
  callfunction
  pop
  push "at"
  push 0
  definelocal
nextRow:
  push "legend"
  getvariable
  push "row"
  push "at"
  getvariable
  add2
  getmember
  push "_visible"
  push "at"
  getvariable
  push "icons"
  getvariable
  push "length"
  getmember
  less2
  setmember
  push "at"
  push "at"
  getvariable
  increment
  setvariable
  push "at"
  getvariable
  push 6
  less2
  if nextRow
}
push "menu_MapSheet"
getvariable
push "onPush"
function () {
  push false
  push 1, "showLegend"
  callfunction
  pop
  push "menu_MapSheet"
  push 1, "showHint"
  callfunction
  pop
}
setmember
push "menu_MapSheet"
getvariable
push "btn_legend"
getmember
push "on_clicked"
function () {
  push "menu_MapSheet"
  getvariable
  push "legend"
  getmember
  push "_visible"
  getmember
  not
  push 1, "showLegend"
  callfunction
  pop
}
setmember
push "menu_MapSheet"
getvariable
push "btn_resetzoom"
getmember
push "on_clicked"
function () {
  call NativeResetMapZoom()
  pop
}
setmember
push false
push 1, "showLegend"
callfunction
pop
; The character menu's hints, queued by the game for a sheet (their frame names it): the sheet
; a hint names shows it over its top, a hint naming no sheet shows on every sheet, and its "OK"
; takes it away and shows the next. A waiting hint opens the character menu on its sheet.
push "_root"
getvariable
push "hintSheets"
push "bag", "menu_InventorySheetMain", "stats", "menu_StatsSheet", "skills", "menu_SkillsSheet"
push "quests", "menu_QuestsSheet", "map", "menu_MapSheet", "world", "menu_FastTravel", 6
initobject
setmember
function showHint(name) {
  push "box"
  push "name"
  getvariable
  getvariable
  push "hint"
  getmember
  definelocal
  push "hint"
  push 0, "Object"
  newobject
  definelocal
  push "shown"
  push "hint"
  getvariable
  push 1, "NativeGetCharMenuTutorialMessage"
  callfunction
  definelocal
  push "shown"
  getvariable
  not
  if told
  push "target"
  push "_root"
  getvariable
  push "hintSheets"
  getmember
  push "hint"
  getvariable
  push "TutorialFrame"
  getmember
  getmember
  definelocal
  push "target"
  getvariable
  not
  if told
  push "shown"
  push "target"
  getvariable
  push "name"
  getvariable
  equals2
  setvariable
told:
  push "box"
  getvariable
  push "_visible"
  push "shown"
  getvariable
  setmember
  push "shown"
  getvariable
  not
  if hidden
  push "box"
  getvariable
  push "text"
  getmember
  push "text"
  push "hint"
  getvariable
  push "TutorialMessage"
  getmember
  setmember
hidden:
}
function hintDone() {
  call NativeSkipCharMenuTutorialMessage()
  pop
  push "this"
  getvariable
  push "sheet"
  getmember
  push 1, "showHint"
  callfunction
  pop
}
function wireHint(name) {
  push "button"
  push "name"
  getvariable
  getvariable
  push "hint"
  getmember
  push "btn_hint_ok"
  getmember
  definelocal
  push "button"
  getvariable
  push "sheet"
  push "name"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "hintDone"
  getvariable
  setmember
  push "name"
  getvariable
  getvariable
  push "hint"
  getmember
  push "_visible"
  push false
  setmember
}
push "menu_InventorySheetMain"
push 1, "wireHint"
callfunction
pop
push "menu_StatsSheet"
push 1, "wireHint"
callfunction
pop
push "menu_SkillsSheet"
push 1, "wireHint"
callfunction
pop
push "menu_QuestsSheet"
push 1, "wireHint"
callfunction
pop
push "menu_MapSheet"
push 1, "wireHint"
callfunction
pop
push "menu_FastTravel"
push 1, "wireHint"
callfunction
pop
stop
