#pragma once

#include <memory>

class Character;
class GameObject;

/// The AI event interface every AI script implements: the 49 reports a character's AI hands on,
/// plus the loading steps the AI drives. The Lua-backed scripts derive from it; until they
/// arrive the AI creates its scripts through CharAIScript::s_maker. Main thread only.
class CharAIScript
{
public:
    /// The built-in script kinds a name selects ("__monster__" and the others); EXTERNAL is a
    /// Lua file.
    enum class Kind
    {
        DEFAULT,
        PLAYER,
        PLAYER_TOUCH,
        MONSTER,
        FAERY,
        EXTERNAL,
    };

    /// Makes the script of kind for character (file names the Lua file of EXTERNAL, else
    /// null); null when the kind cannot be made. The caller owns the result.
    using Maker = std::unique_ptr<CharAIScript> (*)(Kind kind, const char* file);

    virtual ~CharAIScript() = default;

    // ---- Loading, in the AI's step order ----

    /// Binds the common functions into the script's state.
    virtual void BindFunction() = 0;
    virtual void SetCharacter(Character* character) = 0;
    /// Loads the compiled chunk name; false when it does not load.
    virtual bool Load(const char* name) = 0;
    /// Looks up the functions the loaded file defines.
    virtual void InitVCB() = 0;

    // ---- The 49 AI events ----

    virtual void OnInit() = 0;
    virtual void OnInitPost() = 0;
    virtual void OnInitFinal() = 0;
    virtual void OnTerminate() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnMsg(int code, const void* data) = 0;
    virtual void OnStateChanged(int previous, int current) = 0;
    virtual void OnDied(GameObject* killer) = 0;
    virtual void OnRevived(GameObject* reviver) = 0;
    virtual void OnFriendSpotted(Character* other) = 0;
    virtual void OnNeutralSpotted(Character* other) = 0;
    virtual void OnEnemySpotted(Character* other) = 0;
    virtual void OnAggro(Character* other) = 0;
    virtual void OnDeAggro(Character* other) = 0;
    virtual void OnTargetDied() = 0;
    virtual void OnTargetRevived() = 0;
    virtual void OnTargetOutOfSight() = 0;
    virtual void OnTargetInSight() = 0;
    virtual void OnTargetOutOfRange() = 0;
    virtual void OnTargetInRangedRange() = 0;
    virtual void OnTargetInCloseRange() = 0;
    virtual void OnTargetInMeleeRange() = 0;
    virtual void OnMasterDied() = 0;
    virtual void OnMasterRevived() = 0;
    virtual void OnMasterOutOfSight() = 0;
    virtual void OnMasterInSight() = 0;
    virtual void OnMasterOutOfRange() = 0;
    virtual void OnMasterInRangedRange() = 0;
    virtual void OnMasterInCloseRange() = 0;
    virtual void OnMasterInMeleeRange() = 0;
    virtual void OnTimer(void* timer) = 0;
    virtual void OnStunExpired() = 0;
    virtual void OnFearExpired() = 0;
    virtual void OnAttackDelayExpired() = 0;
    virtual void OnScriptTimer(unsigned long id) = 0;
    virtual void OnAnimEvent(const char* name) = 0;
    virtual void OnEndOfAnim() = 0;
    /// False cancels the interaction.
    virtual bool OnPreInteract() = 0;
    virtual void OnInteract() = 0;
    virtual bool OnPreAttack(int attack) = 0;
    virtual bool OnAttack(int attack, int step, bool offHand) = 0;
    virtual void OnProjectileHit(GameObject* hit) = 0;
    virtual void OnKill(Character* victim) = 0;
    virtual void OnCombatResults(Character* attacker, Character* victim, void* result) = 0;
    virtual void OnCombatResults(GameObject* object, void* result) = 0;
    virtual void OnCollisionBegin(GameObject* other, bool flag) = 0;
    virtual void OnCollisionPersist(GameObject* other, bool flag) = 0;
    virtual void OnCollisionEnd(GameObject* other, bool flag) = 0;
    virtual void OnCollisionResult(GameObject* other, bool flag) = 0;

    /// Makes the AI scripts; null until the script classes are installed (the AI then runs
    /// without a script, its built-in reactions only).
    inline static Maker s_maker = nullptr;
};
