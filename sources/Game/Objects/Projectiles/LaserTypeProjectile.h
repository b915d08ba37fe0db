#pragma once

#include "Game/Objects/Projectiles/Projectile.h"

/// A beam: a projectile whose visual is stretched between the launcher's aim point
/// ("_bone_origin") and its flying head ("_bone_target"). Rows that do not end at the first hit
/// keep it going, and while something is in contact the end callback runs again once per re-hit
/// interval (TimeBetweenHit), so a sweeping beam hurts repeatedly. Comes from the laser pool;
/// main thread only.
class LaserTypeProjectile : public Projectile
{
public:
    LaserTypeProjectile() : Projectile(GO_LASER_PROJECTILE) {}

    /// As the projectile's, with the launcher kept apart (the projectile's owner stays null; the
    /// beam still never hits its launcher), the hit callback unused, the body kept across
    /// launches and the visual detached from the object.
    bool SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                 Callback onEnd, void* userData, bool aim) override;
    /// Not supported for beams (asserted): launches as the other form without aim.
    bool SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                 Callback onEnd, void* userData, float angle) override;
    /// Takes the hit (the touched object becomes the target) with the impact effect only.
    bool OnCollision(GameObject* other, const Point2D<float>& point) override;
    void Update() override;

    GameObject* GetLaserOwner() const { return m_laserOwner; }
    int GetRehitTimer() const { return m_rehitTimer; }

private:
    ferrix::scene::ISceneNode* m_originBone = nullptr;
    ferrix::scene::ISceneNode* m_targetBone = nullptr;
    /// The launcher; answered as null once removed from the level.
    ObjectHandle m_laserOwner;
    int m_rehitTimer = -1;
};
