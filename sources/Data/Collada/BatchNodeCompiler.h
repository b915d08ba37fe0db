#pragma once

#include "Data/Collada/GOBatchSceneNode.h"

#include "ferrix/scene/SCompileInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <vector>

namespace ferrix::scene
{
class CSceneManager;
class ISceneNode;
}  // namespace ferrix::scene
class GameObject;

namespace batch
{

/// Merges the meshes of a level's static objects into one batch node drawn in a few calls, and
/// records for every segment the object it came from, so that hiding an object hides its
/// geometry. Nodes named with "nobatch" (and what is below them) and hidden nodes stay out.
/// "Decor" and "Module" objects give up their visual object once batched. The list and the map
/// hold raw pointers to the level's objects until Compile empties them. Owned by the level;
/// main thread only.
class BatchNodeCompiler
{
public:
    /// Records each new segment's game object: the node the scene manager is compiling, looked
    /// up in the compiler's node map.
    struct SGameObjectLinkedCallback : ferrix::scene::ISegmentCompileCallback
    {
        /// mesh is the batch mesh, segment the segment id cast to a pointer.
        bool operator()(void* mesh, void* segment, ferrix::scene::SCompileInfo& info) override;

        ferrix::scene::CSceneManager* m_sceneManager = nullptr;
        BatchNodeCompiler* m_compiler = nullptr;
    };

    BatchNodeCompiler();
    /// Takes the batch node out of the scene.
    ~BatchNodeCompiler();
    BatchNodeCompiler(const BatchNodeCompiler&) = delete;
    BatchNodeCompiler& operator=(const BatchNodeCompiler&) = delete;

    /// Lists object (not owned) for the next Compile.
    void AddObject(GameObject* object) { m_objects.push_back(object); }
    /// Maps node and every descendant to object (a later mapping wins); a null node does nothing.
    void _MapMeshNode(GameObject* object, ferrix::scene::ISceneNode* node);
    /// Compiles the listed objects' nodes into the batch node (made at the first compile, under
    /// the scene root), quantising for the fixed-function driver when quantize is set; then
    /// empties the list and the map. Nothing without a device.
    void Compile(bool quantize);
    /// Shows or hides (SetNodeVisibleRecur) node and each descendant whose name contains
    /// "nobatch"; true when there was one.
    static bool MakeNoBatchVisible(ferrix::scene::ISceneNode* node, bool visible);

    /// True once a compile has batched at least one node.
    bool IsCompiled() const { return m_compiled; }
    /// The batch node, or null before the first compile; held by the compiler.
    GOBatchSceneNode* GetBatchNode() const { return m_batchNode.get(); }
    const std::vector<GameObject*>& GetObjects() const { return m_objects; }
    const std::map<ferrix::scene::ISceneNode*, GameObject*>& GetNodeMap() const
    {
        return m_nodeMap;
    }

private:
    bool m_compiled = false;
    SGameObjectLinkedCallback m_callback;
    std::vector<GameObject*> m_objects;
    std::map<ferrix::scene::ISceneNode*, GameObject*> m_nodeMap;
    boost::intrusive_ptr<GOBatchSceneNode> m_batchNode;
};

}  // namespace batch
