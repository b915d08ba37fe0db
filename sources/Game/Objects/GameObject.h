#pragma once

#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Modules/PathFinding/PFObject.h"
#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"

#include <cstdint>
#include <string>

class RoomZone;

/// Everything that stands somewhere in the world: position, rotation and scale, a relative and an
/// absolute bounding box, a spawn probability rolled once, room-zone membership (objects of
/// hidden rooms stop updating) and an idle sound played near the local player. Owned by the
/// object manager; main thread only.
class GameObject : public ObjectBase
{
public:
    /// The spawn roll before it is made, and once the object survived it.
    static constexpr int SPAWN_NOT_ROLLED = -1;
    static constexpr int SPAWN_KEPT = -2;
    /// Distance in world units within which the idle sound plays.
    static constexpr float IDLE_SOUND_RANGE = 2500.0f;
    /// Fade of a stopping idle sound, in milliseconds.
    static constexpr int IDLE_SOUND_FADE_MS = 1000;

    explicit GameObject(GO_IDS type);
    /// Stops the idle sound at once.
    ~GameObject() override;

    // ---- Lifecycle ----

    /// Rolls the spawn probability, then fixes the scale, turns the rotation into radians,
    /// places the object, scales its box and looks up its idle sound.
    void InitPost() override;
    /// After every object had InitPost: an always-visible object is shown.
    virtual void InitFinal();
    void Update() override;
    bool IsGameObject() const override { return true; }
    bool IsUpdatable() const override { return true; }
    void Enabled() override;
    void Disabled() override;

    /// Rolls once: -2 when the object stays (always for a player), else the failing roll 0 to 98,
    /// after which the object is hidden and queued for the next deletion pass.
    int CheckSpawnProbability();
    int GetSpawnRoll() const { return m_spawnProbRolled; }
    /// A spawn condition subclasses may replace.
    virtual bool MeetCondition() const { return true; }

    // ---- Placement ----

    /// Stores the position and moves the absolute box with it. The physics and visual update
    /// flag is for the movement code that follows it.
    void SetPosition(const Point3D<float>& position, bool updatePhysicsAndVisual);
    const Point3D<float>& GetPosition() const { return m_position; }
    /// Radians from InitPost on (degrees in the level file).
    const Point3D<float>& GetRotation() const { return m_rotation; }
    float GetTargetYaw() const { return m_targetYaw; }
    void SetScale(const Point3D<float>& scale) { m_scale = scale; }
    const Point3D<float>& GetScale() const { return m_scale; }
    /// Sets the extent around the position; a box narrower than 10 on x or y is widened by 5
    /// on both sides of that axis. A box of zero x and y extent marks the object point sized.
    virtual void SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool unused);
    const ferrix::core::aabbox3d<float>& GetRelativeAABB() const { return m_relativeBox; }
    const ferrix::core::aabbox3d<float>& GetAbsoluteAABB() const { return m_absoluteBox; }
    void UpdateAbsoluteAABB();
    bool IsPointSized() const { return m_pointSized; }
    /// The absolute boxes overlap (touching faces count); asserts "go".
    bool IsTouching(const GameObject* go) const;
    /// point lies in the absolute box grown by factor × 100 on every side.
    bool IsNearby(const Point3D<float>& point, float factor) const;
    /// How many players' characters overlap this object.
    int GetNumPlayerTouching() const;

    // ---- Interaction ----

    virtual bool IsInteractive(GameObject* partner) const;
    virtual int GetInteractionType(GameObject* partner) const;
    bool IsInteractiveEx(GameObject* partner) const;
    /// Half the smaller of the relative box's x and y extents.
    virtual float GetInteractionRadius() const;
    virtual void Interact(GameObject* partner);
    /// Delivers partner's Interact at this object's next Update.
    void QueueInteraction(const GameObject* partner);

    // ---- Rooms ----

    /// Not zonable objects keep updating when their room is hidden.
    virtual bool IsZonable() const { return !m_alwaysVisible; }
    void ZoneEntered();
    void ZoneExited();
    /// Leaves the room zone for the manager's no-room list: updates everywhere.
    void DisableZoning();
    void EnableZoning();
    /// The room zone the object belongs to, or null (none, or removed); not owned.
    RoomZone* GetRoomZone() const;
    /// Set by the room zone that adopts the object; null for none.
    void SetRoomZone(const RoomZone* zone);
    bool IsInVisibleZone() const { return m_inVisibleZone; }
    void SetInVisibleZone(bool visible) { m_inVisibleZone = visible; }
    bool m_inNoRoomList = false;

    // ---- Sound and saved state ----

    /// Plays the looping idle sound while the local player is within 2500 units.
    void UpdateIdleSound();
    bool IsIdleSoundPlaying() const { return m_idleSoundPlaying; }
    int GetIdleSound() const { return m_idleSound; }
    /// The base's two bytes, then the spawn roll as a 32-bit integer.
    void Serialize(IStreamBase* stream) override;
    /// The stored roll must equal the object's own (check "spawnProbRolled ==
    /// m_spawnProbRolled"); it is not stored.
    void Deserialize(IStreamBase* stream) override;

    /// Set when the object's geometry joins a batched mesh: kept until the manager's flush.
    bool m_batched = false;
    PFObject m_pfObject;

protected:
    void DeclareProperties() override;
    /// setUpdating with "in visible zone" for a zonable object with zoning on, else with true.
    void ApplyZoningRule();

    Point3D<float> m_scale;
    ferrix::core::aabbox3d<float> m_absoluteBox;
    ferrix::core::aabbox3d<float> m_relativeBox;
    bool m_skipCheckpoint = false;
    Point3D<float> m_position;
    Point3D<float> m_rotation;
    float m_targetYaw = 0.0f;
    Point3D<float> m_previousPosition;
    Point3D<float> m_previousRotation;
    int m_spawnProbRolled = SPAWN_NOT_ROLLED;
    int m_spawnProb = 100;
    std::string m_lightSet;
    std::string m_modelFile;
    std::string m_xrefObject;
    std::string m_xrefMax;
    ObjectHandle m_pendingInteractor;
    bool m_alwaysVisible = false;
    bool m_zoningEnabled = true;
    bool m_inVisibleZone = false;
    ObjectHandle m_roomZone;
    bool m_pointSized = false;
    std::string m_idleSoundName;
    std::int16_t m_idleSound = -1;
    bool m_idleSoundPlaying = false;
    bool m_idleSoundMuted = false;
};
