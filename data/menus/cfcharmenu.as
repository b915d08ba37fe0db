; The character menu movie's first frame: the menu log, the gamepad entry, the character
; menu's callbacks (shown, hidden, the subclass's time), the sword dropped on the hero,
; the shop's sale and the world map's travel.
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
; The sword dropped on the hero is equipped in the main hand of player 0; "_root.swordIndex" is
; its index in the hero's bag.
push "menu_InventorySheetMain"
getvariable
push "btn_dragable_sword"
getmember
push "OnDragNDropSucceed"
function () {
  push 0, 1
  push "_root"
  getvariable
  push "swordIndex"
  getmember
  push 3, "NativeInvEquipItem"
  callfunction
  pop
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
