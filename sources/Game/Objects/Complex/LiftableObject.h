#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"

#include <string>

namespace ferrix::scene
{
class ITimelineController;
}

/// An object a character picks up, carries in its hand and puts down again (crate, bomb,
/// statue). Lying, it is a pinned obstacle whose position comes from its body; carried, its
/// model hangs under the carrier's hand node with its collisions off and its position follows
/// the model; after a drop it cannot be lifted until its "drop" clip ends. Its design data is a
/// row of Arrays::LiftableObjects. Main thread only.
class LiftableObject : public GameObject
{
public:
    /// Interaction types it answers.
    static constexpr int INTERACTION_LIFT = 4;
    static constexpr int INTERACTION_DROP = 5;

    LiftableObject() : GameObject(GO_LIFTABLE_OBJECT) {}

    /// The row of "data_desc" and its visual file, then the looping "idle" clip.
    void InitPost() override;
    /// The local player's scale, and the pinned body.
    void InitFinal() override;
    /// Pins a dropped body again, and follows the model.
    void Update() override;
    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }
    bool IsUpdatingPositionFromVisual() const override { return IsCarried(); }
    bool IsUpdatingPositionFromPhysics() const override { return !IsCarried(); }
    bool IsObstacle() const override { return true; }
    float GetObstacleRadius() const override { return 150.0f; }
    float GetObstacleStrength() const override { return 10.0f; }
    int GetDataId() const override { return m_dataId; }
    /// Lying, not marked for deletion and not playing its drop clip.
    bool IsInteractive(GameObject* partner) const override;
    /// Lift while lying, drop for the carrier, -1 for anyone else.
    int GetInteractionType(GameObject* partner) const override;
    /// Characters drive lifting through PickUp, Drop and Release.
    void Interact(GameObject* partner) override { (void)partner; }
    bool IsZonable() const override { return MeetCondition(); }

    /// Hangs the model under the carrier's "projectile_node" (or its node) and raises the quest
    /// event; false, nothing changed, when already carried or either side has no visual.
    [[nodiscard]] bool PickUp(GameObject* carrier);
    /// Puts the object down where its model is; nothing without a carrier.
    void Release();
    /// Release, then the "drop" clip once.
    void Drop();
    bool IsCarried() const { return m_carrier.GetId() != 0; }
    /// The carrier, or null (none, or removed).
    GameObject* GetCarrier() const { return m_carrier; }

    /// End-of-clip callback; userData is the object.
    static void __Callback(ferrix::scene::ITimelineController* timeline, void* userData);

protected:
    void DeclareProperties() override;

private:
    /// The model's position in the world, or the object's without a model.
    Point3D<float> ModelPosition() const;

    int m_dataId = -1;
    std::string m_dataName;
    ObjectHandle m_carrier;
    bool m_dropPlaying = false;
    Point3D<float> m_savedScale;
    bool m_repinPending = false;
};
