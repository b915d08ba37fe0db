#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"

/// A camera anchor that leads ahead of a walking character: it starts half the maximum distance
/// ahead, grows by a fixed step per update up to the maximum while the character walks straight,
/// shrinks while it turns sharply and falls back onto the character by a step per update once it
/// stops.
class AnchorForward : public AnchorBase
{
public:
    /// Distances in world units; threshold in [0, 1]. Checks "m_MAX_DISTANCE >= 0.0f",
    /// "m_DIST_PERSEC >= 0.0f" and "0.0f <= m_THRESHOLD && m_THRESHOLD <= 1.0f".
    AnchorForward(GameObject* owner, float maxDistance, float distPerSec, float threshold,
                  int type);

    void Reset() override;
    void Update() override;
    /// The current lead, world units.
    float GetOffset() const { return m_offset; }

private:
    float m_MAX_DISTANCE;
    float m_DIST_PERSEC;
    float m_THRESHOLD;
    /// The owner as a character, empty for other objects.
    ObjectHandle m_character;
    Point3D<float> m_lastOwnerPosition;
    float m_offset = 0.0f;
    Point3D<float> m_lastFacing;
};
