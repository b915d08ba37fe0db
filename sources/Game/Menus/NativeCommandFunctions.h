#pragma once

// The native commands built so far, by theme; the registry hands them to the flash player. No
// game code calls them.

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

// ---- Social portal ----

void NativeTavlink(const quire::fn_call& call);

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

void NativeShowMinimapLegend(const quire::fn_call& call);
void NativeResetMapZoom(const quire::fn_call& call);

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
void NativeLaunchTwitter(const quire::fn_call& call);
