#pragma once

#include "Game/Multiplayer/PlayerInfo.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Utils/Point3D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Character;
class PlayerSavegame;

/// The players of the current game, single player included, each with one character in the
/// level: local players come from the input devices (offline) or this device's network players
/// (online), remote players from the network player manager. Publishes the local characters'
/// state into their records, applies the remote records to their characters, drives the host's
/// initial set-up of joining clients, buffers the quest synchronisation and runs deaths,
/// revives and the readiness to play. Lookups never fail: they fall back to a default record
/// whose character is null and whose ids are -1. The application owns the one instance and
/// calls Update once a frame. Main thread only.
class PlayerManager
{
public:
    /// Class identifiers of the three player classes.
    static constexpr std::int32_t CLASS_WARRIOR = HeroClasses::WARRIOR;
    static constexpr std::int32_t CLASS_ROGUE = HeroClasses::ROGUE;
    static constexpr std::int32_t CLASS_MAGE = HeroClasses::MAGE;
    /// The host sends its initial set-up again after this long while a client is not ready.
    static constexpr std::int32_t INITIAL_SETUP_RESEND_MS = 5000;
    /// A lone dead player online revives after this long.
    static constexpr std::int32_t LOCAL_REVIVE_DELAY_MS = 15000;
    /// The pause between the level being ready again and the common revive.
    static constexpr std::int32_t COMMON_REVIVE_WAIT_MS = 2000;
    /// A revived character carries at least this many potions.
    static constexpr std::int32_t MIN_REVIVE_POTIONS = 3;
    /// The resend periods of the loading records.
    static constexpr std::int32_t FORCE_RESEND_MS = 2000;
    static constexpr std::int32_t LOADING_INFO_RESEND_MS = 5000;

    /// Steps of the everybody-dead sequence (m_globalDeathState).
    static constexpr int GLOBAL_DEATH_NONE = 0;
    static constexpr int GLOBAL_DEATH_FADING = 1;
    static constexpr int GLOBAL_DEATH_BLACK = 2;
    static constexpr int GLOBAL_DEATH_WAIT_LEVEL = 3;
    static constexpr int GLOBAL_DEATH_READY = 4;
    static constexpr int GLOBAL_DEATH_PAUSE = 5;

    /// Starts with local player 0 (device 0 always counts), as the first frame would add it.
    PlayerManager();
    virtual ~PlayerManager();
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    /// Once a frame, and from level loading and the start-game handler: forgets deleted
    /// characters, follows the online roster and the devices, creates, publishes and applies
    /// characters, then runs deaths and the statistics.
    void Update();

    // ---- Lookups (never null: the default record when nothing matches) ----

    /// The game is online, the state machine's library is up, the provider is in a room and the
    /// network player manager exists: records then come from the network player manager.
    [[nodiscard]] static bool IsNetworkRoster();
    /// The record of internal id; id -1 gives the default. Online an inactive record is only
    /// returned with includeInactive.
    [[nodiscard]] PlayerInfo& GetPlayerByInternalID(int id, bool includeInactive = false) const;
    /// The n-th player, local player or remote player in the friendly order; withCharacter
    /// counts only players that have a character.
    [[nodiscard]] PlayerInfo& GetPlayer(int n, bool withCharacter) const;
    [[nodiscard]] PlayerInfo& GetLocalPlayer(int n, bool withCharacter) const;
    [[nodiscard]] PlayerInfo& GetRemotePlayer(int n, bool withCharacter) const;
    /// The host's record online; internal id 0 offline.
    [[nodiscard]] PlayerInfo& GetHostingPlayer() const;
    /// The record whose character is character.
    [[nodiscard]] PlayerInfo& GetPlayerByCharacter(const Character* character,
                                                   bool includeInactive = false) const;
    /// False for null; else whether character's player belongs to this device.
    [[nodiscard]] bool IsLocalPlayer(const Character* character) const;
    /// Offline always; online the host test of the connection's provider or of local player 0.
    [[nodiscard]] virtual bool IsLocalPlayerHosting() const;
    [[nodiscard]] int GetNumPlayers() const;
    [[nodiscard]] int GetNumLocalPlayers(bool withCharacter) const;
    /// Among the first m_numCreatedCharacters players with a character, those of the class.
    [[nodiscard]] int GetNumPlayerCharacterWarrior() const { return CountClass(CLASS_WARRIOR); }
    [[nodiscard]] int GetNumPlayerCharacterRogue() const { return CountClass(CLASS_ROGUE); }
    [[nodiscard]] int GetNumPlayerCharacterMage() const { return CountClass(CLASS_MAGE); }

    // ---- Players ----

    /// Online: takes the network record of internalID if it is active; offline: adds a record
    /// under the key unless one exists. Either way renumbers.
    void _AddPlayer(int internalID, int memberID, int gamepadIndex, bool isLocal);
    /// Offline: removes the record and its character; online only renumbers (the library owns
    /// the records).
    void RemovePlayer(int internalID);
    /// Removes every player; no character is left counted.
    void RemoveAllPlayers();
    /// Creates the character of the player internalID unless it has one (or is a remote player
    /// without a class), attaches its controller and counts it.
    void _AddCharacter(int internalID);
    /// Takes character (not owned) out of play: hidden, disabled, renamed and marked for
    /// deletion; its record forgets it now, or on the next Update while characters are enabled.
    /// Nothing for null or a character already marked.
    void RemoveCharacter(Character* character);

    // ---- Online ----

    /// The network player manager named a new host.
    void OnHostChangedNotification(int newHostInternalID);
    /// A client's set-up from the host: moves every local character beside position once
    /// (again while m_lateJoin is set).
    void InitialSetup(const Point3D<float>& position);
    /// Where the hero of the session's player number starts when the hero of anchorNumber
    /// stands at anchor: the session's heroes start side by side around one spot, the first
    /// player's on it and each other one a step to its own side, so that no two heroes stand
    /// in one another (anchorNumber -1: anchor is that spot itself).
    [[nodiscard]] static Point3D<float> StartBeside(const Point3D<float>& anchor, int number,
                                                    int anchorNumber);
    /// A client holds the host's start position from the initial set-up.
    [[nodiscard]] bool HasStartPosition() const { return m_initialSetupReceived; }
    /// The host's packed quest record arrived (size bytes at data); kept when this device still
    /// needs one, else dropped.
    void HandleQuestSyncMsg(const char* data, int size);
    /// Applies the pending quest record to save; no longer pending afterwards.
    void ReceiveQuestSync(PlayerSavegame* save);
    /// Every active player is in its level, and a late joiner is not waiting for the host's
    /// cut scene.
    [[nodiscard]] bool AllLoadingDone();

    // ---- Deaths, revives and readiness ----

    /// Local player 0's revive countdown starts again at LOCAL_REVIVE_DELAY_MS.
    void ResetCharacterDeathTimer();
    /// Brings every local player back (at the checkpoint offline, else beside the host).
    void ReviveLocalPlayers(bool commonDeath);
    /// Offline, a local hero who lies dead when the game leaves the level rises first, as the
    /// fade would raise him, so that the saves written then hold him alive at his checkpoint.
    void ReviveBeforeLeaving();
    /// The fade menu reports a black screen: online the common death goes on to its reload.
    void OnScreenBlack();
    /// Every player has a character that is dead or counting down.
    [[nodiscard]] bool AllPlayersDead();
    /// Offline true; else every active player is in its level and ready to play.
    [[nodiscard]] bool AllReadyToRoll();
    /// As AllReadyToRoll, but the host need only be in its level.
    [[nodiscard]] bool AllClientsReadyToRoll();

    // ---- State ----

    std::int32_t m_numCreatedCharacters = 0;
    /// The level wants player characters.
    bool m_charactersEnabled = false;
    bool m_onlineRoster = false;
    bool m_initialSetupSent = false;
    std::int32_t m_initialSetupResendTimer = -1;
    bool m_initialSetupReceived = false;
    Point3D<float> m_initialSetupPosition;
    /// The host's packed quest record last received; between levels a guest's own record.
    std::vector<std::uint8_t> m_questSyncBuffer;
    bool m_questSyncPending = false;
    bool m_localDeath = false;
    int m_globalDeathState = GLOBAL_DEATH_NONE;
    /// Offline without the fade menu: milliseconds left before the fallen hero revives, -1 while
    /// no countdown runs. Kept apart from the online bookkeeping, which offline play clears
    /// every frame.
    std::int32_t m_offlineReviveLeftMs = -1;
    /// The host changed while a level was loaded.
    bool m_hostChangedInLevel = false;
    /// This device reached its level while the host already played it.
    bool m_lateJoin = false;
    /// A level load was requested; cleared once local player 0 is loaded.
    bool m_levelLoadPending = false;
    /// Set when a level starts with no level before it.
    bool m_noPreviousLevel = false;
    /// Set while a level change is being set up; the save then takes its current faeries from
    /// the faerie records.
    bool m_levelChanging = false;
    /// Milliseconds left of the pause before the common revive.
    std::int32_t m_messageDisplayTimer = 0;
    /// Milliseconds left before the loading records are sent again; -1 off.
    std::int32_t m_forceResendTimer = -1;
    std::int32_t m_forceResendLoadingInfoTimer = -1;

private:
    int _GetInternalIDByFriendlyID(int n, bool withCharacter) const;
    int _GetInternalIDByLocalID(int n, bool withCharacter) const;
    int _GetInternalIDByRemoteID(int n, bool withCharacter) const;
    /// The internal ids in the friendly order.
    [[nodiscard]] std::vector<int> FriendlyIds() const;
    void _UpdatePlayerNumbers();
    void _CheckOnlineTransition();
    void _CheckLocalControllers();
    void _CheckRemoteControllers();
    void _ManageCharacters();
    /// The host's initial set-up (step 6 of _ManageCharacters).
    void HostInitialSetup(bool clientEnteredLevel);
    /// A client's local player becomes ready to play once it holds its level, the quest record
    /// and the host's set-up.
    void UpdateReadyToRoll(PlayerInfo& player);
    /// Clears the online bookkeeping of a session or of characters removed.
    void ResetOnlineBookkeeping();
    void _HandleLocalDeaths();
    /// One frame of a lone death's countdown in leftMs: unless started, it starts and shows on
    /// the HUD; true once it has run out, leftMs then -1 and the HUD's timer hidden.
    [[nodiscard]] bool _CountDownToRevive(bool started, std::int32_t& leftMs) const;
    void _CheckGlobalDeaths();
    void _HandleGlobalDeaths();
    [[nodiscard]] int CountClass(std::int32_t classId) const;

    /// Handed out by every lookup that finds nothing; callers see a character of null.
    mutable PlayerInfo m_defaultPlayer;
    std::map<int, std::unique_ptr<PlayerInfo>> m_players;
    std::vector<int> m_playerIDs;
    std::vector<int> m_localPlayerIDs;
};

/// The character of local player 0 of players, or null (no manager or no character); not
/// owned. withCharacter is GetLocalPlayer's.
inline Character* LocalPlayerCharacter(const PlayerManager* players, bool withCharacter)
{
    return players != nullptr ? players->GetLocalPlayer(0, withCharacter).m_character : nullptr;
}
