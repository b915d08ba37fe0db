#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Game/Cameras/CameraBase.h"

/// A free camera high above the player for inspection, panned by the keys A, D, S, W, raised
/// and lowered by E and Q (X stops it) and by the first gamepad's right stick. Its pivot is its
/// camera node. Main thread only.
class CameraOverview : public CameraBase, public IEventReceiver
{
public:
    /// Adds its camera node to the scene root (nothing more without a scene).
    CameraOverview();
    ~CameraOverview() override;

    /// Starts over the player, between clip planes around the navigation world's middle
    /// height, and takes the keyboard first.
    void Activated() override;
    /// Leaves the keyboard.
    void Deactivated() override;
    /// Applies the pan and the height speed; follows the player while not panned.
    void Update() override;
    /// The camera keys; true for those consumed.
    bool onEvent(const IEvent* event, const EventManager* manager) override;

    Point3D<float> m_playerPosition;
    float m_panX = 0.0f;
    float m_panY = 0.0f;
    float m_heightSpeed = 0.0f;

private:
    void UpdateGamepad();
};
