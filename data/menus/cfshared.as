; The shared movie's first frame: the menu log, the gamepad entry and the loading screen's
; callbacks.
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
push "menu_Loading"
getvariable
push "onProgress"
function () {
}
setmember
stop
