#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Controllers/v2Controllable.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Objects/Characters/Animator/CharAnimator.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"
#include "Game/Objects/Characters/Timers/CharTimers.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Utils/Point2D.h"
#include "Utils/TimerUtil.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PlayerSavegame;
class Quest;
class QuestSavegame;

namespace Structs
{
class AIProps;
class AnimatedFX;
class Faery;
class FaeryList;
class Skill;
class SkillList;
class CharAnim;
class CharSounds;
class CharEffect;
}  // namespace Structs

/// Every being of the game: the players, the fairy, followers, summons, villagers, merchants and
/// monsters. One level object made of a controllable side, an inventory, timers, an AI, an
/// animator, a state machine and a property sheet, updated each frame in that fixed order. Its
/// kind and its design rows come from its final property sheet. Owned by the object manager;
/// main thread only.
class Character : public GameObject,
                  public v2Controllable,
                  public ItemInventory,
                  public CharTimers,
                  public CharAI,
                  public CharAnimator,
                  public CharStateMachine,
                  public CharProperties
{
public:
    /// Fallback rows of the design tables for rows out of range.
    static constexpr std::int32_t DEFAULT_AI_ROW = 8;
    static constexpr std::int32_t DEFAULT_FACTION_ROW = 10;
    static constexpr std::int32_t DEFAULT_ANIM_ROW = 17;
    static constexpr std::int32_t DEFAULT_SOUNDS_ROW = 2;
    static constexpr std::int32_t DEFAULT_EFFECTS_ROW = 0;
    /// On-demand monster AI scripts kept loaded at once.
    static constexpr std::size_t CONCURRENT_AI_LIMIT = 9;
    /// Damage types with an immunity timer: no element and the five elements.
    static constexpr std::size_t DAMAGE_TYPE_COUNT = 6;
    /// The character event that ends a buff.
    static constexpr int EVENT_BUFF_EXPIRED = 54;

    explicit Character(GO_IDS type = GO_CHARACTER);
    /// Cleans the character (effects, immunity timers, its concurrent-AI entry).
    ~Character() override;

    // ---- Identity and kinds ----

    const char* getUDTypeName() const override { return "Character"; }
    bool IsCharacter() const override { return true; }
    /// AI type 1, or type 0 with a name beginning "PlayerCharacter".
    bool IsPlayer() const override;
    bool IsFollower() const { return AIType() == AI_FOLLOWER; }
    bool IsFaerie() const { return AIType() == AI_FAERY; }
    bool IsMonster() const { return AIType() == AI_MONSTER; }
    bool IsSummoned() const { return AIType() == AI_SUMMONED; }
    bool IsMerchant() const { return AIType() == AI_MERCHANT; }
    bool IsCleaner() const { return AIType() == AI_CLEANER; }
    /// Villagers, merchants and cleaners.
    bool IsNPC() const;
    bool IsInvisibleMan() const { return AIType() == AI_INVISIBLE_MAN; }
    bool IsMiniBoss() const { return (AIFlags() & AI_FLAG_MINI_BOSS) != 0; }
    bool IsBoss() const { return (AIFlags() & AI_FLAG_BOSS) != 0; }
    bool IsCharSitting() const { return (AIFlags() & AI_FLAG_SITTING) != 0; }
    bool IsDead() const override { return m_isDead; }
    /// The state "ai_state" presets: "Limbus" 0, "PreSpawn" 17, anything else 3.
    int GetPreSetAIState() const;

    // ---- Design rows ----

    /// The AI row (property 1), DEFAULT_AI_ROW when out of range.
    std::int32_t GetCharAIId() const;
    /// That row's record, or null without design data; owned by the table.
    const Structs::AIProps* GetCharAI() const;
    std::int32_t GetCharAIFactionId() const;
    std::int32_t GetCharAnimTableId() const;
    const Structs::CharAnim* GetCharAnimTable() const;
    /// The scene file of the model row (property 3) in the character models dictionary, or
    /// null when the row lies outside it; a faery with a master shows its master's fairy, a
    /// remote player on a device without the programmable pipeline its class's reduced model.
    /// Owned by the table.
    const char* GetCharModelName() const;
    /// The reduced model row of a player class row (75 to 77), -1 for any other row.
    static std::int32_t ReducedModelRow(std::int32_t classRow);
    /// (animation row × 256) or'ed with the skill-list row.
    std::int32_t GetCharUniqueAnimSetId() const;
    /// Whether the attack template of the animation row is a combo (type 1).
    bool HasComboAttack() const;
    const Structs::CharSounds* GetCharSounds() const;
    /// The effect rows of the effects record; -1 without design data.
    std::int32_t GetFXBlood() const;
    std::int32_t GetFXBloodDeath() const;
    std::int32_t GetFXFootprint() const;
    /// Whether the character's effect row lets its steps play the floor's footstep effects.
    bool TriggersFloorFX() const;
    /// The absolute position of the visual's "Bip01_L_Foot" / "Bip01_R_Foot" node; the target
    /// position without a visual or such a node.
    Point3D<float> GetLeftFootPosition() const;
    Point3D<float> GetRightFootPosition() const;
    /// The loot row (property 9), unchecked.
    std::int32_t GetLoot() const { return PROPS_Get(9); }
    /// The AI record's attack delay in milliseconds (0 without design data).
    std::int32_t GetAttackDelay() const;
    /// 0 for a spawned character, else the respawn time in milliseconds.
    std::int32_t GetRespawnDelay() const;
    /// The localised class name of the final sheet's class-name text; "" without texts. Owned
    /// by the string manager.
    const char* GetClassName() const;

    // ---- Placement and loot ----

    /// Keeps point as the initial position, on the floor beneath it when the navigation world
    /// has one there (answering true); does not move the character.
    bool SetInitialPosition(const Point3D<float>& point);
    /// Drops the character's loot row around it as item drops, for receiver (not owned; may be
    /// null) when it is a player.
    void DropLoot(GameObject* receiver);

    // ---- Lifecycle ----

    /// Once, after the spawn roll: resolves the row, builds the sheet, loads the model the row
    /// names (the level's "dae" only when it names none) with the game-object part; a player
    /// also gets its save sections, starting equipment and skill bar. Then it is placed, gets its
    /// body and full health and mana.
    void InitPost() override;
    /// Once: the game-object part, a fairy or follower beside local player 0, the light set,
    /// the preset state (pre-spawn for "Limbus" and "PreSpawn", idle otherwise); a local player
    /// is recomputed and saved.
    void InitFinal() override;
    /// InitPost then InitFinal.
    void InitAll();
    /// The frame of the character: the update guard, the AI script cap, then controller,
    /// immunity timers, timers, AI, state machine, animator and game-object part.
    void Update() override;
    /// Whether Update runs this frame.
    virtual bool CanUpdate();
    /// False for a spawned character or without a respawn time; else true.
    bool CanRespawn() const;
    /// Transition guards of the state machine, each given (event, data, current state, next
    /// state by reference) and answering whether the transition may happen.
    /// Unless the attack delay runs.
    bool CSM_Attack(int event, void* data, int currentState, int& nextState);
    bool CSM_Injured(int event, void* data, int currentState, int& nextState);
    /// Attack: the AI's mark that the attack is at its first or last step; skill: its
    /// interruptible flag; knock-back: unless uninterruptible; elsewhere true.
    bool CSM_Interrupted(int event, void* data, int currentState, int& nextState);
    /// Attack: the AI's last step; otherwise false.
    bool CSM_StoppedAttacking(int event, void* data, int currentState, int& nextState);
    /// The skill's stoppable flag.
    bool CSM_StopSkill(int event, void* data, int currentState, int& nextState);
    /// True; after picking an object up (interaction 4) the next state is lifting idle.
    bool CSM_AfterInteraction(int event, void* data, int currentState, int& nextState);
    /// From limbus CanRespawn, from pre-spawn "auto_spawn", from any other state true.
    bool CSM_Spawn(int event, void* data, int currentState, int& nextState);
    /// False while picking up or putting down (interactions 4 and 5).
    bool CSM_CanStopInteraction(int event, void* data, int currentState, int& nextState);
    /// The weapon stance added to the stance-dependent animation rows: for a player 3 with a
    /// staff, 4 with a bow, 2 dual-wielding, 1 with a two-hander, else 0; always 0 for others.
    std::int32_t GetAnimStance() const;
    /// The animation template of the skill in slot; -1 for a slot outside the skill list.
    std::int32_t GetCharSkillAnimation(std::uint32_t slot) const;
    /// Event 54 ends a buff; every other event goes to the AI.
    virtual void RaiseEvent(int id, void* data);
    /// Forgets the AI's and the character's objects that are gone or marked for deletion.
    void UpdateAIPointers();
    /// Releases the immunity timers and the concurrent-AI entry; for the object manager and the
    /// destructor.
    void Clean();
    /// The immunity countdown against damageType, created on first request; null for a type
    /// out of range. Owned by the character.
    TimerUtil* GetImmunityTimer(int damageType);

    // ---- AI script cap ----

    /// The on-demand monster scripts by the real time their loading finished, oldest first. A
    /// multimap: two loads in the same millisecond both stay counted.
    using ConcurrentAIMap = std::multimap<std::uint32_t, ObjectHandle>;
    /// Removes the character's entry (entry, or its own when given end) and unloads its script.
    void UnLoadScriptProcess(ConcurrentAIMap::iterator entry, bool flag);
    /// The same for the character's own entry.
    void UnLoadScriptProcess(bool flag) { UnLoadScriptProcess(s_concurrentAI.end(), flag); }
    static void ClearConcurrentAI() { s_concurrentAI.clear(); }
    static const ConcurrentAIMap& GetConcurrentAI() { return s_concurrentAI; }

    // ---- Preload cache ----

    /// Keeps the larger value per character row; rows outside the table are ignored.
    static void AddCharOIDToCache(int row, unsigned long value);
    /// The value stored for row, 0 when not cached.
    static unsigned long HasCharOIDInCache(int row);
    static void ClearCharOIDCache() { s_cachedCharOIDs.clear(); }

    // ---- Movement and presentation ----

    bool IsUpdatingPath() const override;
    bool IsUpdatingPositionFromVisual() const override;
    bool IsUpdatingPositionFromPhysics() const override;
    bool IsUpdatingRotationFromVisual() const override;
    bool IsUpdatingRotationFromPhysics() const override;
    bool IsUpdatingVisualWithRotation() const override;
    /// Never while the state lets the floor position go (a thrown or dead character).
    int IsValidatingFloorPosition() const override;
    /// Whenever the character moves itself (not an online copy that the network places).
    bool IsHeldOnFloors() const override { return !IsRemotelyUpdated(); }
    bool IsValidatingCameraLimits() const override { return IsPlayer(); }
    bool IsAvoidingObstacles() const override { return SM_IsMoving(); }
    float GetRotationSpeed() const override;
    bool IsAnimated() const override { return true; }
    bool IsObstacle() const override { return true; }
    float GetObstacleRadius() const override { return OBSTACLE_RADIUS; }
    float GetObstacleStrength() const override { return OBSTACLE_STRENGTH; }
    float GetInteractionRadius() const override { return AI_GetMeleeRadius(); }
    /// False for players and faeries, else the object's condition.
    bool IsZonable() const override;
    /// Unless alreadyScaled, scales box by the final Collision_Scale (percent) first.
    void SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool alreadyScaled) override;
    /// The base sheet's FX_Scale (percent) on every axis as a factor, and its raw value.
    Point3D<float> GetFXScale() const;
    std::int32_t GetFXScaleValue() const { return _GetProperty(GetBaseSheet(), PROP_FX_SCALE); }
    /// The AI's target; not owned.
    GameObject* GetFocusObject() const { return AI_GetTarget(); }

    /// Creates the character's body by its kind (the first matching of invisible man, static,
    /// non-player, player, follower or summoned, faerie, monster) and attaches it pinned; no body
    /// for any other character or without a physics world.
    void InitPhysicalObject();
    /// Gives the character the camera anchor that leads ahead of it while it walks.
    void InitCam();
    // ---- Damage, death, revival and interaction (Character_Damage.cpp) ----

    /// Takes damage (24.8 fixed point) from attacker (not owned, may be null); kills through
    /// the controller at 0 health. Nothing for the dead.
    void HitFor(unsigned long damage, GameObject* attacker);
    /// The death: loot, kill counts, experience and quest events (silent: loot only). Nothing
    /// for the dead.
    void Kill(GameObject* killer, bool silent);
    /// Alive again with full health and mana (reviver not used); newBody builds a new body.
    void Revive(GameObject* reviver, bool newBody);
    /// A dead non-monster for its friends; else alive, enabled, not a faery or summon, in an
    /// interactive state and marked interactable by its AI.
    bool IsInteractive(GameObject* partner) const override;
    /// 8 (attack) for an enemy that is not a player, -1 for a summon or the dead, 8 for a
    /// monster, else 3.
    int GetInteractionType(GameObject* partner) const override;
    /// Talks to or trades with interactor (not owned).
    void Interact(GameObject* interactor) override;
    /// A merchant fills its wares when it has none and the HUD opens its shop for customer's
    /// player; a cleaner has the HUD open its menu. Other characters do nothing.
    void OpenTradeMenu(const Character& customer);
    /// Carries a talk-to-NPC quest marker.
    bool HasTalkQuestMarker() const { return m_hasTalkQuestMarker; }

    // ---- Combat ----

    /// The outcome of one attack: ten 32-bit words, also the payload of "CMsgAttackResult".
    struct AttackResult
    {
        /// 24.8 fixed point; -1 until a damage step sets it.
        std::int32_t damage = -1;
        std::int32_t dotElement = -1;
        /// Milliseconds, 24.8 fixed point; at most 0 means none.
        std::int32_t dotDuration = -1;
        std::int32_t dotDamage = -1;
        std::int32_t leechHP = 0;
        std::int32_t leechMP = 0;
        /// Outcome bits (RESULT_…), then the more-results bits (MORE_SLOW), two padding bytes.
        std::uint8_t results = 0;
        std::uint8_t moreResults = 0;
        std::uint8_t padding[2] = {};
        /// The request bits (ATTACK_…).
        std::uint32_t attackFlags = 0;
        std::int32_t weaponType = -1;
        std::int32_t element = -1;

        bool Has(std::uint8_t bit) const { return (results & bit) != 0; }
    };
    static_assert(sizeof(AttackResult) == 40, "ten words on the wire");
    static constexpr std::uint8_t RESULT_MISS = 0x01;
    static constexpr std::uint8_t RESULT_DODGE = 0x02;
    static constexpr std::uint8_t RESULT_BLOCK = 0x04;
    static constexpr std::uint8_t RESULT_CRITICAL = 0x08;
    static constexpr std::uint8_t RESULT_HURT = 0x10;
    static constexpr std::uint8_t RESULT_FEAR = 0x20;
    static constexpr std::uint8_t RESULT_STUN = 0x40;
    static constexpr std::uint8_t RESULT_PUSH = 0x80;
    static constexpr std::uint8_t MORE_SLOW = 0x01;

    // ---- Combat resolution (Character_Combat.cpp, Character_ApplyResult.cpp) ----

    /// A weapon blow of attacker's hand (melee or ranged form) on defender.
    static void F_MeleeAttack(AttackResult& result, Character* attacker, Character* defender,
                              bool offHand, bool ranged);
    static void F_SpellAttack(AttackResult& result, Character* attacker, Character* defender,
                              std::int32_t element, std::uint32_t extraFlags);
    static void F_SkillAttack(AttackResult& result, Character* attacker, Character* defender,
                              std::uint32_t flags, std::int32_t element);
    /// One tick of damage over time (24.8) of element.
    static void F_DotAttack(AttackResult& result, Character* attacker, Character* defender,
                            std::int32_t damage, std::int32_t element);
    /// The hit of a trap or object with a row of Arrays::GameObjectDamager; a row outside the
    /// table deals no damage.
    static void F_GOAttack(AttackResult& result, GameObject* object, Character* defender,
                           std::int32_t damagerRow, std::int32_t hurtPower);
    /// The roll sequence from Random::s_seed.
    static void _F_CalculateResult(AttackResult& result, Character* attacker, Character* defender,
                                   std::uint32_t attackFlags, std::int32_t weaponType,
                                   std::int32_t element, std::int32_t fixedValue);
    /// Applies result to defender: network, aggro, damage, effects, text, sound, reactions.
    /// fromNetwork: the result came from the attacker's owner.
    static void F_ApplyResult(AttackResult& result, Character* attacker, Character* defender,
                              bool fromNetwork);
    static void F_ApplyResult(AttackResult& result, GameObject* attacker, Character* defender,
                              bool fromNetwork);
    /// Applies a received "CMsgAttackResult" from member sender, once checked: the level
    /// matches, the attacker exists and is driven by sender, the defender exists and the
    /// words are in range. False, nothing applied, otherwise.
    [[nodiscard]] static bool ApplyNetworkResult(const void* message, int sender);
    /// Applies every waiting "CMsgAttackResult" (each once); the running level, once a frame.
    static void ProcessAttackResults();
    /// A gold reward's amount floating over the character.
    void F_ApplyScrollingCombatTextGold(std::int32_t amount) const;
    /// An experience amount (whole points) floating over the character in style and colour.
    void F_ApplyScrollingCombatTextXP(std::int32_t amount, const char* style,
                                      std::uint32_t argb) const;
    /// Floats the waiting quest rewards over the character unless a cut scene runs; the
    /// experience over a local player only.
    void ShowPendingRewards();
    // ---- Replication (Character_NetStruct.cpp) ----

    class NetStructCharacter;
    /// Fills the outgoing record from the character (only real changes are marked); full also
    /// sends the state and the enabled and visible flags. Values are kept within their wire
    /// ranges.
    void PopulateOutgoingNetStruct(bool full) override;
    /// Applies the incoming record: position, heading, health and mana (a revival or a death),
    /// the state (full records only move it beyond health) and, when full, the flags. A
    /// scripted character ignores it.
    void InterpretIncomingNetStruct(bool full) override;
    /// The two records; owned by the character.
    NetStructCharacter& GetNetOut() const { return *m_netOut; }
    NetStructCharacter& GetNetIn() const { return *m_netIn; }
    /// Set until the first incoming record was applied.
    bool m_firstNetUpdatePending = true;

    /// Whether the character can shoot: by a ranged attack of its own (its range projectile
    /// property set), else by the ranged weapon in its main hand.
    bool CanRangeAttack() const override;
    /// The same with the range (world units) and the projectile row the character shoots.
    bool CanRangeAttack(int& min, int& max, int& projectile) const override;

    // ---- Control commands (Character_CTRL.cpp) ----

    /// False while fear or a stun is pending; the HUD asks before it turns touches into
    /// commands.
    bool CTRLIsAllowed() const;
    void Ctrl_Click(const Point3D<float>& point, bool flag) override;
    void Ctrl_RotateBy(float angleRad) override;
    void Ctrl_LookAt(const Point3D<float>& point) override;
    void Ctrl_LookAt(GameObject* object) override;
    /// Only onto the navigation world; a point it cannot place the character on is ignored.
    void Ctrl_WarpTo(const Point3D<float>& point) override;
    void Ctrl_HeadTowards(const Point3D<float>& direction) override;
    void Ctrl_HeadTowards(GameObject* object) override;
    void Ctrl_HeadTo(const Point3D<float>& point) override;
    void Ctrl_HeadTo(GameObject* object) override;
    void Ctrl_MoveTo(const Point3D<float>& point) override;
    void Ctrl_MoveTo(GameObject* object) override;
    void Ctrl_Stop() override;
    void Ctrl_Attack(GameObject* target) override;
    void Ctrl_BeginSkill(unsigned long skill) override;
    void Ctrl_EndSkill(unsigned long skill) override;
    void Ctrl_BeginCast(bool replayed) override;
    void Ctrl_EndCast(bool replayed) override;
    void Ctrl_UsePotion() override;
    void Ctrl_UseOOI(GameObject* object) override;
    void Ctrl_DropObject() override;
    void Ctrl_Kill(GameObject* killer, bool flag) override;
    void Ctrl_OpenIGM() override;
    /// The object the character stands by and may use, or null; not owned.
    GameObject* GetObjectOfInterest() const;
    ObjectHandle m_objectOfInterest;

    // ---- Markers (Character_Markers.cpp) ----

    /// Milliseconds between two searches for the object of interest, and their reach.
    static constexpr std::int16_t OOI_SCAN_PERIOD_MS = 500;
    static constexpr float OOI_RANGE = 200.0f;
    /// Interaction markers, one per interaction type.
    static constexpr int INTERACTION_MARKERS = 9;
    /// A player's frame step: forgets an object of interest it can no longer use and, every
    /// OOI_SCAN_PERIOD_MS, searches the objects of the active rooms (and of no room) it can use
    /// within OOI_RANGE of its target position, the characters first, each group nearest first.
    void UpdateObjectOfInterest();
    /// A player's markers, made hidden once the effects are loaded: the nine interaction
    /// markers, a local player's move-target marker and the multiplayer glow.
    void MakePlayerMarkers();
    /// A local player's frame step: the marker of the interaction type under the object it
    /// aims at (its last target, else its object of interest); hidden for scripted characters,
    /// others' characters and without such an object.
    void UpdateInteractionMarker();
    /// Gives every marker and effect of the character back to the effect manager.
    void DropMarkers();
    /// Kinds of the state effect, by strength.
    static constexpr int STATE_FX_NONE = 0;
    static constexpr int STATE_FX_SLOWED = 1;
    static constexpr int STATE_FX_FEARED = 3;
    static constexpr int STATE_FX_STUNNED = 4;
    /// The state effect is looked at once in this many application frames.
    static constexpr std::uint32_t STATE_FX_PERIOD_FRAMES = 8;
    /// The state effect's next kind after shown: a stun first; the end of a stun or of a fear
    /// passes through no effect before a weaker one shows.
    static int NextStateFxKind(int shown, bool stunned, bool feared, bool slowed);
    /// Every 8th frame: the effect of the strongest harmful state the living character is in,
    /// attached to it and looping (none where the design settings give none).
    void UpdateStateFX();
    /// An enabled merchant wears the merchant marker, except while a quest sends the player to
    /// talk to it.
    void UpdateMerchantMarker();
    void DisableSelfFX();
    void DisableStateFX();
    /// The self effect (the merchant marker) and the state effect with its kind; owned by the
    /// effect manager until dropped.
    AnimatedFX* m_selfFx = nullptr;
    AnimatedFX* m_stateFx = nullptr;
    int m_stateFxKind = STATE_FX_NONE;
    /// The interaction markers (owned by the effect manager until dropped; null when not made).
    AnimatedFX* m_targetMarkers[INTERACTION_MARKERS] = {};
    /// The visible interaction marker, -1 for none.
    int m_currentMarker = -1;
    /// The object of interest's interaction type for this character, -1 without one.
    std::int8_t m_ooiType = -1;
    /// Milliseconds until the next search.
    std::int16_t m_ooiTimer = 0;
    /// The object of interest was a preferred candidate; whether the last search changed it.
    bool m_ooiPriority = false;
    bool m_ooiChanged = false;
    /// Ground aiming of a skill or spell: on, its two points and its index (0xFFFF: none).
    bool m_spotTargeting = false;
    Point3D<float> m_spotTarget[2];
    std::uint16_t m_spotTargetIndex = 0xFFFF;

    // ---- A player's own markers (Character_PlayerMarkers.cpp) ----

    /// A local player's move-target marker hides while something is aimed at, while the
    /// controller is blocked, while the character has no heading and with the virtual pad. The
    /// HUD's touch places and shows it.
    void UpdateMoveMarker(bool aiming);
    /// The move-target marker (owned by the effect manager), null when none was made.
    AnimatedFX* GetMoveMarker() const { return m_moveMarker; }
    /// The glow that tells the players apart: the row after "multiplayer_player01_glow" by the
    /// player's index (0 to 3, none above), attached, hidden and looping. Once.
    void AddMultiplayerHighlight();
    /// Gives the glow back to the effect manager.
    void RemoveMultiplayerHighlight();
    /// The glow shows while the game is online or more than one local player plays.
    void UpdateMultiplayerHighlight();
    /// A player's frame step: the spot-target effect while a skill is aimed at a point; a point
    /// the navigation world refuses goes back to the last one it took.
    void UpdateSpotTarget();
    AnimatedFX* m_moveMarker = nullptr;
    AnimatedFX* m_mpHighlight = nullptr;
    AnimatedFX* m_spotFx = nullptr;

    /// Brings a spawner's character of row characterRow into play at position: both stages,
    /// shown, in its spawn state.
    void InitSpawned(int characterRow, const Point3D<float>& position);
    /// The row of the character table it was made of, -1 for none.
    int GetCharacterRow() const { return m_charPropsId; }

    CharAI& GetAI() { return *this; }
    const CharAI& GetAI() const { return *this; }
    CharStateMachine& GetStateMachine() { return *this; }
    CharAnimator& GetAnimator() { return *this; }
    const CharStateMachine& GetStateMachine() const { return *this; }
    /// The items the character carries.
    ItemInventory& GetInventory() { return *this; }

    // ---- Initialisation and creation ----

    /// The character-table row, resolved on the first call: a player's from its save (the
    /// "KnightPlayerBase" row when the save holds none, stored back), else one entry of
    /// "char_template" drawn from Random::s_seed, else "charpropsname"; -1 when none resolves.
    std::int16_t SafeGetCharPropsId();
    /// The row of "char_template" in Arrays::Charater_Templates, -1 for none.
    std::int16_t SafeGetCharPropsTemplateId();
    /// A player driven by this device (not remotely updated).
    bool IsLocalPlayer() const;
    bool AwardsTrophies() const override { return IsLocalPlayer(); }
    /// Queues the footprint, blood and death-blood effect sets of the effects row for loading.
    void RegisterCharacterFXTable();
    /// Full health and mana.
    void _InitHpMp();
    /// Loads the sounds of the sounds row: hurt, die, impact on flesh, impact on metal.
    void _InitSounds();
    /// A local player with an empty inventory and no gold takes the loot of its loot row and
    /// wears what it can; anything else keeps what it holds.
    void _InitEquipment();

    // ---- Equipment (Character_Equipment.cpp) ----

    /// The inventory's placement, then the gear properties, the skin and the health and mana
    /// limits; no requirement test. False, nothing changed, as the inventory answers.
    bool EquipItemAuto(int index) override;
    /// The inventory operations of the same names, each followed by the gear properties, the
    /// requirement check, the skin and the health and mana limits. The inventory's own
    /// operations stay plain: its placement rules and the save loader run them mid-change.
    void INV_EquipItemToSlot(int index, int slot);
    void INV_UnEquipItemFromSlot(int slot);
    void INV_UnEquipItemAuto(int index);
    /// Wears the best unworn item the slot takes and the character may use (the highest
    /// value); false when there is none. Then the same follow-up as above.
    bool EquipSlotAuto(int slot);
    /// Empties every slot, fills them from the last down, and fills what is still empty
    /// except the two hands once more.
    void EquipAllSlotsAuto();
    /// Unequips what the character no longer meets the level or stat requirements of, until
    /// nothing changes; then the gear, the skin and the limits. Only where the character is
    /// driven (offline, or not remotely updated).
    void INV_CheckItemsRequirements();
    /// Shows slots 0 to 8 on the model: body modules by the worn items' model names (the
    /// category's placeholder for a name it lacks, its naked module for an empty slot) and the
    /// weapons in the hands. Nothing without a visual object.
    void INV_UpdateSkin();
    /// The gold item gives when transmuted: about a tenth of its price raised by the
    /// transmutation efficiency, at least 1 (0 for a null item). Unless query, the item (one
    /// piece of a stack) goes, the gold arrives and the count of transmutations grows; the
    /// 300th of a local player unlocks "gear_transmute".
    std::int64_t INV_TransmuteItem(ItemInstance* item, bool query);
    std::int64_t INV_TransmuteItem(int index, bool query);
    /// Whether the character meets item's level and stat requirements.
    bool MeetsRequirements(const ItemInstance& item) const;

    // ---- Level save (Character_LevelSave.cpp) ----

    /// The character's record in the level save, little-endian field by field: the game
    /// object's part, the state, the two property sheets (not for a player), position,
    /// rotation, the dead flag, the checkpoint and revive positions.
    void Serialize(IStreamBase* stream) override;
    /// Reads a record Serialize wrote and restores the character from it. A record shorter
    /// than its fields, or with a damaged sheet header, is refused whole with one log line.
    void Deserialize(IStreamBase* stream) override;
    /// A save without skill slots gets skill 0 in slot 0, learnt when it has no level.
    void _InitSkillsSlots();
    /// Creates the character's own player save and binds it.
    void InitializePlayerSavegame();
    /// A "Character" named name made a player (a name beginning "PlayerCharacter") with its save
    /// in slot (-1 with noSlot), both stages run, idle unless keepState. Null when the object
    /// manager makes none; owned by the object manager. The two numbers are not used.
    static Character* CreatePlayer(unsigned long slot, unsigned long, unsigned long,
                                   const char* name, bool noSlot, bool keepState);
    /// A non-player of template (isTemplate) or row name rowOrTemplate, named objectName or,
    /// for null, "NPC_%04u" with the next number from 1; both stages run, idle. Null when the
    /// object manager makes none; owned by the object manager.
    static Character* CreateNPC(const char* rowOrTemplate, const char* objectName, bool isTemplate,
                                bool assignNetworkId);
    /// The same for character-table row charPropsRow; null for a row outside the table.
    static Character* CreateNPC(int charPropsRow, const char* objectName, bool assignNetworkId);

    // ---- Stats, experience and levels ----

    /// Players sharing one kill's experience at most.
    static constexpr std::int32_t MAX_PLAYERS = 4;
    /// Property 19 as an integer.
    std::int32_t GetLevel() const;
    /// 50, or 80 and 100 once difficulty 1 and 2 are unlocked.
    std::int32_t GetMaxLevel() const;
    /// One unspent stat point into strength, dexterity, endurance or energy; false without one.
    bool IncStatStr();
    bool IncStatDex();
    bool IncStatEnd();
    bool IncStatNrg();
    /// Gives the amounts spent on the four stats back as points; false, nothing changed, for an
    /// amount below 0 or above what was spent.
    bool ResetStatsChange(std::int32_t str, std::int32_t dex, std::int32_t end, std::int32_t nrg);
    /// Gives every point spent on the four stats back.
    void ResetStats();
    /// Players only: adds amount (24.8, not below 0) to property id; false when refused.
    bool ModifyCharProps(std::int32_t id, std::int32_t amount);
    /// Health and mana down to their maximums.
    void ValidateHPMP();
    /// Current over maximum; 0 for a maximum of 0.
    float GetHPPercent() const;
    float GetMPPercent() const;
    float GetEffectiveThreatPerDamage() const;
    /// Adds amount (24.8) up to the maximum; a negative amount refills.
    void RegenHP(std::int32_t amount);
    void RegenMP(std::int32_t amount);
    /// One regeneration tick, with the combat rates when inCombat.
    void RegenTick(bool inCombat);
    /// Whether mana covers amount (24.8); true for a remotely updated character.
    bool HasMana(std::int32_t amount) const;
    /// Spends amount of mana; false, nothing spent, when it is short or amount is negative.
    bool UseMana(std::int32_t amount);
    /// Grants amount (24.8, with the experience bonus) to a local, running player below the
    /// maximum level in the plain game type, levelling it up when it reaches property 34;
    /// false when refused (also for a negative amount).
    bool _GiveXP(std::int32_t amount, bool countStat);
    /// One level up, with carry points (fewer than the new requirement) kept as experience.
    void LevelUp(std::int32_t carry);
    /// Shares the experience of killed (not null) between up to MAX_PLAYERS players near killer
    /// (null: near killed). The combat kill calls it.
    static void DistributeXP(GameObject* killer, Character* killed);
    /// The highest difficulty the player's save has unlocked, 0 without a save.
    std::int32_t SG_GetGameDifficultyUnlocked() const;

    // ---- Skills and fairies ----

    /// The skill-list row (property 28), 3 when out of range.
    std::int32_t GetCharSkillListId() const;
    /// The skill list, or null without design data; owned by the table.
    const Structs::SkillList* GetCharSkillList() const;
    /// The skill record of skillId, null for an id outside the list; owned by the table.
    const Structs::Skill* GetCharSkill(std::int32_t skillId) const;
    /// The index in the list of skill-table row skillRow, or -1.
    std::int32_t GetSkillIDFromOID(std::int32_t skillRow) const;
    /// 10, or 15 and 20 once difficulty 1 and 2 are unlocked.
    std::int32_t GetMaxSkillLevel() const;
    bool CanIncrementSkill(std::int32_t skillId) const;
    bool IsSkillEquippable(std::int32_t skillId) const;
    /// Buys one level of skillId with a skill point (only checks with dryRun); false, nothing
    /// changed, without a save, a point, the character level, or past the maximum.
    bool IncSkill(std::int32_t skillId, bool dryRun);
    /// Refunds every skill level but skill 0's first, empties the slots but skill 0's, reloads
    /// the AI script and saves; false without a save.
    bool ResetSkills();
    /// Ends sneaking, as any blow, bump or busy state does: a player loses its sneaking buff
    /// (when it holds one instance) and is targetable again; a character with a sneak strength
    /// switches off its first sneaking skill.
    void CancelSneaking();
    /// The fairy-list row (property 29), row 0 when out of range; owned by the table.
    const Structs::FaeryList* GetCharFaeryList() const;
    /// The fairy of type 0 to 4, null out of range or for a list that breaks the type order.
    const Structs::Faery* GetCharFaery(std::int32_t type) const;
    /// Each false, nothing changed, for a fairy the save does not own at this difficulty.
    bool IncFaeryLevel(std::int32_t faery);
    bool SetFaeryState(std::int32_t faery, std::int32_t state);
    bool ChangeFaery(std::int32_t faery);
    /// State 1 and one more level for every fairy owned.
    void IncAllFaeriesLevel();
    /// The current fairy at difficulty (-1 the current one), 0 without a save.
    std::uint32_t SG_GetCurrentFaerieId(std::int32_t difficulty) const;

    // ---- Savegame (Character_SGProxy.cpp): forwarded to the player's save; without one an
    // operation does nothing and a getter answers its neutral value. A difficulty of -1 is the
    // difficulty being played. ----

    void SG_Load(std::int32_t flags);
    void SG_LoadCheckpoint(std::int32_t flags);
    /// Saves the character's player savegame (queued, a block per frame).
    void SG_Save();
    /// Writes the character's checkpoint save.
    void SG_SaveCheckpoint();
    void SG_Update(bool force);
    void SG_SetSaveDate();
    void SG_SetFaerieState(std::int32_t id, std::int32_t state, std::int32_t difficulty);
    void SG_SetFaerieLevel(std::int32_t id, std::int32_t level, std::int32_t difficulty);
    bool SG_IsFaerieUnlocked(std::int32_t id, std::int32_t difficulty) const;
    std::int32_t SG_GetFaerieLevel(std::int32_t id, std::int32_t difficulty) const;
    std::int32_t SG_GetFaerieCount(std::int32_t difficulty) const;
    void SG_SetCurrentFaerie(std::uint32_t id, std::int32_t difficulty);
    void SG_SetLevelState(std::int32_t row, std::int32_t state, std::int32_t difficulty);
    void SG_SetMapLocState(std::int32_t row, std::int32_t state, std::int32_t difficulty);
    std::int32_t SG_GetLevelState(std::int32_t row, std::int32_t difficulty) const;
    std::int32_t SG_GetMapLocState(std::int32_t row, std::int32_t difficulty) const;
    bool SG_IsMapLocLocked(std::int32_t row, std::int32_t difficulty) const;
    /// Unlocks (or locks) the fast-travel destination name in the player's save.
    void SG_SetFastTravelIdUnlocked(const std::string& name, bool unlocked,
                                    std::int32_t difficulty);
    bool SG_GetFastTravelIdUnlocked(std::int32_t row, std::int32_t difficulty) const;
    void SG_UnlockAllFastTravels();
    void SG_ReloadSkills();
    void SG_TellSlots(void (*callback)(std::int32_t, std::uint32_t, void*), void* context) const;
    void SG_SetSkillInSlot(std::int32_t slot, std::int32_t index);
    void SG_SetSkillLevel(std::int32_t index, std::int32_t level);
    std::int32_t SG_GetSkillInSlot(std::int32_t slot) const;
    std::int32_t SG_GetSkillSlot(std::int32_t index) const;
    std::int32_t SG_GetSkillLevel(std::int32_t index) const;
    std::int32_t SG_GetSkillId(std::int32_t index) const;
    bool SG_HasSkillSlots() const;
    std::int32_t SG_GetSlot() const;
    void SG_SetSlot(std::uint32_t slot);
    void SG_Block(bool block);
    bool SG_IsBlocked() const;
    void SG_SetUseSpawnPoint(bool use);
    /// The player name kept in the save; null without a save.
    const char* SG_GetPlayerName() const;
    void SG_SetPlayerName(const char* name);
    std::int32_t SG_GetPlayerClass() const;
    void SG_SetPlayerClass(std::int32_t row);
    std::int32_t SG_GetPlayerLevel() const;
    void SG_SetPlayerLevel(std::int32_t level);
    /// The difficulty being played, 0 to 2; -1 without a save.
    std::int32_t SG_GetGameDifficulty() const;
    /// Plays difficulty when it is unlocked; otherwise nothing.
    void SG_SetGameDifficulty(std::int32_t difficulty);
    /// Raises the unlocked difficulty, never lowers it.
    void SG_SetGameDifficultyUnlocked(std::int32_t difficulty);
    void SG_SetLevelId(std::int32_t id, std::int32_t difficulty);
    void SG_SetLevelEntryPoint(std::int32_t entryPoint, std::int32_t difficulty);
    std::int32_t SG_GetCurrentQuest(std::int32_t difficulty) const;
    std::int32_t SG_GetNumQuests(std::int32_t difficulty) const;
    /// Unlocks "quest_allcomplete" once every quest of the player's current difficulty is
    /// closed (none counts as all); a quest's closing calls it for a local player.
    void CheckForAllQuestsTrophy();
    /// The quest synchronisation runs again.
    void SG_RedoQuestSync();
    /// The host sends its quest synchronisation again at the next update.
    void SG_NeedToResendQuestSyncMsg();

    // ---- Quests (Character_SGQuests.cpp) ----

    /// The quest record in use (online or single play); null without a player save. Owned by
    /// the save.
    QuestSavegame* SG_GetQuests() const;
    /// The quest of row at difficulty (-1 the current one), whose quests are compiled first;
    /// null without a save or for a row outside the quest table.
    Quest* SG_GetQuestByID(std::int32_t row, std::int32_t difficulty);
    void SG_SetCurrentQuest(std::int32_t row, std::int32_t difficulty);
    void SG_SetCurrentPrimaryQuest(std::int32_t row, std::int32_t difficulty);
    /// The act of the story reached; it only grows.
    void SG_SetCurrentAct(std::int32_t act, std::int32_t difficulty);
    /// The last quest rewards waiting to float over the character once no cut scene runs: gold,
    /// and experience in 24.8; -1 when none waits.
    std::int32_t m_pendingGoldText = -1;
    std::int32_t m_pendingExpText = -1;

    /// Property ids the application reads: the score waiting for the online leaderboard and the
    /// score for Game Center.
    static constexpr std::int32_t PROP_ONLINE_SCORE = 24;
    static constexpr std::int32_t PROP_GAME_CENTER_SCORE = 23;
    /// The replication kind of characters.
    static constexpr std::uint8_t NET_KIND = 1;

    // ---- Lua (Character_LuaCallbacks.cpp, Character_LuaProperties.cpp) ----

    /// The game object's functions, then the character's: globals of the AI script's state, or
    /// methods of the "Character" table.
    void createBindings(sfc::script::lua::Binder& binder) override;
    /// The character behind a callback's user pointer, or null.
    static Character* FromLuaUser(void* user);
    /// The callbacks (the binder's form; the user pointer is the character). Bad arguments give
    /// no result and change nothing.
    static void _RotateBy(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _LookAt(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Stop(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HeadTo(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _MoveTo(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _WarpTo(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _WarpBehind(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Flee(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Attack(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _DoSkill(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _BeginSkill(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _EndSkill(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Kill(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasAggro(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _AddAggro(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ClearAggro(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ClearTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetIsTargetable(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _LookAtTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _TargetInMeleeRange(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasMaster(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsMasterHostPlayer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetMaster(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetMaster(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ClearMaster(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetSkillIDFromOID(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetCurrentSkillInfo(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _EnableSpotTargeting(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetSpotTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _StopSkill(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RegisterAnim(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _PlayAnim(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetState(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetStateTime(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetScareState(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetStunState(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetKnockBackState(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _AllowRotation(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _AllowSkillBreak(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetCharAIFlags(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetCurrentSpellInfo(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetCurrentEquippedFaeryId(const LuaArgs& arguments, LuaResults& results,
                                           void* object);
    static void _GetCurrentEquippedFaeryLevel(const LuaArgs& arguments, LuaResults& results,
                                              void* object);
    static void _GetEquippedFaeryElement(const LuaArgs& arguments, LuaResults& results,
                                         void* object);
    static void _SkillCombatRoll(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SpellCombatRoll(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _StartTimer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _PauseTimer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ResumeTimer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _StopTimer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetCharID(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _DBG_DumpProps(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetLevel(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetProp(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetProp(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ApplyPropClass(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _ClearProps(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _CreateBuff(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RemoveBuff(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetPropHP(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetPropBonusAttackRating(const LuaArgs& arguments, LuaResults& results,
                                          void* object);
    static void _GetPropBonusCritRating(const LuaArgs& arguments, LuaResults& results,
                                        void* object);
    static void _GetPropBonusDamage(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasMana(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _UseMana(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RegenHP(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RegenMP(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RemoveDots(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasShield(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasBow(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _CanAttackInMelee(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _CanAttackFromRange(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetHitCount(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsConnected(const LuaArgs& arguments, LuaResults& results, void* object);
    /// The skill contract's functions (Character_LuaSkills.cpp).
    static void _SpawnSkillProjectile(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetSkillCooldownTimerId(const LuaArgs& arguments, LuaResults& results,
                                         void* object);
    static void _SetSpellCooldownTimerId(const LuaArgs& arguments, LuaResults& results,
                                         void* object);
    /// The rotating slot of scripted animations (reserved animation-template rows).
    inline static std::int32_t s_animSlot = 0;
    /// Scripted animation slots: each owns a reserved animation-template row of two steps and
    /// one of one step, shared by every character.
    static constexpr std::int32_t SCRIPTED_ANIM_SLOTS = 5;
    /// Makes slot (0 to SCRIPTED_ANIM_SLOTS - 1) play clip anim, then clip next; answers the
    /// template row to enter the animation state with, or -1 (nothing written) for a slot out
    /// of range or reserved rows missing or malformed in the design data.
    static std::int32_t SetScriptedAnimSlot(std::int32_t slot, std::int32_t anim,
                                            std::int32_t next);

    // ---- Fields ----

    bool m_initPostDone = false;
    bool m_initFinalDone = false;
    /// The row of "char_template" in the templates, -1 for none.
    std::int16_t m_charTemplateId = -1;
    /// Final properties 210 and 211 (raw) taken at InitPost.
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    /// The last experience granted (24.8, after the bonus), and the points counted for the
    /// player statistics.
    std::int32_t m_lastXPGain = 0;
    std::int32_t m_xpStatistic = 0;
    /// The developer console's god mode: no damage taken and spells cost no mana.
    bool m_godMode = false;
    /// Level properties "char_template" and "charpropsname".
    std::string m_charTemplate;
    std::string m_charPropsName;
    /// The character's row of Arrays::CharacterTable, -1 for none.
    std::int16_t m_charPropsId = -1;
    /// Level properties "ai_state", "ai_state_visible", "starting_waypoint", "char_group",
    /// "char_group_role", "auto_spawn", "spawn_delay" (ms) and "spawn_view_radius".
    std::string m_aiState;
    bool m_aiStateVisible = true;
    std::string m_startingWaypoint;
    std::string m_charGroup;
    std::string m_charGroupRole;
    bool m_autoSpawn = true;
    Point2D<int> m_spawnDelay;
    float m_spawnViewRadius = 0.0f;
    bool m_isDead = false;
    /// The killer given to the last Kill.
    ObjectHandle m_lastKiller;
    Point3D<float> m_initialPosition;
    Point3D<float> m_initialRotation;
    /// Where the last checkpoint was taken.
    Point3D<float> m_checkpointPosition;
    /// Set by the level-script command that hands the character to a script.
    bool m_isScripted = false;
    /// The inventory indices of the items the level script took out of the main hand and the
    /// off hand (-1: the hand was empty), for putting them back.
    std::array<std::int32_t, 2> m_handItemIndices{-1, -1};
    /// Created by a spawner: never respawns.
    bool m_isSpawned = false;
    /// Created during play, by a script's Summon or a peer's spawn message.
    bool m_summoned = false;
    /// Online, a character created during play took over its own updates at its first frame.
    bool m_netFirstUpdateSent = false;
    /// Milliseconds during which no dodge, block or injure reaction starts.
    float m_reactionCooldown = -1.0f;
    std::int32_t m_saveCount = 0;
    std::int32_t m_checkpointSaveCount = 0;
    /// The player's save, null for a character that is not a player's; not owned (it is
    /// m_ownedSavegame once InitializePlayerSavegame ran).
    PlayerSavegame* m_playerSavegame = nullptr;
    std::unique_ptr<PlayerSavegame> m_ownedSavegame;
    /// For a player character: the room member and internal id of its player; -1 otherwise.
    std::int32_t m_playerMemberId = -1;
    std::int32_t m_playerInternalId = -1;
    bool m_hasTalkQuestMarker = false;
    /// Hits landed in a row on the same target.
    std::uint16_t m_consecutiveHits = 0;
    /// Set on the defender by a push: the knock-back variant bit.
    std::uint32_t m_knockBackVariant = 0;
    bool m_lowHPAlarmArmed = true;
    /// Where a player comes back after a death: the entry until a checkpoint is taken, then
    /// where the hero stood at the last checkpoint (a checkpoint zone's, or the position given).
    Point3D<float> m_revivePosition;

protected:
    void DeclareProperties() override;

private:
    /// AI record types and flags.
    static constexpr std::int32_t AI_UNDECIDED = 0;
    static constexpr std::int32_t AI_PLAYER = 1;
    static constexpr std::int32_t AI_FOLLOWER = 2;
    static constexpr std::int32_t AI_FAERY = 3;
    static constexpr std::int32_t AI_MONSTER = 4;
    static constexpr std::int32_t AI_SUMMONED = 5;
    static constexpr std::int32_t AI_VILLAGER = 6;
    static constexpr std::int32_t AI_MERCHANT = 7;
    static constexpr std::int32_t AI_CLEANER = 8;
    static constexpr std::int32_t AI_INVISIBLE_MAN = 9;
    static constexpr std::uint32_t AI_FLAG_MINI_BOSS = 2;
    static constexpr std::uint32_t AI_FLAG_BOSS = 4;
    static constexpr std::uint32_t AI_FLAG_SITTING = 8;
    static constexpr float OBSTACLE_RADIUS = 50.0f;
    static constexpr std::int32_t PROP_COLLISION_SCALE = 16;
    static constexpr std::int32_t PROP_FX_SCALE = 17;
    static constexpr float OBSTACLE_STRENGTH = 20.0f;

    /// Makes what a tap picked the AI's target and has the AI seek it: walk into reach, then
    /// fight it or use it.
    void SeekPickedTarget(GameObject* picked);

    /// A looping effect of row (null when the row or the effects give none), attached to owner
    /// or, without one, placed at the origin; shown or hidden.
    static AnimatedFX* TakeLoopingFX(std::int32_t row, const GameObject* owner, bool visible);
    /// Gives effect back to the effect manager and forgets it.
    static void DropFX(AnimatedFX*& effect);
    /// Online frame step of a character that is neither a player nor a merchant: one created
    /// during play drives itself from its first frame; one that thinks and has no peer driving
    /// it stops waiting for records.
    void TakeOverOnline();
    /// The absolute position of the visual's node of name; the target position without it.
    Point3D<float> FootPosition(const char* node) const;
    /// The AI record's type and flags; -1 and 0 without design data.
    std::int32_t AIType() const;
    std::uint32_t AIFlags() const;
    /// Step 2 of Update: evicts the oldest on-demand script at the cap, then loads this one's.
    void LoadNInitScript();
    /// Takes the oldest on-demand monster out of play for its script slot: its script is
    /// unloaded and it waits in limbus, without the loot, experience and quest events a kill
    /// would give.
    static void ParkOldestConcurrentAI();

    /// A record of a dead character for a living one: dead at once when full, else through
    /// the controller's kill; the record's state is then left alone.
    void DieFromRecord(bool full);
    /// The incoming record's state id: limbus, pre-spawn or idle (or dead when marked so).
    void ApplyRecordState();
    /// After a change of equipment: gear, requirements, skin, limits.
    void AfterEquipmentChange();
    /// A restored dead flag: a character dead now but saved alive comes back, one alive now
    /// but saved dead loses its health.
    void RestoreLife(bool savedDead);
    /// A stored state id (of a level save or a network record): the limbus states put the
    /// character in the limbus, respawning there when respawns; the spawn states in pre-spawn;
    /// any other in idle, or, when it is dead, dead (and in the limbus when deadToLimbus).
    void RestoreState(std::int32_t state, bool respawns, bool deadToLimbus);

    /// The player-only steps of InitPost for row.
    void InitPostPlayer(std::int16_t row);
    /// Moves a stat point into stat 0 to 3.
    bool IncStat(std::int32_t stat);
    /// Rebuilds the base, validates health and mana and saves after stat points came back.
    void AfterStatReset();
    /// Regeneration of id up to maxId.
    void Regen(std::int32_t id, std::int32_t maxId, std::int32_t amount);
    /// Whether faery indexes a fairy owned at the current difficulty.
    bool IsOwnedFaery(std::int32_t faery) const;

    /// The number of the last unnamed character CreateNPC made; never reset.
    inline static std::uint32_t s_npcCounter = 0;
    static ConcurrentAIMap s_concurrentAI;
    static std::map<int, unsigned long> s_cachedCharOIDs;

    std::array<std::unique_ptr<TimerUtil>, DAMAGE_TYPE_COUNT> m_immunityTimers;
    std::unique_ptr<NetStructCharacter> m_netOut;
    std::unique_ptr<NetStructCharacter> m_netIn;
};
