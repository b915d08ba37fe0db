#pragma once

#include "Game/Objects/GameObject.h"
#include "Utils/Point2D.h"

#include <cstdint>
#include <set>

namespace Structs
{
struct Projectile;
}
class ProjectileManager;

/// An arrow, bolt or spell missile in flight, launched only through ProjectileManager::Spawn. It
/// flies from its owner's aim point toward a target or along a direction at a speed that decays,
/// finds the objects its sensor body overlaps, lets the launcher's callbacks decide what a hit
/// means, plays its end effects and goes back to its pool. Everything comes from one row of
/// Arrays::ProjectileTable. Owned by the object manager, pointed to by the pool; main thread only.
class Projectile : public GameObject
{
public:
    /// What ended a flight: nothing to show, lifetime, speed or range ran out, the world stopped
    /// it (3 is shown like 2); any other value is shown like a hit on an object.
    enum ImpactType : int
    {
        IMPACT_NONE = 0,
        IMPACT_EXPIRE = 1,
        IMPACT_WORLD = 2,
    };
    /// A launcher's callback. From the hit callback: 0 (or any other value) the hit is taken, 1
    /// it is ignored, 2 the projectile passes through after the end callback and the impact
    /// effects, 3 it expires and the hit is taken. From the end callback: 0 the projectile ends, 1
    /// the flight goes on, any other value asks again next update.
    using Callback = int (*)(Projectile*, void*);
    /// Distance of the point a flight without a target heads for, world units.
    static constexpr float AHEAD_DISTANCE = 1000.0f;

    explicit Projectile(GO_IDS type = GO_PROJECTILE);

    /// Launches toward target (may be null: along the owner's facing, or toward the owner's
    /// "projectile_node" with aim). An id outside the table or a null owner is refused (asserted,
    /// false).
    virtual bool SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                         Callback onEnd, void* userData, bool aim);
    /// Launches along the owner's facing turned by angle degrees, even with a target.
    virtual bool SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                         Callback onEnd, void* userData, float angle);
    /// Whether other is hit at point (a position of the projectile); called by the body.
    virtual bool OnCollision(GameObject* other, const Point2D<float>& point);
    /// One update of flight: pending impact, steering, movement, decay, expiry and world test.
    void Update() override;

    /// Records the owning pool; null is refused (asserted).
    void SetManager(ProjectileManager* manager);
    /// Makes the flight home on target (not owned; null for none); a target removed from the
    /// level is dropped at the next update.
    void SetTarget(GameObject* target);
    /// Whether the projectile flies: launched and not yet back in its pool.
    bool IsInFlight() const { return IsUpdating() && !m_finished; }
    /// Lua SetProjectileTarget (a global of skill scripts, never a method): the projectile of
    /// the checked id of argument 1 homes on the object of argument 2. An id of no projectile in
    /// flight, or no live object, changes nothing; no result.
    static void _SetProjectileTarget(const LuaArgs& arguments, LuaResults& results, void* object);
    /// Ends the flight with the effects of type at the projectile's aim point.
    void OnExpire(int type);
    /// The impact effect and sound of a hit on hit at point; null is refused (asserted).
    void HandleImpactFX(GameObject* hit, const Point2D<float>& point);

    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return false;
    }
    bool IsZonable() const override { return false; }
    int IsValidatingFloorPosition() const override { return 2; }
    bool IsDead() const override { return m_finished; }
    float GetSpeed() const override { return m_speed; }

    int GetProjectileId() const { return m_projectileId; }
    /// The row's magic flag, for the launcher's callbacks.
    bool GetRowFlag() const { return m_rowFlag; }
    GameObject* GetOwner() const { return m_owner; }
    /// The target, or null (none, or removed from the level).
    GameObject* GetTarget() const
    {
        return m_target != nullptr ? static_cast<GameObject*>(m_targetHandle) : nullptr;
    }
    /// The object of the latest hit, null after an expiry or once that object was removed.
    GameObject* GetHitObject() const { return m_hitObject; }
    const Point2D<float>& GetHitPoint() const { return m_hitPoint; }
    const Point3D<float>& GetStartPosition() const { return m_startPosition; }
    int GetLifetime() const { return m_lifetime; }
    bool IsImpactPending() const { return m_impactPending; }
    ProjectileManager* GetManager() const { return m_manager; }

protected:
    /// The row, or null while the id is outside the table.
    const Structs::Projectile* Row() const;
    /// The shared launch checks: the id lies in the table and the owner exists (asserted).
    bool CheckLaunch(int projectileId, const GameObject* owner) const;
    /// The owner's aim point, or the absolute position of its "projectile_node" when it has one
    /// (also remembered as the launch node).
    Point3D<float> LaunchPoint(const GameObject* owner);
    /// Resets the flight state for a launch of row projectileId toward target.
    void BeginFlight(int projectileId, GameObject* target, Callback onEnd, void* userData);
    /// The visual of the row's model, or none.
    void LoadVisual(const Structs::Projectile& row);
    /// Range, speed, speed loss and lifetime from the row.
    void ReadFlight(const Structs::Projectile& row);
    /// Lets the body report the objects it overlaps.
    void FindHits();
    /// Speed and lifetime decay, then the expiry and world tests; true when the flight ended.
    bool DecayAndTest();
    /// Plays effect and sound at position (each -1 for none).
    static void PlayEffects(int effect, int sound, const Point3D<float>& position);

    int m_projectileId = -1;
    ProjectileManager* m_manager = nullptr;
    bool m_rowFlag = false;
    /// The launcher: a launcher removed from the level is answered as null.
    ObjectHandle m_owner;
    GameObject* m_target = nullptr;
    /// The target's handle: a target removed from the level counts as dead.
    ObjectHandle m_targetHandle;
    Point3D<float> m_startPosition;
    Point3D<float> m_lastPosition;
    float m_startHeight = 0.0f;
    ferrix::scene::ISceneNode* m_launchNode = nullptr;
    float m_maxRangeSquared = -1.0f;
    float m_speed = 0.0f;
    float m_speedLoss = 0.0f;
    int m_lifetime = 0;
    Callback m_onHit = nullptr;
    Callback m_onEnd = nullptr;
    void* m_userData = nullptr;
    Point2D<float> m_hitPoint;
    /// By handle: the hit is read again in the next update, when the object may be gone.
    ObjectHandle m_hitObject;
    bool m_finished = false;
    bool m_impactPending = false;
    /// Objects already passed through during this flight: each is hit once.
    std::set<const GameObject*> m_passedThrough;
};
