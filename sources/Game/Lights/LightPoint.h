#pragma once

#include "Game/Lights/LightBase.h"

/// A point light placed by level and light-set files ("LightPoint"). It may follow an object
/// ("attachedTo", at "attachedOffset" from it; the offset is its absolute place otherwise); the
/// player's light ("_prim_PlayerLight_...") follows the first local player's character and
/// fills slot 0 of the first light set and of the first light tweaker.
class LightPoint : public LightBase
{
public:
    /// The name prefix of the player's light.
    static constexpr const char* PLAYER_LIGHT_PREFIX = "_prim_PlayerLight_";

    LightPoint() = default;

    /// The base's set-up, then a point light, then the attachment.
    void InitPost() override;
    /// Places the node at the followed object plus the offset, or at the offset once that
    /// object is gone.
    void Update() override;
    /// Resolves "attachedTo" (the player's light: the local player's character first).
    void RefreshAttachment() override;
    /// Puts the light in slot of light set set and of light tweaker set. Nothing for a slot
    /// above 4 or without a node; false, logged, for a set outside 0 to 3.
    bool AssignTweaker(int set, int slot);

    std::string m_attachedTo;
    Point3D<float> m_attachedOffset;

protected:
    void DeclareProperties() override;

private:
    ObjectHandle m_attached;
};
