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
; The character menu leaves the HUD and opens on its equipment and bag sheet.
push "menu_CharacterMenu"
getvariable
push "onPush"
function () {
  call NativeAwayFromHud()
  pop
  fscommand "PushMenu", "menu_InventorySheetMain"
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
push "Belt", "Ring", "Ring", "Feet", "Hands", "Head", "Torso", "Off hand", "Main hand", 9
initarray
setmember
push "_root"
getvariable
push "bagSlotMarks"
push " (worn)", " (worn)", " (worn)", " (worn)", " (worn)", " (worn)", " (worn)", " (in hand)"
push " (in hand)", 9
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
  push "bagSlotMarks"
  push 1, "bagSlotEntry"
  callfunction
  add2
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
  push ": nothing"
  add2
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
  push "name"
  getvariable
  push ": "
  add2
  push "held"
  getvariable
  push "ItemName"
  getmember
  add2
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
; An item dropped on the hero goes to the slot shown of player 0, and the sheet shows the bag
; anew.
function equipDropped() {
  push 0
  push "bagSlots"
  push 1, "bagSlotEntry"
  callfunction
  push "this"
  getvariable
  push "itemIndex"
  getmember
  push 3, "NativeInvEquipItem"
  callfunction
  pop
  call fillBag()
  pop
}
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item0"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item1"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item2"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item3"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item4"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_item5"
getmember
push "OnDragNDropSucceed"
push "equipDropped"
getvariable
setmember
; The back button closes the character menu: the game view and its HUD come back.
push "menu_InventorySheetMain"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  fscommand "PopAllAbove", "menu_CharacterMenu"
  fscommand "PopMenu", ""
  call NativeBackToHud()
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
stop
