#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IBillboardSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

/// One textured, coloured quad centred on the node's world position that always faces the
/// active camera, drawn with one material as a four-vertex triangle strip. The four vertices
/// live in the node and are rebuilt from the camera at every draw; the vertex buffer only wraps
/// them. Registers in the automatic pass. Type "bill", no automatic culling.
class CBillboardSceneNode : public IBillboardSceneNode
{
public:
    /// One vertex as the driver reads it: 36 bytes, interleaved.
    struct SVertex
    {
        core::vector3df Position;
        core::vector2df TexCoord;
        core::vector3df Normal;
        video::SColor Color;
    };

    /// A billboard of size with colorTop on vertices 1 and 3 and colorBottom on 0 and 2, its
    /// vertex buffer made by driver (not held; must not be null: without one the node never
    /// draws). One reference held by the creator.
    CBillboardSceneNode(video::IVideoDriver* driver, core::s32 id, const core::vector3df& position,
                        const core::dimension2d<core::f32>& size, video::SColor colorTop,
                        video::SColor colorBottom);

    // ---- IBillboard ----

    /// The box becomes ±(width + height) ÷ 6 of the given values.
    void setSize(const core::dimension2d<core::f32>& size) override;
    const core::dimension2d<core::f32>& getSize() const override { return m_size; }
    void setColor(const video::SColor& colour) override;
    void setColor(const video::SColor& top, const video::SColor& bottom) override;
    /// top = vertex 1's colour, bottom = vertex 0's.
    void getColor(video::SColor& top, video::SColor& bottom) const override;

    // ---- ISceneNode ----

    /// Registers for the automatic pass (3) with the material; always true.
    bool onRegisterSceneNode() override;
    /// Rebuilds the corners from the active camera; with renderData not null also draws them.
    /// Nothing without a driver or an active camera.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    /// The material whatever the index (may be null).
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    /// 1.
    core::u32 getMaterialCount() const override { return 1; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
    /// A white billboard of this size sharing this material; null without a scene manager or
    /// driver. One reference for the caller.
    boost::intrusive_ptr<ISceneNode> clone() override;
    /// The base attributes, "Width", "Height", "Shade_Top", "Shade_Down".
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back, then setSize with the size read.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override
    {
        m_material = material;
    }
    /// The four vertices as last built.
    const SVertex* getVertices() const { return m_vertices; }
    /// Describes the vertex array to the driver; null when the node has no driver.
    const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const
    {
        return m_streams;
    }

private:
    static constexpr core::u32 VERTEX_COUNT = 4;

    core::dimension2d<core::f32> m_size;
    core::aabbox3df m_box;
    boost::intrusive_ptr<video::CMaterial> m_material;
    SVertex m_vertices[VERTEX_COUNT];
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
};

static_assert(sizeof(CBillboardSceneNode::SVertex) == 36, "billboard vertices are 36 bytes");

}  // namespace ferrix::scene
