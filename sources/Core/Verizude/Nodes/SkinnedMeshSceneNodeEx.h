#pragma once

/// A skinned mesh node whose skin the scene manager prepares on the frames between two full
/// registrations, when the node does not register itself.
class SkinnedMeshSceneNodeEx
{
public:
    /// Prepares every buffer of the node's mesh for this frame's drawing, registering nothing.
    virtual void prepareSkinForRendering() = 0;

protected:
    ~SkinnedMeshSceneNodeEx() = default;
};
