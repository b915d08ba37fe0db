#pragma once

#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Modules/PathFinding/PFObject.h"
#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace ferrix::scene
{
class ISceneNode;
}
namespace sfc::script::lua
{
class Arguments;
class ReturnValues;
}  // namespace sfc::script::lua
namespace ObjectSearcher
{
class TargetList;
}
class AnchorBase;
class LuaScript;
class PhysicalObject;
class RoomZone;
class VisualObject;

/// Everything that stands somewhere in the world: position, rotation and scale, a relative and an
/// absolute bounding box, a spawn probability rolled once, room-zone membership (objects of
/// hidden rooms stop updating), an idle sound played near the local player, movement toward a
/// destination with smooth turning, and its sub-objects (visual, body and camera anchor) kept in
/// step every update. A yaw θ faces (sin θ, −cos θ, 0). Owned by the object manager; main thread
/// only.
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

    /// Squared ground distance (world units) within which a destination counts as reached.
    static constexpr float AT_DESTINATION_SQUARED = 6400.0f;

    /// The object is the reference of its own target list.
    explicit GameObject(GO_IDS type);
    /// Stops the idle sound at once; deletes the sub-objects.
    ~GameObject() override;

    // ---- Lifecycle ----

    /// Rolls the spawn probability, then fixes the scale, turns the rotation into radians,
    /// places the object, scales its box and looks up its idle sound.
    void InitPost() override;
    /// After every object had InitPost (nothing for a removed one): an always-visible object is
    /// shown, the agent enters the navigation world, and the visual takes its light set and
    /// gives the target node ("target_node").
    virtual void InitFinal();
    void Update() override;
    bool IsGameObject() const override { return true; }
    bool IsUpdatable() const override { return true; }
    /// Whether the object's model plays animations; a static object that does not has its
    /// node frozen in place when the visual binds to it.
    virtual bool IsAnimated() const { return false; }
    void Enabled() override;
    void Disabled() override;

    /// Rolls once: -2 when the object stays (always for a player), else the failing roll 0 to 98,
    /// after which the object is hidden and queued for the next deletion pass.
    int CheckSpawnProbability();
    int GetSpawnRoll() const { return m_spawnProbRolled; }
    /// The row of the object's design-data table (liftable objects, plates), or -1.
    virtual int GetDataId() const { return -1; }
    /// A spawn condition subclasses may replace.
    virtual bool MeetCondition() const { return true; }

    // ---- Placement ----

    /// Stores the position, moves the absolute box, the camera anchor (by the same offset), the
    /// body and, unless the visual places the object, the visual with it; with alsoDestination
    /// the destination becomes it too.
    void SetPosition(const Point3D<float>& position, bool alsoDestination);
    const Point3D<float>& GetPosition() const { return m_position; }
    /// Radians; the target yaw becomes its z.
    void SetRotation(const Point3D<float>& rotation);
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
    /// Multiplies dimensions by the scale, axis by axis, and makes the relative box span half of
    /// them on each side of the position.
    void ScaleToCentredBox(Point3D<float>& dimensions);
    bool IsPointSized() const { return m_pointSized; }
    /// The absolute boxes overlap (touching faces count); asserts "go".
    bool IsTouching(const GameObject* go) const;
    /// point lies in the absolute box grown by factor × 100 on every side.
    bool IsNearby(const Point3D<float>& point, float factor) const;
    /// How many players' characters overlap this object.
    int GetNumPlayerTouching() const;

    // ---- Movement ----

    void SetDestination(const Point3D<float>& point) { m_destination = point; }
    const Point3D<float>& GetDestination() const { return m_destination; }
    /// The path's goal (or the destination without a path) is within 80 units on the ground.
    bool IsAtDestination() const;
    /// Asks for a path to point unless the current path's goal is within 200 units of it;
    /// nothing for a static object. Without a path the object walks straight.
    void PathTo(const Point3D<float>& point);
    /// Drops the path, stops walking and puts the body to sleep where the object stands.
    void Stop();
    /// Turns toward point (or the object's target position; null does nothing) over the next
    /// updates.
    void LookAt(const Point3D<float>& point);
    void LookAt(const GameObject* object);
    /// Heading := (dx, dy, 0), normalised when longer than 1, valid when longer than 0.01; a
    /// valid heading with turn also sets the target yaw.
    void SetHeadingDirection(const Point3D<float>& direction, bool turn);
    const Point3D<float>& GetHeading() const { return m_heading; }
    bool IsHeadingValid() const { return m_headingValid; }
    bool IsMoving() const { return m_moving; }
    /// 1 when the last rotation step turned the yaw up, 0 when down.
    int GetTurnDirection() const { return m_turnDirection; }
    /// (sin yaw, −cos yaw, 0).
    void GetLookAtVec(Point3D<float>& lookAt) const;
    /// Where others aim: the target node's position while visible, else the position.
    Point3D<float> GetTargetPosition() const;
    /// The node whose position is the target position (null for none).
    void SetTargetNode(ferrix::scene::ISceneNode* node);
    void UpdateTargetPosition();
    void ForceUpdatePosition();
    /// Refreshes the agent's obstacle state and radius when it is registered.
    void UpdatePFObject();
    /// Once per update: follows the path, sets the heading toward the destination and stops
    /// on arrival.
    void UpdatePath();
    /// Once per update: turns the yaw toward the target yaw the short way.
    void UpdateRotation();

    // ---- Movement policy ----

    virtual bool IsUpdatingPath() const { return true; }
    virtual bool IsUpdatingPositionFromVisual() const { return false; }
    virtual bool IsUpdatingPositionFromPhysics() const { return true; }
    virtual bool IsUpdatingRotationFromVisual() const { return false; }
    virtual bool IsUpdatingRotationFromPhysics() const { return false; }
    virtual bool IsUpdatingVisualWithRotation() const { return true; }
    /// 0: validate every update; 1: after the body moved the object; 2: never (static objects).
    virtual int IsValidatingFloorPosition() const { return IsStatic() ? 2 : 0; }
    /// Even while its position is not validated, a step from a navigation floor onto none is
    /// taken back.
    virtual bool IsHeldOnFloors() const { return false; }
    virtual bool IsValidatingCameraLimits() const { return false; }
    virtual bool IsAvoidingObstacles() const { return false; }
    /// Physics units per second.
    virtual float GetSpeed() const { return 4.0f; }
    /// Times 4π radians per second (0.5 turns once a second); negative turns at once.
    virtual float GetRotationSpeed() const { return -1.0f; }
    virtual bool IsObstacle() const { return false; }
    virtual float GetObstacleRadius() const { return 0.0f; }
    virtual float GetObstacleStrength() const { return 0.0f; }

    // ---- Sub-objects ----

    /// Replaces (and deletes) the body; a new one is pinned when pin is set.
    void SetPhysicalObject(std::unique_ptr<PhysicalObject> physicalObject, bool pin);
    /// The body, or null; owned by this object.
    PhysicalObject* GetPhysicalObject() const { return m_physicalObject.get(); }
    /// Replaces (and deletes) the visual; its node records this object.
    void SetVisualObject(std::unique_ptr<VisualObject> visualObject);
    /// Loads the visual of file and node (see the .cpp); a visual that produces no node is
    /// discarded and the current one stays.
    void SetVisualObject(const char* file, const char* node, bool force);
    /// SetVisualObject with the "dae" and "xrefobject" properties, forced.
    void LoadVisualObject();
    /// The visual, or null; owned by this object.
    VisualObject* GetVisualObject() const { return m_visualObject.get(); }
    /// Plays the visual's clip name (case ignored), looping or once; false without a visual or
    /// such a clip.
    bool PlayVisualClip(const char* name, bool loop);
    void SetCameraAnchorObject(std::unique_ptr<AnchorBase> anchor);
    /// The anchor, or null; owned by this object.
    AnchorBase* GetCameraAnchorObject() const { return m_cameraAnchor.get(); }
    /// The anchor's position, or the object's without one.
    Point3D<float> GetCameraAnchorPosition() const;
    void EnableCollisions();
    void DisableCollisions();
    /// Once per update after UpdatePath and UpdateRotation: body, object and visual agree.
    void UpdateSubObjects();
    /// The object's own target list (this object is its reference).
    ObjectSearcher::TargetList& GetTargetList() { return *m_targetList; }
    /// Releases every named backup of the target list.
    void FlushTargetList();

    // ---- Lua ----

    const char* getUDTypeName() const override { return "GameObject"; }
    /// The object's functions: globals of its own script, or methods of its type's table.
    void createBindings(sfc::script::lua::Binder& binder) override;
    /// Replaces the object's own script by file name of folder (may be null), bound to this
    /// object; without a name, or when the file does not load, the object has no script.
    void LoadExternalScript(const char* name, const char* folder);
    /// The object's own script, or null; owned by the object.
    LuaScript* GetExternalScript() const { return m_externalScript.get(); }
    /// Calls function of the own script with argument (null: no argument); false only when the
    /// script answered a boolean false (true without a script or such a function).
    bool CallExternalScript(const char* function, GameObject* argument);
    /// Calls function of the own script with one text argument; nothing without a script.
    void CallExternalScriptText(const char* function, const char* text);
    /// The object behind a callback's user pointer (a UserData), or null.
    static GameObject* FromUser(void* user);

    /// The Lua functions (the binder's callback form; the user pointer is the object).
    using LuaArgs = sfc::script::lua::Arguments;
    using LuaResults = sfc::script::lua::ReturnValues;
    static void _Lock(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Unlock(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetID(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetName(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetSelf(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetObjectByName(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsDead(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsCharacter(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsPlayer(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsDoor(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetPosition(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsDecor(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetPosition(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetDistanceFrom(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetDistanceBetween(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsInRange(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsOverAHole(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsInWater(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsFlying(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _MarkAsFlying(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsSwimming(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _MarkAsSwimming(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _HasPath(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _PlayFX(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GrabFX(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _DropFX(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetFXEndPoint(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _PlaySound3D(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Summon(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _RegisterSummon(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SummonTriggerTrap(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SummonTimerTrap(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Rand(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _EnableCollisions(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _DealDamages(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetMaxPath(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _SetTargetListCharacterFilter(const LuaArgs& arguments, LuaResults& results,
                                              void* object);
    static void _SetTargetListObjectFilter(const LuaArgs& arguments, LuaResults& results,
                                           void* object);
    static void _SetTargetListSorting(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _TargetListSearch(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _TargetListSearchRect(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _TargetListResort(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _TargetListBackup(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _IsTargetListEmpty(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetTargetListSize(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetTargetListTop(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _PopTargetList(const LuaArgs& arguments, LuaResults& results, void* object);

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
    bool IsZoningEnabled() const { return m_zoningEnabled; }
    /// The room zone the object belongs to, or null (none, or removed); not owned.
    RoomZone* GetRoomZone() const;
    /// Set by the room zone that adopts the object; null for none.
    void SetRoomZone(const RoomZone* zone);
    bool IsInVisibleZone() const { return m_inVisibleZone; }
    void SetInVisibleZone(bool visible) { m_inVisibleZone = visible; }
    bool m_inNoRoomList = false;

    // ---- Sound and saved state ----

    /// Online, for an object with an outgoing record: marks it for sending when this device is
    /// the server or the object is not driven by another peer.
    void RequireOnlineUpdate();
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
    /// Takes the scene file that row visual of the Visuals table names as the model to load;
    /// leaves the model file as it is when the row names none.
    void UseVisualModel(std::int32_t visual);

    Point3D<float> m_scale;
    ferrix::core::aabbox3d<float> m_absoluteBox;
    ferrix::core::aabbox3d<float> m_relativeBox;
    bool m_skipCheckpoint = false;
    Point3D<float> m_position;
    Point3D<float> m_rotation;
    float m_targetYaw = 0.0f;
    int m_turnDirection = 0;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_targetNode;
    Point3D<float> m_targetPosition;
    Point3D<float> m_destination;
    bool m_moving = false;
    bool m_headingValid = false;
    Point3D<float> m_heading;
    /// Walking directions are corrected for the floors (characters).
    bool m_validateHeading = false;
    std::unique_ptr<VisualObject> m_visualObject;
    std::unique_ptr<PhysicalObject> m_physicalObject;
    std::unique_ptr<AnchorBase> m_cameraAnchor;
    std::unique_ptr<ObjectSearcher::TargetList> m_targetList;
    std::unique_ptr<LuaScript> m_externalScript;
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
