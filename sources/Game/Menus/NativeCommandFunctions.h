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

// ---- Inventory and merchant ----

void NativeInvEquipItem(const quire::fn_call& call);
void NativeMerchantSellItem(const quire::fn_call& call);

// ---- Map sheet ----

void NativeShowMinimapLegend(const quire::fn_call& call);
void NativeResetMapZoom(const quire::fn_call& call);
