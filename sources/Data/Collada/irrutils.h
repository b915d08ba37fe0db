#pragma once

#include "Utils/Point2D.h"
#include "Utils/Point3D.h"

#include "ferrix/core/position2d.h"
#include "ferrix/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace ferrix::scene
{
class IMesh;
class IMeshSceneNode;
class ISceneNode;
}  // namespace ferrix::scene

// Free functions over the engine's scene graph, for the game's subsystems. Screen and world
// positions go through the collision manager of the application device's scene manager and its
// active camera. Main thread only.

/// Sets or clears the node's animation flag (without it the node neither animates nor updates
/// its subtree).
void setOnAnimateEnabled(ferrix::scene::ISceneNode* node, bool enabled);
/// Calls apply on node and every descendant, depth first, each node before its children; a null
/// node does nothing.
void RecursiveSetBoolOnNode(ferrix::scene::ISceneNode* node, bool value,
                            void (*apply)(ferrix::scene::ISceneNode*, bool));
/// Shows or hides node and every descendant; a null node does nothing.
void SetNodeVisibleRecur(ferrix::scene::ISceneNode* node, bool visible);
/// Self-illuminated materials are not distinguished on this platform: changes nothing.
void SetNodeToSelfIlluminated(ferrix::scene::ISceneNode* node);
/// The first node, depth first from node itself, named exactly name; null when none.
ferrix::scene::ISceneNode* findSceneNodeRef(ferrix::scene::ISceneNode* node, const char* name);

/// out = the screen pixel showing world through the active camera ((-1000, -1000) without a
/// device, camera or viewport).
void GetScreenPosFromWorldPos(const ferrix::core::vector3df& world,
                              ferrix::core::position2d<int>& out);
/// out = where the active camera's pick ray through screen (truncated to a pixel) meets the
/// ground plane z = 0; false, out untouched, when there is no ray or it runs parallel to the
/// ground.
[[nodiscard]] bool GetWorldPosFromScreenPos(const Point2D<float>& screen, Point3D<float>& out,
                                            float unused = 0.0f);

/// Freezes node and its subtree: their world transforms are worked out once from the relative
/// ones (which stay, so a later update finds the same world transforms) and their animation is
/// switched off; a null node does nothing.
void OptimizeStatic(ferrix::scene::ISceneNode* node);
/// A new detached mesh node (id -1) over a full copy of node's mesh with node's relative
/// transform, named after node's parent; null (logged) without a node, a mesh, a parent or a
/// device.
[[nodiscard]] boost::intrusive_ptr<ferrix::scene::IMeshSceneNode> CopyMeshSceneNode(
    ferrix::scene::IMeshSceneNode* node);
/// Moves mesh's buffers into GPU storage: the vertex streams' buffers with vertexBuffers, the
/// index buffers with indexBuffer; buffers made at run time only with includeRunTime. A buffer
/// that has GPU storage already lets its CPU copy go; a buffer shared by several streams is
/// treated once a call.
void FlushMeshBuffers(ferrix::scene::IMesh* mesh, bool vertexBuffers, bool indexBuffer,
                      bool includeRunTime);
/// The developer console's description of node: "Node Info : ", then its file and first
/// child.
std::string DBG_GetDetailedNodeName(ferrix::scene::ISceneNode* node);
