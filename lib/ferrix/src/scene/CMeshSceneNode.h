#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/IMeshSceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Draws a static mesh buffer by buffer with each buffer's material: opaque buffers in the
/// solid pass, blended ones in the transparent pass (every buffer while the scene manager
/// compiles), and registers as a shadow caster when its shadow-caster bit is set. Type "mesh",
/// frustum-box culling.
class CMeshSceneNode : public IMeshSceneNode
{
public:
    /// A node holding mesh (may be null); one reference held by the creator.
    CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, core::s32 id,
                   const core::vector3df& position, const core::quaternion& rotation,
                   const core::vector3df& scale);

    void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override;
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }

    /// Registers for pass 4 when a buffer's material is opaque, pass 8 when one blends, pass 7
    /// with the shadow-caster bit; nothing without a mesh. Always true.
    bool onRegisterSceneNode() override;
    /// Draws the buffers that belong to the current pass; nothing without a mesh or driver.
    void render(void* renderData) override;
    /// The mesh's box; an empty box at the origin without a mesh.
    const core::aabbox3df& getBoundingBox() const override;
    /// The mesh's buffer count; 0 without a mesh.
    core::u32 getMaterialCount() const override;
    /// The mesh's material index; null past the buffer count or without a mesh.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_MESH; }
    /// A node over a clone of the mesh with this node's settings; one reference for the caller.
    boost::intrusive_ptr<ISceneNode> clone() override;
    /// The base attributes, then "Mesh": the mesh cache's name of the mesh.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Loads "Mesh" through the scene manager when it names another mesh, then the base
    /// attributes; a name that cannot be loaded keeps the current mesh.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// render calls that found a mesh and a driver since the last registration.
    core::u32 getRenderCount() const { return m_renderCount; }

private:
    const char* getMeshName() const;

    boost::intrusive_ptr<IMesh> m_mesh;
    core::u32 m_renderCount = 0;
    core::aabbox3df m_noMeshBox{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ferrix::scene
