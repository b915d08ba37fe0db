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
; The status line: each announced record is read, logged and shown for a second, then stopped,
; which announces the next one.
push "_root"
getvariable
push "statusLog"
push ""
setmember
function onStatusMessage(queue) {
  push "line"
  call NativeGetNextStatusMessage()
  definelocal
  push "_root"
  getvariable
  push "statusLog"
  push "_root"
  getvariable
  push "statusLog"
  getmember
  push "line"
  getvariable
  add2
  push ";"
  add2
  setmember
  push "status_line"
  getvariable
  push "status_text"
  getmember
  push "htmlText"
  push "line"
  getvariable
  setmember
  callmethod status_line.gotoAndPlay(2)
  pop
}
; The dialog line: each announced record is read into an object and its title and style are
; logged.
push "_root"
getvariable
push "dialogLog"
push ""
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
}
stop
