// The registry of the native commands: one entry per registered name with its function, or
// none while the native has no body; such a native answers undefined and logs its name once.
#include "Game/Menus/NativeCommands.h"

#include "Game/Menus/NativeCommandFunctions.h"

#include "ferrix/os/Printer.h"
#include "quire/as_function.h"
#include "quire/standard_method_map.h"

#include <utility>

namespace
{

struct Entry
{
    const char* name;
    quire::as_c_function_ptr function;  ///< null while the native has no body
};

constexpr Entry REGISTRY[NativeCommands::COUNT] = {
    {"NativeGetSkillDetails", NativeGetSkillDetails},
    {"NativeEquipSkill", NativeEquipSkill},
    {"NativeGetPlayerInfos", NativeGetPlayerInfos},
    {"NativeGetPlayerRanking", NativeGetPlayerRanking},
    {"NativeGetPlayerStats", NativeGetPlayerStats},
    {"NativeGetSaveSlotDetails", NativeGetSaveSlotDetails},
    {"NativeEraseSaveSlot", NativeEraseSaveSlot},
    {"NativeFindFreeSaveSlot", NativeFindFreeSaveSlot},
    {"NativeGetSaveIDsListSize", NativeGetSaveIDsListSize},
    {"NativeGetSaveIDsList", NativeGetSaveIDsList},
    {"NativeSetSaveSlotIDToMainMenu", NativeSetSaveSlotIDToMainMenu},
    {"NativeInvAutoEquipSlot", NativeInvAutoEquipSlot},
    {"NativeInvGetHasTwoHandedWeapon", NativeInvGetHasTwoHandedWeapon},
    {"NativeInvGetHasOffHandWeapon", NativeInvGetHasOffHandWeapon},
    {"NativeInvGetEquipedItem", NativeInvGetEquipedItem},
    {"NativeGetMultiplayerGameRooms", NativeGetMultiplayerGameRooms},
    {"NativeGetMultiplayerRoomInfo", NativeGetMultiplayerRoomInfo},
    {"NativeGetMultiplayerQuestInfo", NativeGetMultiplayerQuestInfo},
    {"NativeConnectToServer", NativeConnectToServer},
    {"NativeSendReady", NativeSendReady},
    {"NativeCreateMultiplayerLobby", NativeCreateMultiplayerLobby},
    {"NativeOnlineSanityCheck", NativeOnlineSanityCheck},
    {"NativeConectionType", NativeConectionType},
    {"NativeGetNextStatusMessage", NativeGetNextStatusMessage},
    {"NativeGetNextOnlineStatusMessage", NativeGetNextOnlineStatusMessage},
    {"NativeStatsReset", NativeStatsReset},
    {"NativeStatsRemoveAssign", NativeStatsRemoveAssign},
    {"NativeInvTransmuteItem", NativeInvTransmuteItem},
    {"NativeInvGetItemsListForSlot", NativeInvGetItemsListForSlot},
    {"NativeInvGetItemDetails", NativeInvGetItemDetails},
    {"NativeInvEquipItem", NativeInvEquipItem},
    {"NativeInvUnequipItem", NativeInvUnequipItem},
    {"NativeHUDSetActiveFaery", NativeHUDSetActiveFaery},
    {"NativeHUDGetIsFaeryUnlocked", NativeHUDGetIsFaeryUnlocked},
    {"NativeHUDGetActiveFaery", NativeHUDGetActiveFaery},
    {"NativeSkillsGetSkillPointsLeft", NativeSkillsGetSkillPointsLeft},
    {"NativeSkillsTrainSkill", NativeSkillsTrainSkill},
    {"NativeStatsAssignPoint", NativeStatsAssignPoint},
    {"NativeInvGetPlayerGold", NativeInvGetPlayerGold},
    {"NativeSkillGetEquipedSkillsIDs", NativeSkillGetEquipedSkillsIDs},
    {"NativeLockCharacter", NativeLockCharacter},
    {"NativeUnlockCharacter", NativeUnlockCharacter},
    {"NativeGetNextTutorialMessage", NativeGetNextTutorialMessage},
    {"NativeGetCharMenuTutorialMessage", NativeGetCharMenuTutorialMessage},
    {"NativeSkipCharMenuTutorialMessage", NativeSkipCharMenuTutorialMessage},
    {"NativeGetNextDialogMessage", NativeGetNextDialogMessage},
    {"NativeGetNextQuestMessage", NativeGetNextQuestMessage},
    {"NativeGetNextAchievementMessage", NativeGetNextAchievementMessage},
    {"NativeSkipAchievementMessage", NativeSkipAchievementMessage},
    {"NativeOnHUDOpenEvent", NativeOnHUDOpenEvent},
    {"NativeSetLevelPause", NativeSetLevelPause},
    {"NativeGetQuestCount", NativeGetQuestCount},
    {"NativeGetQuestIDsInRange", NativeGetQuestIDsInRange},
    {"NativeGetQuestDetails", NativeGetQuestDetails},
    {"NativeSetCurrentQuest", NativeSetCurrentQuest},
    {"NativeGetLoadingProgress", NativeGetLoadingProgress},
    {"NativeGetLoadingTipStrID", NativeGetLoadingTipStrID},
    {"NativeGetStringFromID", NativeGetStringFromID},
    {"NativeGetStringFromSymbol", NativeGetStringFromSymbol},
    {"NativeEnterOptionMenu", NativeEnterOptionMenu},
    {"NativeOptionFX", NativeOptionFX},
    {"NativeOptionMusic", NativeOptionMusic},
    {"NativeGetOptionParameters", NativeGetOptionParameters},
    {"NativeSetOptions", NativeSetOptions},
    {"NativeGetMapIcons", NativeGetMapIcons},
    {"NativeLoadSettings", NativeLoadSettings},
    {"NativeSaveSettings", NativeSaveSettings},
    {"NativeCreateSaveSlot", NativeCreateSaveSlot},
    {"NativeAssignSaveSlotToPlayer", NativeAssignSaveSlotToPlayer},
    {"NativeStartGame", NativeStartGame},
    {"NativeGetStringNumPotions", NativeGetStringNumPotions},
    {"NativeGetNumPotions", NativeGetNumPotions},
    {"NativeUsePotion", NativeUsePotion},
    {"NativePushMenu", NativePushMenu},
    {"NativePopMenu", NativePopMenu},
    {"NativePopAllMenus", NativePopAllMenus},
    {"NativePopAllAbove", NativePopAllAbove},
    {"NativeReviveAllPlayers", NativeReviveAllPlayers},
    {"NativeEndLoading", NativeEndLoading},
    {"NativeMustWaitForHost", NativeMustWaitForHost},
    {"NativeIsMultiplayerLoadCompleted", NativeIsMultiplayerLoadCompleted},
    {"NativeHUDSpell", NativeHUDSpell},
    {"NativeHUDSkill", NativeHUDSkill},
    {"NativePushState", NativePushState},
    {"NativeGoToMainMenu", NativeGoToMainMenu},
    {"NativePlaySoundFX", NativePlaySoundFX},
    {"NativePlayMusic", NativePlayMusic},
    {"NativePlayPreviousMusic", NativePlayPreviousMusic},
    {"NativeStopMusic", NativeStopMusic},
    {"NativePauseMusic", NativePauseMusic},
    {"NativePauseAllSounds", NativePauseAllSounds},
    {"NatvieResumeAllSounds", NatvieResumeAllSounds},
    {"NativeSkipScript", NativeSkipScript},
    {"NativeStopMessage", NativeStopMessage},
    {"NativeStartMultiplayerGame", NativeStartMultiplayerGame},
    {"NativeGetParsedString", NativeGetParsedString},
    {"NativeSelectClassSpec", NativeSelectSubclass},
    {"NativeGetPossibleClassSpec", NativeGetPossibleSubclasses},
    {"NativeGetMonsterHUDHP", NativeGetMonsterHUDHP},
    {"NativeDebugConsole", NativeDebugConsole},
    {"NativeBackToHud", NativeBackToHud},
    {"NativeAwayFromHud", NativeAwayFromHud},
    {"NativeTavlink", NativeTavlink},
    {"NativeLaunchZNP", NativeLaunchZNP},
    {"NativeIsPageAvailable", NativeIsPageAvailable},
    {"NativeLaunchTwitter", NativeLaunchTwitter},
    {"NativeSwapEquipment", NativeSwapEquipment},
    {"NativeMerchantGetItemsListForSlot", NativeMerchantGetItemsListForSlot},
    {"NativeMerchantBuyItem", NativeMerchantBuyItem},
    {"NativeMerchantSellItem", NativeMerchantSellItem},
    {"NativeGoToZone", NativeGoToZone},
    {"NativeGetWorldMapLocations", NativeGetWorldMapLocations},
    {"NativeInvDropItem", NativeInvDropItem},
    {"NativeGetBuffs", NativeGetBuffs},
    {"NativeLockZoom", NativeLockZoom},
    {"NativeUnlockZoom", NativeUnlockZoom},
    {"NativeShowMinimap", NativeShowMinimap},
    {"NativeHideMinimap", NativeHideMinimap},
    {"NativeShowMinimapLegend", NativeShowMinimapLegend},
    {"NativeResetMapZoom", NativeResetMapZoom},
    {"getCursorState", NativeGetCursorState},
    {"NativePinchZoom", NativePinchZoom},
    {"NativeResetZoom", NativeResetZoom},
    {"NativeShowStatusBar", NativeShowStatusBar},
    {"NativeMultiplayerBack", NativeMultiplayerBack},
    {"NativeTouchToMove", NativeTouchToMove},
    {"NativeIPodControl", NativeIPodControl},
    {"NativeOrbnetLoggedIn", NativeOrbnetLoggedIn},
    {"NativeLoginInfos", NativeLoginInfos},
    {"NativeOrbnetSignin", NativeOrbnetSignin},
    {"NativeSendRoomSearchRequest", NativeSendRoomSearchRequest},
    {"NativeOpenKeyboard", NativeOpenKeyboard},
    {"NativeGetKeyboardLastString", NativeGetKeyboardLastString},
    {"NativeCloseKeyboard", NativeCloseKeyboard},
    {"NativeChangeRolloverInputBehavior", NativeChangeRolloverInputBehavior},
    {"NativeWiFiCheck", NativeWiFiCheck},
    {"NativeBluetoothCheck", NativeBluetoothCheck},
    {"NativeIsMultiplayerGame", NativeIsMultiplayerGame},
    {"NativeRefreshHudManager", NativeRefreshHudManager},
    {"NativeKickPlayerOut", NativeKickPlayerOut},
    {"NativeIsMultiplayerHost", NativeIsMultiplayerHost},
    {"NativeIsTavlinkMultiplayer", NativeIsTavlinkMultiplayer},
    {"NativeSetCurrentDifficulty", NativeSetCurrentDifficulty},
    {"NativeEnableGameCenter", NativeEnableGameCenter},
    {"NativeGCAchievements", NativeGCAchievements},
    {"NativeGCInvite", NativeGCInvite},
    {"NativeGCLeaderboards", NativeGCLeaderboards},
    {"NativeGCAutoMatch", NativeGCAutoMatch},
    {"NativeStartFromGCInvite", NativeStartFromGCInvite},
    {"NativeInvitePlayer", NativeInvitePlayer},
    {"NativeSendHVInvite", NativeSendHVInvite},
    {"NativeAddFriend", NativeAddFriend},
    {"NativeUseIpodPlayer", NativeUseIpodPlayer},
    {"NativeIPodSetShuffle", NativeIPodSetShuffle},
    {"NativeIPodSetPlaylist", NativeIPodSetPlaylist},
    {"NativeGetIPodPlaylistName", NativeGetIPodPlaylistName},
    {"NativeGetIPodPlaylistCount", NativeGetIPodPlaylistCount},
    {"NativeUpdateOrientation", NativeUpdateOrientation},
    {"NativeEnableBluetooth", NativeEnableBluetooth},
    {"NativeGetCreditMovement", NativeGetCreditMovement},
    {"NativeSaveGame", NativeSaveGame},
    {"NativeReloadSkills", NativeReloadSkills},
    {"NativeIsKorean", NativeIsKorean},
    {"NativeIsOnlineMode", NativeIsOnlineMode},
    {"NativeSetMultitouch", NativeSetMultitouch},
    {"NativeIsMultiplayerEnabled", NativeIsMultiplayerEnabled},
    {"NativeScreenIsBlack", NativeScreenIsBlack},
    {"NativeIsBluetooth", NativeIsBluetooth},
    {"NativeIsJapaneseVersion", NativeIsJapaneseVersion},
    {"NativeHasPushNotification", NativeHasPushNotification},
    {"NativeDoWeHaveInternet", NativeDoWeHaveInternet},
    {"NativeIsBluetoothWifiEnabled", NativeIsBluetoothWifiEnabled},
};

template <std::size_t... INDICES>
constexpr std::array<const char*, NativeCommands::COUNT> MakeNames(std::index_sequence<INDICES...>)
{
    return {REGISTRY[INDICES].name...};
}

std::array<std::size_t, NativeCommands::COUNT> s_unbuiltCalls{};

/// The native at INDEX while it has no body: one log line at its first call; the result stays
/// undefined.
template <std::size_t INDEX>
void Unbuilt(const quire::fn_call&)
{
    if (s_unbuiltCalls[INDEX]++ == 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "menu native '%s' is not available yet",
                                  REGISTRY[INDEX].name);
    }
}

template <std::size_t... INDICES>
constexpr std::array<quire::as_c_function_ptr, NativeCommands::COUNT> MakeUnbuilt(
    std::index_sequence<INDICES...>)
{
    return {&Unbuilt<INDICES>...};
}

constexpr std::array<quire::as_c_function_ptr, NativeCommands::COUNT> UNBUILT =
    MakeUnbuilt(std::make_index_sequence<NativeCommands::COUNT>());

}  // namespace

const std::array<const char*, NativeCommands::COUNT> NativeCommands::NAMES =
    MakeNames(std::make_index_sequence<NativeCommands::COUNT>());

void NativeCommands::RegisterAll()
{
    for (std::size_t i = 0; i < COUNT; ++i)
    {
        quire::register_as_native_function(
            REGISTRY[i].name, REGISTRY[i].function != nullptr ? REGISTRY[i].function : UNBUILT[i]);
    }
}

std::size_t NativeCommands::GetUnbuiltCalls(std::size_t index)
{
    return index < COUNT ? s_unbuiltCalls[index] : 0;
}
