#pragma once

#include "Game/Items/ItemInventory.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/ObjectsSub/CharStateMachine.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class PlayerSavegame;

/// A character of the game. Until characters arrive it holds only its integer properties, its
/// player save, its kind marks, its AI relations and state classes, and counts its saves.
class Character : public GameObject
{
public:
    Character();

    bool IsCharacter() const override { return true; }
    bool IsPlayer() const override { return m_isPlayer; }
    bool IsInvisibleMan() const { return m_isInvisibleMan; }
    bool IsNPC() const { return m_isNPC; }
    bool IsFollower() const { return m_isFollower; }
    bool IsSummoned() const { return m_isSummoned; }
    bool IsFaerie() const { return m_isFaerie; }
    bool IsMonster() const { return m_isMonster; }
    bool IsMerchant() const { return m_isMerchant; }
    bool IsCleaner() const { return m_isCleaner; }
    bool IsDead() const override { return m_isDead; }
    /// Characters can always be acted on.
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return true;
    }
    /// Carries a talk-to-NPC quest marker.
    bool HasTalkQuestMarker() const { return m_hasTalkQuestMarker; }

    /// Creates the character's body by its kind (the first matching of invisible man, static,
    /// non-player, player, follower or summoned, faerie, monster) and attaches it pinned; no body
    /// for any other character or without a physics world.
    void InitPhysicalObject();
    /// Gives the character the camera anchor that leads ahead of it while it walks.
    void InitCam();
    // ---- Combat ----

    /// The outcome of one attack by a world object.
    struct AttackResult
    {
        /// The row of Arrays::GameObjectDamager that did it, -1 for none.
        int damager = -1;
        int hurtChance = 0;
        int damage = 0;
        /// The attacker at the time of the attack; not owned, may be gone later.
        const GameObject* attacker = nullptr;
    };
    /// Works out the attack of a world object (a trap) on victim with damager's damage range and
    /// the hurt chance; a damager outside the table does no damage.
    static void F_GOAttack(AttackResult& result, GameObject* attacker, Character* victim,
                           int damager, int hurtChance);
    /// Applies the result to victim; until combat arrives the character keeps the results.
    static void F_ApplyResult(const AttackResult& result, GameObject* attacker, Character* victim,
                              bool flag);
    /// The attack results applied to the character, oldest first.
    const std::vector<AttackResult>& GetAttacksTaken() const { return m_attacksTaken; }
    /// Makes a character spawned at run time one of row characterRow, standing at position.
    void InitSpawned(int characterRow, const Point3D<float>& position);
    /// The row of the character table it was spawned as, -1 for a level character.
    int GetCharacterRow() const { return m_characterRow; }

    /// Passes an AI event with its data to the character's AI.
    virtual void RaiseEvent(int id, void* data) { m_ai.RaiseAIEvent(id, data); }
    CharAI& GetAI() { return m_ai; }
    const CharAI& GetAI() const { return m_ai; }
    CharStateMachine& GetStateMachine() { return m_stateMachine; }
    const CharStateMachine& GetStateMachine() const { return m_stateMachine; }

    /// The integer property id; 0 when never set. flag is the property sheet's.
    std::int32_t PROPS_GetInt(std::int32_t id, bool flag = false) const
    {
        (void)flag;
        const auto property = m_intProperties.find(id);
        return property != m_intProperties.end() ? property->second : 0;
    }
    void PROPS_SetInt(std::int32_t id, std::int32_t value) { m_intProperties[id] = value; }
    void PROPS_AddInt(std::int32_t id, std::int32_t value) { m_intProperties[id] += value; }
    /// The items the character carries.
    ItemInventory& GetInventory() { return m_inventory; }
    /// Saves the character's player savegame.
    void SG_Save() { ++m_saveCount; }
    /// Unlocks (or locks) the fast-travel destination name in the player's save; difficulty -1 is
    /// the current one.
    void SG_SetFastTravelIdUnlocked(const std::string& name, bool unlocked, std::int32_t difficulty)
    {
        (void)difficulty;
        if (unlocked)
        {
            m_fastTravelUnlocked.insert(name);
        }
        else
        {
            m_fastTravelUnlocked.erase(name);
        }
    }
    /// Writes the character's checkpoint save.
    void SG_SaveCheckpoint() { ++m_checkpointSaveCount; }
    /// The difficulty of the character's game, 0 to 3.
    std::int32_t SG_GetGameDifficulty() const { return m_gameDifficulty; }

    /// Property ids the application reads: the score waiting for the online leaderboard and the
    /// score for Game Center.
    static constexpr std::int32_t PROP_ONLINE_SCORE = 24;
    static constexpr std::int32_t PROP_GAME_CENTER_SCORE = 23;
    /// The replication kind of characters.
    static constexpr std::uint8_t NET_KIND = 1;

    std::int32_t m_saveCount = 0;
    std::int32_t m_checkpointSaveCount = 0;
    /// Where the last checkpoint was taken, and where the character comes back after a death.
    Point3D<float> m_checkpointPosition;
    Point3D<float> m_respawnPosition;
    /// The fast-travel destinations unlocked in the player's save.
    std::set<std::string> m_fastTravelUnlocked;
    /// Set by the level-script command that hands the character to a script.
    bool m_markedAsScripted = false;
    std::int32_t m_gameDifficulty = 0;
    /// The player's save, null for a character that is not a player's; not owned.
    PlayerSavegame* m_playerSave = nullptr;
    /// Set for a player's character.
    bool m_isPlayer = false;
    bool m_isInvisibleMan = false;
    bool m_isNPC = false;
    bool m_isFollower = false;
    bool m_isSummoned = false;
    bool m_isFaerie = false;
    bool m_isMonster = false;
    bool m_isMerchant = false;
    bool m_isCleaner = false;
    bool m_isDead = false;
    bool m_hasTalkQuestMarker = false;

private:
    std::map<std::int32_t, std::int32_t> m_intProperties;
    std::vector<AttackResult> m_attacksTaken;
    int m_characterRow = -1;
    CharAI m_ai;
    CharStateMachine m_stateMachine;
    ItemInventory m_inventory;
};
