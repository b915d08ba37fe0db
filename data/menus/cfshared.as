; The shared movie's first frame: the menu log, the gamepad entry, the lobby's list refresh and
; the options.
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
; The party of a multiplayer game rebuilds its players' list each frame (the count of refreshes
; is kept): this device's player first, then the others, each with its name, class, number in
; the session and experience in the session's ranking; the status line says whether this player
; waits for the host, or whether everyone is in the level. "Back" goes back to the options.
push "_root"
getvariable
push "playerListUpdates"
push 0
setmember
function partyLine(index, info) {
  push ""
  push "info"
  getvariable
  push "PlayerName"
  getmember
  push undefined
  equals2
  if shown
  pop
  push "ranking"
  push 0, "Object"
  newobject
  definelocal
  push "info"
  getvariable
  push "PlayerNumber"
  getmember
  push "ranking"
  getvariable
  push 2, "NativeGetPlayerRanking"
  callfunction
  pop
  push "_root"
  getvariable
  push "ParsedStringArgs"
  push "ranking"
  getvariable
  push "xp"
  getmember
  push "info"
  getvariable
  push "PlayerNumber"
  getmember
  push 1
  add2
  push "info"
  getvariable
  push "PlayerClass"
  getmember
  push "info"
  getvariable
  push "PlayerName"
  getmember
  push 4
  initarray
  setmember
  push "FSCommand:GetParsedString2"
  push "MENUS_PARTY_LINE"
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
shown:
  push "menu_MultiplayerLobbyMulti"
  getvariable
  push "player_"
  push "index"
  getvariable
  add2
  getmember
  push 2, "setText"
  callfunction
  pop
}
function partyInfo(index, remote) {
  push "info"
  push 0, "Object"
  newobject
  definelocal
  push "remote"
  getvariable
  push "index"
  getvariable
  push "info"
  getvariable
  push 3, "NativeGetPlayerInfos"
  callfunction
  pop
  push "info"
  getvariable
  return
}
push "menu_MultiplayerLobbyMulti"
getvariable
push "updatePlayerList"
function () {
  push "_root"
  getvariable
  push "playerListUpdates"
  push "_root"
  getvariable
  push "playerListUpdates"
  getmember
  push 1
  add2
  setmember
  push false, 0
  push 2, "partyInfo"
  callfunction
  push 0
  push 2, "partyLine"
  callfunction
  pop
  push true, 0
  push 2, "partyInfo"
  callfunction
  push 1
  push 2, "partyLine"
  callfunction
  pop
  push true, 1
  push 2, "partyInfo"
  callfunction
  push 2
  push 2, "partyLine"
  callfunction
  pop
  push true, 2
  push 2, "partyInfo"
  callfunction
  push 3
  push 2, "partyLine"
  callfunction
  pop
  push "MENUS_PARTY_WAIT_HOST"
  call NativeMustWaitForHost()
  if status
  pop
  push "MENUS_PARTY_ALL_IN"
  call NativeIsMultiplayerLoadCompleted()
  if status
  pop
  push "MENUS_LOBBY_PLAYERS_LOADING"
status:
  push 1, "NativeGetStringFromSymbol"
  callfunction
  push "menu_MultiplayerLobbyMulti"
  getvariable
  push "status"
  getmember
  push 2, "setText"
  callfunction
  pop
}
setmember
push "menu_MultiplayerLobbyMulti"
getvariable
push "btn_back"
getmember
push "on_clicked"
function () {
  call NativePopMenu()
  pop
}
setmember
; "Leave" closes every menu and leaves the game for the main menu.
push "menu_MultiplayerLobbyMulti"
getvariable
push "btn_leave"
getmember
push "on_clicked"
function () {
  call NativePopAllMenus()
  pop
  call NativeGoToMainMenu()
  pop
}
setmember
; A field's text.
function setText(clip, value) {
  push "clip"
  getvariable
  push "text"
  push "value"
  getvariable
  setmember
}
; The options live in this movie, which takes taps over the main menus and over a level alike,
; so that the main menu and the in-game menu both open them. Their "Back" lies on a dead zone
; ("deadzone_back"): the tap that closes them ends there, and the menu they uncover in another
; movie (the main menu's "Options" lies beneath) never takes it.
; The options clip rests shown on its last frame: each show plays it there, so a script waiting
; for the menu's animation to end is let go. The gem's slot is empty until a gem lands in it.
function showPlacedGem(shown) {
  push "menu_options"
  getvariable
  push "drop_slot"
  getmember
  push "placed_gem"
  getmember
  push "_visible"
  push "shown"
  getvariable
  setmember
}
; The sound effects' toggle shows whether effects play (the option "VolumeFX" above 0): green
; with "On", or red with "Off", in the current language (a language step shows it again). A tap
; mutes them, or brings back the volume they had before (the option's maximum when none is
; known), and saves the settings.
function effectsVolume() {
  push "_root"
  getvariable
  push "effects"
  push 0
  push "Object"
  newobject
  setmember
  push "_root"
  getvariable
  push "effects"
  getmember
  push "VolumeFX"
  push 2
  push "NativeGetOptionParameters"
  callfunction
  pop
  push "_root"
  getvariable
  push "effects"
  getmember
  push "CurrentOption"
  getmember
  return
}
function showEffects() {
  push "_root"
  getvariable
  push "effectsOn"
  push 0
  push "effectsVolume"
  callfunction
  push 0
  greater
  setmember
  push "false"
  push "_root"
  getvariable
  push "effectsOn"
  getmember
  not
  if off
  pop
  push "true"
off:
  push 1
  push "menu_options"
  getvariable
  push "option_VolumeFX"
  getmember
  push "gotoAndStop"
  callmethod
  pop
  push "FSCommand:GetString2"
  push "OPTIONS_20"
  push "_root"
  getvariable
  push "effectsOn"
  getmember
  not
  if offText
  pop
  push "OPTIONS_21"
offText:
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
  push "menu_options"
  getvariable
  push "option_VolumeFX"
  getmember
  push "state_text"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
push "menu_options"
getvariable
push "option_VolumeFX"
getmember
push "onRelease"
function () {
  push 0
  push "effectsVolume"
  callfunction
  push 0
  greater
  not
  if muted
  push "_root"
  getvariable
  push "effectsKept"
  push "_root"
  getvariable
  push "effects"
  getmember
  push "CurrentOption"
  getmember
  setmember
  push 0
  jump apply
muted:
  push "_root"
  getvariable
  push "effectsKept"
  getmember
  dup
  push 0
  greater
  if apply
  pop
  push "_root"
  getvariable
  push "effects"
  getmember
  push "NumOptions"
  getmember
apply:
  push "_root"
  getvariable
  push "effects"
  getmember
  push "VolumeFX"
  push 3
  push "NativeSetOptions"
  callfunction
  pop
  push 0
  push "NativeSaveSettings"
  callfunction
  pop
  call showEffects()
  pop
}
setmember
; The music and effects volumes, each with its step buttons ("option" and "step" of the button,
; the options' step of ten, kept within the option's range), and the name of the language the
; game speaks. A step sets the volume the game plays at and saves the settings; an effects step
; plays the menus' click at the new volume.
function optionParameters(name) {
  push "parameters"
  push 0, "Object"
  newobject
  definelocal
  push "parameters"
  getvariable
  push "name"
  getvariable
  push 2, "NativeGetOptionParameters"
  callfunction
  pop
  push "parameters"
  getvariable
  return
}
function showOptionValues() {
  push "menu_options"
  getvariable
  push "music_value"
  getmember
  push "text"
  push "VolumeMusic"
  push 1, "optionParameters"
  callfunction
  push "CurrentOption"
  getmember
  setmember
  push "menu_options"
  getvariable
  push "effects_value"
  getmember
  push "text"
  push "VolumeFX"
  push 1, "optionParameters"
  callfunction
  push "CurrentOption"
  getmember
  setmember
  push "menu_options"
  getvariable
  push "language_name"
  getmember
  push "text"
  push "Language"
  push 1, "optionParameters"
  callfunction
  push "OptionString"
  getmember
  setmember
}
function stepVolume() {
  push "parameters"
  push "this"
  getvariable
  push "option"
  getmember
  push 1, "optionParameters"
  callfunction
  definelocal
  push "volume"
  push "parameters"
  getvariable
  push "CurrentOption"
  getmember
  push "this"
  getvariable
  push "step"
  getmember
  add2
  definelocal
  push "volume"
  getvariable
  push 0
  less2
  not
  if notBelow
  push "volume"
  push 0
  definelocal
notBelow:
  push "volume"
  getvariable
  push "parameters"
  getvariable
  push "NumOptions"
  getmember
  greater
  not
  if notAbove
  push "volume"
  push "parameters"
  getvariable
  push "NumOptions"
  getmember
  definelocal
notAbove:
  push "this"
  getvariable
  push "option"
  getmember
  push "VolumeMusic"
  strictequals
  not
  if effects
  push "volume"
  getvariable
  push 1, "NativeOptionMusic"
  callfunction
  pop
  jump saved
effects:
  push "volume"
  getvariable
  push 1, "NativeOptionFX"
  callfunction
  pop
  call NativePlaySoundFX("ui_click")
  pop
saved:
  push 0, "NativeSaveSettings"
  callfunction
  pop
  call showOptionValues()
  pop
  call showEffects()
  pop
}
function wireVolume(name, option, step) {
  push "button"
  push "menu_options"
  getvariable
  push "name"
  getvariable
  getmember
  definelocal
  push "button"
  getvariable
  push "option"
  push "option"
  getvariable
  setmember
  push "button"
  getvariable
  push "step"
  push "step"
  getvariable
  setmember
  push "button"
  getvariable
  push "on_clicked"
  push "stepVolume"
  getvariable
  setmember
}
push -10, "VolumeMusic", "btn_music_down"
push 3, "wireVolume"
callfunction
pop
push 10, "VolumeMusic", "btn_music_up"
push 3, "wireVolume"
callfunction
pop
push -10, "VolumeFX", "btn_effects_down"
push 3, "wireVolume"
callfunction
pop
push 10, "VolumeFX", "btn_effects_up"
push 3, "wireVolume"
callfunction
pop
push "menu_options"
getvariable
push "onPush"
function () {
  callmethod menu_options.gotoAndPlay("show")
  pop
  call NativeEnterOptionMenu()
  pop
  call showPlacedGem(false)
  pop
  call showEffects()
  pop
  call showOptionValues()
  pop
  push ""
  push 1, "showOptionsNotice"
  callfunction
  pop
}
setmember
push "menu_options"
getvariable
push "btn_prev"
getmember
push "on_clicked"
function () {
  fscommand "DecOption", ""
  call showEffects()
  pop
  call showOptionValues()
  pop
}
setmember
push "menu_options"
getvariable
push "btn_next"
getmember
push "on_clicked"
function () {
  fscommand "IncOption", ""
  call showEffects()
  pop
  call showOptionValues()
  pop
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
  call showPlacedGem(true)
  pop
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
; The music's buttons: the previous music again, play (or go on with) the chosen music, the next
; of the game's two musics, pause and stop. _root.chosenMusic names the chosen music.
push "_root"
getvariable
push "chosenMusic"
push "music_cragfall"
setmember
function playChosenMusic() {
  push "_root"
  getvariable
  push "chosenMusic"
  getmember
  push 1, "NativePlayMusic"
  callfunction
  pop
}
push "menu_options"
getvariable
push "btn_music_previous"
getmember
push "on_clicked"
function () {
  call NativePlayPreviousMusic()
  pop
}
setmember
push "menu_options"
getvariable
push "btn_music_play"
getmember
push "on_clicked"
function () {
  call playChosenMusic()
  pop
}
setmember
push "menu_options"
getvariable
push "btn_music_next"
getmember
push "on_clicked"
function () {
  push "_root"
  getvariable
  push "chosenMusic"
  push "music_safezone"
  push "_root"
  getvariable
  push "chosenMusic"
  getmember
  push "music_cragfall"
  strictequals
  if other
  pop
  push "music_cragfall"
other:
  setmember
  call playChosenMusic()
  pop
}
setmember
push "menu_options"
getvariable
push "btn_music_pause"
getmember
push "on_clicked"
function () {
  call NativePauseMusic()
  pop
}
setmember
push "menu_options"
getvariable
push "btn_music_stop"
getmember
push "on_clicked"
function () {
  call NativeStopMusic()
  pop
}
setmember
; The social portal, its leaderboards and the other games' page open over the game when this
; machine has a host for them (the leaderboards need a network too); otherwise the notice on the
; bar along the bottom says why. Each show of the options clears the notice.
function showOptionsNotice(symbol) {
  push ""
  push "symbol"
  getvariable
  push ""
  strictequals
  if noticeText
  pop
  push "FSCommand:GetString2"
  push "symbol"
  getvariable
  geturl2 0
  push "_root"
  getvariable
  push "retval"
  getmember
noticeText:
  push "menu_options"
  getvariable
  push "notice"
  getmember
  push 2
  push "setText"
  callfunction
  pop
}
push "menu_options"
getvariable
push "btn_portal"
getmember
push "on_clicked"
function () {
  push "MENUS_NO_PORTAL"
  push "portal"
  push 1, "NativeIsPageAvailable"
  callfunction
  not
  if portalNotice
  pop
  push 0, "NativeTavlink"
  callfunction
  pop
  push ""
portalNotice:
  push 1, "showOptionsNotice"
  callfunction
  pop
}
setmember
push "menu_options"
getvariable
push "btn_leaderboards"
getmember
push "on_clicked"
function () {
  push "MENUS_360"
  push 0, "NativeWiFiCheck"
  callfunction
  not
  if boardsNotice
  pop
  push "MENUS_NO_PORTAL"
  push "portal"
  push 1, "NativeIsPageAvailable"
  callfunction
  not
  if boardsNotice
  pop
  push "tavlink"
  push 1, "NativeGCLeaderboards"
  callfunction
  pop
  push ""
boardsNotice:
  push 1, "showOptionsNotice"
  callfunction
  pop
}
setmember
; The party of a multiplayer game; outside one the notice says there is none.
push "menu_options"
getvariable
push "btn_party"
getmember
push "on_clicked"
function () {
  call NativeIsMultiplayerGame()
  not
  if alone
  fscommand "PushMenu", "menu_MultiplayerLobbyMulti"
  return
alone:
  call showOptionsNotice("MENUS_NO_PARTY")
  pop
}
setmember
; The game's page on the social network opens through the promotion's host, as the other games'
; page does.
push "menu_options"
getvariable
push "btn_follow"
getmember
push "on_clicked"
function () {
  push "MENUS_NO_PROMOTION"
  push "promotion"
  push 1, "NativeIsPageAvailable"
  callfunction
  not
  if followNotice
  pop
  push 0, "NativeLaunchTwitter"
  callfunction
  pop
  push ""
followNotice:
  push 1, "showOptionsNotice"
  callfunction
  pop
}
setmember
push "menu_options"
getvariable
push "btn_promotion"
getmember
push "on_clicked"
function () {
  push "MENUS_NO_PROMOTION"
  push "promotion"
  push 1, "NativeIsPageAvailable"
  callfunction
  not
  if promotionNotice
  pop
  push 0, "NativeLaunchZNP"
  callfunction
  pop
  push ""
promotionNotice:
  push 1, "showOptionsNotice"
  callfunction
  pop
}
setmember
stop
