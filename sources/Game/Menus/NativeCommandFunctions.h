#pragma once

// The native commands built so far, by theme; the registry hands them to the flash player. No
// game code calls them.

#include <string>

class Quest;

namespace quire
{
struct fn_call;
}  // namespace quire

// ---- Message queues ----

void NativeGetNextStatusMessage(const quire::fn_call& call);
void NativeGetNextOnlineStatusMessage(const quire::fn_call& call);
void NativeGetNextTutorialMessage(const quire::fn_call& call);
void NativeGetCharMenuTutorialMessage(const quire::fn_call& call);
void NativeSkipCharMenuTutorialMessage(const quire::fn_call& call);
void NativeGetNextDialogMessage(const quire::fn_call& call);
void NativeGetNextQuestMessage(const quire::fn_call& call);
void NativeGetNextAchievementMessage(const quire::fn_call& call);
void NativeSkipAchievementMessage(const quire::fn_call& call);
void NativeStopMessage(const quire::fn_call& call);

// ---- Texts ----

void NativeGetStringFromID(const quire::fn_call& call);
void NativeGetStringFromSymbol(const quire::fn_call& call);
void NativeGetParsedString(const quire::fn_call& call);

// ---- HUD ----

void NativeAwayFromHud(const quire::fn_call& call);
void NativeBackToHud(const quire::fn_call& call);
void NativeRefreshHudManager(const quire::fn_call& call);
void NativeGetLoadingProgress(const quire::fn_call& call);
void NativeShowMinimap(const quire::fn_call& call);
void NativeHideMinimap(const quire::fn_call& call);

// ---- Platform pages ----

void NativeTavlink(const quire::fn_call& call);
void NativeLaunchZNP(const quire::fn_call& call);
/// Argument: "portal" or "promotion". Whether that page has a host on this machine to open on.
void NativeIsPageAvailable(const quire::fn_call& call);
void NativeLaunchTwitter(const quire::fn_call& call);

// ---- Device, network and options ----

void NativeIsBluetoothWifiEnabled(const quire::fn_call& call);
void NativeIsJapaneseVersion(const quire::fn_call& call);
void NativeIsKorean(const quire::fn_call& call);
void NativeIsMultiplayerEnabled(const quire::fn_call& call);
void NativeEnableBluetooth(const quire::fn_call& call);
void NativeEnableGameCenter(const quire::fn_call& call);
void NativeBluetoothCheck(const quire::fn_call& call);
void NativeWiFiCheck(const quire::fn_call& call);
void NativeDoWeHaveInternet(const quire::fn_call& call);
void NativeHasPushNotification(const quire::fn_call& call);
void NativeUpdateOrientation(const quire::fn_call& call);
void NativeShowStatusBar(const quire::fn_call& call);
void NativeSetMultitouch(const quire::fn_call& call);
void NativeDebugConsole(const quire::fn_call& call);
void NativeGetCreditMovement(const quire::fn_call& call);
void NativeScreenIsBlack(const quire::fn_call& call);
void NativeSendReady(const quire::fn_call& call);
void NativeTouchToMove(const quire::fn_call& call);
void NativeLoadSettings(const quire::fn_call& call);
void NativeSaveSettings(const quire::fn_call& call);
void NativeGetOptionParameters(const quire::fn_call& call);
void NativeSetOptions(const quire::fn_call& call);

// ---- Sound and music ----

void NativePlaySoundFX(const quire::fn_call& call);
void NativePlayMusic(const quire::fn_call& call);
void NativePlayPreviousMusic(const quire::fn_call& call);
void NativeStopMusic(const quire::fn_call& call);
void NativePauseMusic(const quire::fn_call& call);
void NativeEnterOptionMenu(const quire::fn_call& call);
void NativePauseAllSounds(const quire::fn_call& call);
void NatvieResumeAllSounds(const quire::fn_call& call);
void NativeOptionFX(const quire::fn_call& call);
void NativeOptionMusic(const quire::fn_call& call);
void NativeUseIpodPlayer(const quire::fn_call& call);
void NativeIPodControl(const quire::fn_call& call);
void NativeIPodSetShuffle(const quire::fn_call& call);
void NativeIPodSetPlaylist(const quire::fn_call& call);
void NativeGetIPodPlaylistName(const quire::fn_call& call);
void NativeGetIPodPlaylistCount(const quire::fn_call& call);

// ---- Character sheet ----

void NativeGetPlayerStats(const quire::fn_call& call);
void NativeGetPossibleSubclasses(const quire::fn_call& call);
void NativeSelectSubclass(const quire::fn_call& call);
void NativeStatsAssignPoint(const quire::fn_call& call);
void NativeStatsRemoveAssign(const quire::fn_call& call);
void NativeStatsReset(const quire::fn_call& call);
void NativeLockCharacter(const quire::fn_call& call);
void NativeUnlockCharacter(const quire::fn_call& call);
void NativeSetCurrentDifficulty(const quire::fn_call& call);

// ---- Quests ----

void NativeGetQuestCount(const quire::fn_call& call);
void NativeGetQuestIDsInRange(const quire::fn_call& call);
void NativeGetQuestDetails(const quire::fn_call& call);
void NativeSetCurrentQuest(const quire::fn_call& call);
void NativeGetMultiplayerQuestInfo(const quire::fn_call& call);
/// The journal's filters: a quest that is no debug quest and is finished (state above Closed),
/// or open (Active to Closed). False for null.
bool IsNonDebugQuestClosedQuest(const Quest* quest);
bool IsNonDebugQuestActiveButNotClosedQuest(const Quest* quest);

// ---- Online mode and sign-in ----

void NativeIsBluetooth(const quire::fn_call& call);
void NativeIsOnlineMode(const quire::fn_call& call);
void NativeIsTavlinkMultiplayer(const quire::fn_call& call);
void NativeOrbnetLoggedIn(const quire::fn_call& call);
void NativeOrbnetSignin(const quire::fn_call& call);
void NativeLoginInfos(const quire::fn_call& call);
void NativeMultiplayerBack(const quire::fn_call& call);

// ---- Rooms and lobby ----

void NativeConectionType(const quire::fn_call& call);
void NativeOnlineSanityCheck(const quire::fn_call& call);
void NativeCreateMultiplayerLobby(const quire::fn_call& call);
void NativeSendRoomSearchRequest(const quire::fn_call& call);
void NativeGetMultiplayerGameRooms(const quire::fn_call& call);
void NativeConnectToServer(const quire::fn_call& call);
void NativeGetMultiplayerRoomInfo(const quire::fn_call& call);

// ---- In-game multiplayer ----

void NativeIsMultiplayerGame(const quire::fn_call& call);
void NativeIsMultiplayerHost(const quire::fn_call& call);
void NativeIsMultiplayerLoadCompleted(const quire::fn_call& call);
void NativeMustWaitForHost(const quire::fn_call& call);
void NativeStartMultiplayerGame(const quire::fn_call& call);
void NativeKickPlayerOut(const quire::fn_call& call);
void NativeReviveAllPlayers(const quire::fn_call& call);
void NativeGetPlayerInfos(const quire::fn_call& call);
void NativeGetPlayerRanking(const quire::fn_call& call);

// ---- Friends, invitations and Game Center ----

void NativeAddFriend(const quire::fn_call& call);
void NativeSendHVInvite(const quire::fn_call& call);
void NativeInvitePlayer(const quire::fn_call& call);
void NativeGCInvite(const quire::fn_call& call);
void NativeGCAutoMatch(const quire::fn_call& call);
void NativeGCAchievements(const quire::fn_call& call);
void NativeGCLeaderboards(const quire::fn_call& call);
void NativeStartFromGCInvite(const quire::fn_call& call);

// ---- Inventory and equipment ----

void NativeInvGetItemsListForSlot(const quire::fn_call& call);
void NativeInvGetItemDetails(const quire::fn_call& call);
void NativeInvGetEquipedItem(const quire::fn_call& call);
void NativeInvEquipItem(const quire::fn_call& call);
void NativeInvUnequipItem(const quire::fn_call& call);
void NativeInvAutoEquipSlot(const quire::fn_call& call);
void NativeSwapEquipment(const quire::fn_call& call);
void NativeInvGetHasOffHandWeapon(const quire::fn_call& call);
void NativeInvGetHasTwoHandedWeapon(const quire::fn_call& call);
void NativeInvDropItem(const quire::fn_call& call);
void NativeInvTransmuteItem(const quire::fn_call& call);
void NativeInvGetPlayerGold(const quire::fn_call& call);

// ---- Merchant, potions and buffs ----

void NativeMerchantGetItemsListForSlot(const quire::fn_call& call);
void NativeMerchantBuyItem(const quire::fn_call& call);
void NativeMerchantSellItem(const quire::fn_call& call);
void NativeUsePotion(const quire::fn_call& call);
void NativeGetNumPotions(const quire::fn_call& call);
void NativeGetStringNumPotions(const quire::fn_call& call);
void NativeGetBuffs(const quire::fn_call& call);

// ---- Skills, HUD actions and fairies ----

void NativeGetSkillDetails(const quire::fn_call& call);
void NativeSkillsTrainSkill(const quire::fn_call& call);
void NativeSkillsGetSkillPointsLeft(const quire::fn_call& call);
void NativeEquipSkill(const quire::fn_call& call);
void NativeSkillGetEquipedSkillsIDs(const quire::fn_call& call);
void NativeReloadSkills(const quire::fn_call& call);
void NativeHUDSkill(const quire::fn_call& call);
void NativeHUDSpell(const quire::fn_call& call);
void NativeHUDGetIsFaeryUnlocked(const quire::fn_call& call);
void NativeHUDSetActiveFaery(const quire::fn_call& call);
void NativeHUDGetActiveFaery(const quire::fn_call& call);

// ---- Map sheet ----

void NativeGetMapIcons(const quire::fn_call& call);
void NativeShowMinimapLegend(const quire::fn_call& call);
void NativeResetMapZoom(const quire::fn_call& call);

// ---- Level camera zoom and cursors ----

void NativeLockZoom(const quire::fn_call& call);
void NativeUnlockZoom(const quire::fn_call& call);
void NativePinchZoom(const quire::fn_call& call);
void NativeResetZoom(const quire::fn_call& call);
/// Registered as "getCursorState".
void NativeGetCursorState(const quire::fn_call& call);

// ---- Save slots and the start of a game ----

void NativeGetSaveIDsListSize(const quire::fn_call& call);
void NativeGetSaveIDsList(const quire::fn_call& call);
void NativeGetSaveSlotDetails(const quire::fn_call& call);
void NativeFindFreeSaveSlot(const quire::fn_call& call);
void NativeCreateSaveSlot(const quire::fn_call& call);
void NativeAssignSaveSlotToPlayer(const quire::fn_call& call);
void NativeStartGame(const quire::fn_call& call);
void NativeSaveGame(const quire::fn_call& call);
void NativeEraseSaveSlot(const quire::fn_call& call);

// ---- Menu flow, loading and travel ----

void NativePushMenu(const quire::fn_call& call);
void NativePopMenu(const quire::fn_call& call);
void NativePopAllMenus(const quire::fn_call& call);
void NativePopAllAbove(const quire::fn_call& call);
void NativePushState(const quire::fn_call& call);
void NativeGoToMainMenu(const quire::fn_call& call);
void NativeChangeRolloverInputBehavior(const quire::fn_call& call);
void NativeSetLevelPause(const quire::fn_call& call);
void NativeOnHUDOpenEvent(const quire::fn_call& call);
void NativeEndLoading(const quire::fn_call& call);
void NativeGetLoadingTipStrID(const quire::fn_call& call);
void NativeSkipScript(const quire::fn_call& call);
void NativeGetMonsterHUDHP(const quire::fn_call& call);
void NativeGoToZone(const quire::fn_call& call);
void NativeGetWorldMapLocations(const quire::fn_call& call);

// ---- Text entry ----

void NativeOpenKeyboard(const quire::fn_call& call);
void NativeGetKeyboardLastString(const quire::fn_call& call);
void NativeCloseKeyboard(const quire::fn_call& call);

// ---- Main menu ----

void NativeSetSaveSlotIDToMainMenu(const quire::fn_call& call);

// ---- The HUD's music player ----

/// What a button of the HUD's music player does through its natives, for a driving program:
/// "Play", "Pause", "Stop", "Next", "Previous", "Open", "Shuffle" or "Playlist N".
void PressHudMusicButton(const std::string& button);
