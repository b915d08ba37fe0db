#pragma once

#include "ferrix/collada/IMesh.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/IMeshSceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{

struct SNode;

/// Node type of the mesh nodes built from scene files ('d', 'a', 'e', 'm').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_MESH =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));

/// Draws a scene-file mesh buffer by buffer: each registers in the solid or, when its
/// material blends, the transparent pass (and in the shadow-caster pass for a caster) with the
/// buffer index + 1 as render data; the mesh prepares a buffer before registration and before
/// its draw. One reference held by the creator.
class CMeshSceneNode : public scene::IMeshSceneNode
{
public:
    /// A node over mesh (held) for record (may be null); frustum-box culling.
    CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const SNode* record, core::s32 id,
                   const core::vector3df& position, const core::quaternion& rotation,
                   const core::vector3df& scale);

    /// Registers every drawable buffer; always true.
    bool onRegisterSceneNode() override;
    /// Animators and children, then the mesh, while the node is effectively visible.
    void onAnimate(core::u32 timeMs) override;
    /// Sets the world transformation, then draws buffer renderData − 1 (nothing for 0).
    void render(void* renderData) override;
    /// The vertex count of buffer renderData − 1; 0 for an unknown buffer.
    core::s32 getRenderVertexCount(void* renderData) const override;
    const core::aabbox3df& getBoundingBox() const override { return m_mesh->getBoundingBox(); }
    /// The record's id, else the mesh's.
    const char* getUID() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override
    {
        return m_mesh->getMaterial(index);
    }
    core::u32 getMaterialCount() const override { return m_mesh->getMeshBufferCount(); }
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_MESH; }
    /// Does nothing: the node keeps the mesh it was built with.
    void setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh) override { (void)mesh; }
    boost::intrusive_ptr<scene::IMesh> getMesh() const override { return m_mesh; }

    /// The mesh this node draws.
    IMesh* getColladaMesh() const { return m_mesh.get(); }

private:
    boost::intrusive_ptr<IMesh> m_mesh;
    const SNode* m_record;
};

}  // namespace ferrix::collada
