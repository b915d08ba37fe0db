#pragma once

#include "Game/Objects/Characters/AI/CharAIScript.h"
#include "Utils/Point3D.h"

#include <cstdint>

class v2Controller;

/// The default built-in AI script and the base of the monster, fairy and player scripts: it
/// attacks an enemy target in reach, walks to or away from its target, interacts with a friendly
/// one, strikes on the attack's hit event and stops a character that keeps pushing into another
/// character or a door. It acts only through the character's controller and AI. Owned by the
/// character's AI; main thread only.
class AISDefault : public CharAIScript
{
public:
    /// Stuck time after which the character stops, and the AI pause that follows, ms.
    static constexpr std::int32_t STUCK_LIMIT_MS = 200;
    static constexpr unsigned long STUCK_PAUSE_MS = 1000;

    /// The built-in script of kind (every kind but the three named ones is the default
    /// script); the caller owns it. file is not used by built-in scripts.
    static std::unique_ptr<CharAIScript> MakeBuiltIn(Kind kind, const char* file);

    /// Callback flags: the optional Lua functions the loaded file defines.
    static constexpr std::uint32_t CB_TARGET_HIT = 0x800;
    static constexpr std::uint32_t CB_TARGET_MISSED = 0x1000;

    explicit AISDefault(bool deferBindings = true) : CharAIScript(deferBindings) {}

    /// Sets the flags of "OnTargetHit" and "OnTargetMissed" when the file defines them.
    void InitVCB() override;
    std::uint32_t GetCallbackFlags() const { return m_callbackFlags; }

    void OnInit() override {}
    void OnInitPost() override {}
    void OnInitFinal() override {}
    void OnTerminate() override {}
    void OnUpdate() override;
    void OnMsg(int, const void*) override {}
    void OnStateChanged(int, int) override {}
    void OnDied(GameObject*) override {}
    void OnRevived(GameObject*) override {}
    void OnFriendSpotted(Character*) override {}
    void OnNeutralSpotted(Character*) override {}
    void OnEnemySpotted(Character*) override {}
    void OnAggro(Character*) override {}
    void OnDeAggro(Character*) override {}
    void OnTargetDied() override {}
    void OnTargetRevived() override {}
    void OnTargetOutOfSight() override {}
    void OnTargetInSight() override {}
    void OnTargetOutOfRange() override;
    void OnTargetInRangedRange() override;
    void OnTargetInCloseRange() override;
    void OnTargetInMeleeRange() override;
    void OnMasterDied() override {}
    void OnMasterRevived() override {}
    void OnMasterOutOfSight() override {}
    void OnMasterInSight() override {}
    void OnMasterOutOfRange() override {}
    void OnMasterInRangedRange() override {}
    void OnMasterInCloseRange() override {}
    void OnMasterInMeleeRange() override {}
    void OnTimer(void*) override {}
    void OnStunExpired() override {}
    void OnFearExpired() override {}
    void OnAttackDelayExpired() override {}
    /// Lua "OnTimer" (id); an id a Lua number cannot hold is refused.
    void OnScriptTimer(unsigned long id) override;
    /// Lua "OnAnimEvent" (name, milliseconds past the event's key); "step_left" and
    /// "step_right" leave a footprint, and the floor's footstep effect and sound, at that foot.
    void OnAnimEvent(const char* name) override;
    void OnEndOfAnim() override {}
    bool OnPreInteract() override { return true; }
    void OnInteract() override;
    bool OnPreAttack(int) override { return true; }
    bool OnAttack(int attack, int step, bool offHand) override;
    void OnProjectileHit(GameObject*) override {}
    void OnKill(Character*) override {}
    /// Lua "OnTargetMissed" (attacker, victim) for a miss or dodge, else "OnTargetHit", each
    /// only when the file defines it.
    void OnCombatResults(Character* attacker, Character* victim, void* result) override;
    void OnCombatResults(GameObject*, void*) override {}
    void OnCollisionBegin(GameObject* other, bool first) override;
    void OnCollisionPersist(GameObject* other, bool first) override;
    void OnCollisionEnd(GameObject* other, bool first) override;
    void OnCollisionResult(GameObject*, bool) override {}

    std::int32_t GetStuckTimeMs() const { return m_stuckTimeMs; }
    /// Contacts that began and did not end yet, over all characters.
    inline static std::int32_t s_collisionCount = 0;

protected:
    /// The character's controller, or null; owned by the character.
    v2Controller* Controller() const;
    /// No target, no last target and no target seeking.
    void DropTarget();
    /// Without a path.
    bool HasNoPath() const;
    /// Walks to point when idle, attacking or without a path; drops a target it cannot reach.
    void WalkOrDrop(const Point3D<float>& point);
    /// The walk to the target while target seeking holds.
    void Approach();
    /// A step at foot: the character's footprint, then its floor's footstep effect and sound.
    void Step(const Point3D<float>& foot) const;

    std::uint32_t m_callbackFlags = 0;
    std::int32_t m_stuckTimeMs = 0;
    std::uint32_t m_stuckFrame = 0;
};
