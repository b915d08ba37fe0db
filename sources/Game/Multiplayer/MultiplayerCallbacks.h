#pragma once

#include "Netlink/CRoomAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

class CMsgDropLoot;
class CMsgSpawnObject;
class PlayerSavegame;

/// The callbacks of the multiplayer state machine's states, the handlers of its handler table
/// and the menu calls they share. Every callback and handler takes null; a state callback
/// returns the next state. Main thread.
struct MultiplayerCallback
{
    // ---- Room attributes ----

    /// Integer attributes: 1 the game's room tag, 2 the version, 3 the host's level id, 4 the
    /// difficulty, 5 the quest progress, 6 the current primary quest, 7 the game is running.
    static constexpr int ATTRIBUTE_TAG = 1;
    static constexpr int ATTRIBUTE_VERSION = 2;
    static constexpr int ATTRIBUTE_LEVEL = 3;
    static constexpr int ATTRIBUTE_DIFFICULTY = 4;
    static constexpr int ATTRIBUTE_QUEST_PROGRESS = 5;
    static constexpr int ATTRIBUTE_PRIMARY_QUEST = 6;
    static constexpr int ATTRIBUTE_STARTED = 7;
    /// Binary attributes: 3 the host name (32 bytes), 4 the level seed text.
    static constexpr int ATTRIBUTE_HOST_NAME = 3;
    static constexpr int ATTRIBUTE_SEED = 4;
    static constexpr int ROOM_TAG = static_cast<int>(0xFEEDABBAu);
    static constexpr unsigned HOST_NAME_BYTES = 32;

    /// Leaves multiplayer: no provider for the next creation, the current one stopped, no online
    /// game.
    static void LeaveMultiplayer();
    /// The attributes of a room the local player hosts from save slot (storing a new level
    /// seed there when it has none). withLobbyState adds integer 7 and the host name; the
    /// peer session's rooms carry only the difficulty, quest values and host name.
    [[nodiscard]] static CRoomAttributes BuildRoomAttributes(std::int32_t slot,
                                                             bool withLobbyState);
    /// The save slot of the local player, else the savegame manager's current one.
    [[nodiscard]] static std::int32_t RoomSaveSlot();
    /// The difficulty the menus report as chosen; asked from them first.
    [[nodiscard]] static std::int32_t ChosenDifficulty();
    /// The quest progress of save on the played difficulty (1 on a new save).
    [[nodiscard]] static int QuestProgress(const PlayerSavegame& save);
    /// Integer attribute 7 of the current room: its game is running.
    [[nodiscard]] static bool RoomGameRunning();

    // ---- State callbacks ----

    static int idleState(void*);
    static int ingameState(void*);
    static int createRoom(void*);
    static int searchRoom(void*);
    static int searchRoomPushNotif(void*);
    static int joinRoom(void*);
    static int lobbyUpdate(void*);
    static int roomLobbyUpdate(void*);
    /// Copies the online friend list into the in-game friend list once.
    static void LoadTavlinkFriends();

    // ---- Handlers ----

    static int HandleStartGameMessage(void*);
    static int HandleMenuReadyMessage(void*);
    static int HandleScriptCmd(void*);
    static int HandleInitialMessage(void*);
    static int HandleQuestsSyncMessage(void*);
    static int HandleAttackMessage(void*);
    static int HandleRaisedEventMessage(void*);
    static int HandleLootMessage(void*);
    static int HandleSpawnObjectMessage(void*);
    static int HandleIsHostMessage(void*);
    static int HandleGlobalDeathMessage(void*);
    static int HandleAskResendAttributesMessage(void*);
    static int HandlePlayerJoined(void*);
    static int HandlePlayerLeft(void*);
    static int HandleMenuBackButton(void*);
    /// Takes out of the level the player characters of room member memberId and of player
    /// internalId (-1: any); answers the names of the players taken out.
    static std::vector<std::string> RemovePlayerCharacters(int memberId, int internalId);
    /// Applies a "CMsgSpawnObject" while the level runs: deletes the object it names when asked
    /// to, or makes the non-player character of its character-table row beside its spawner,
    /// with the message's id, unless the object exists already. False, with one log line, for a
    /// row outside the table, an id outside the summoned characters' range, a spawner this
    /// device does not know or a position that is not a number.
    static bool ApplySpawnObject(const CMsgSpawnObject& message);
    /// Applies a "CMsgDropLoot" while the level is loaded: one item with its powers dropped by
    /// a character, or a roll of a loot table. False, with one log line, for an item, table or
    /// power outside its table or a dropper this device does not know.
    static bool ApplyDropLoot(const CMsgDropLoot& message);

    // ---- Menu calls ----

    /// "LoadingFinished" (ok, text, n) of the verification menu, made while that menu is shown
    /// or when always is set.
    static void VerificationMessage(bool ok, const char* text, int n, bool always);
    /// The same with the localised text of stringId.
    static void VerificationFailure(std::int32_t stringId);
    /// Calls function without arguments on the main menus movie's clip (its root when clip is
    /// null).
    static void CallMenus(const char* clip, const char* function);
};
