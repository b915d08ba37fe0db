#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/scene/IAnimatedMesh.h"

#include <vector>

namespace ferrix::scene
{

/// An animated mesh made of one mesh per frame; the mesh operations forward to frame 0. Count
/// 0 at construction; main thread only.
class SAnimatedMesh : public IAnimatedMesh
{
public:
    /// Frames: mesh alone, or none when mesh is null.
    explicit SAnimatedMesh(const boost::intrusive_ptr<IMesh>& mesh = nullptr,
                           core::u32 meshType = 0);

    /// Appends mesh as the last frame when not null; recomputes the box in every case.
    void addMesh(const boost::intrusive_ptr<IMesh>& mesh);
    /// The frames' boxes merged in frame order; the empty box at the origin without frames.
    void recalculateBoundingBox();

    core::u32 getFrameCount() const override { return static_cast<core::u32>(m_frames.size()); }
    /// Null without frames; frame must be below the frame count.
    boost::intrusive_ptr<IMesh> getMesh(core::s32 frame, core::s32 detail = 255,
                                        core::s32 startFrame = -1,
                                        core::s32 endFrame = -1) override;
    core::u32 getMeshType() const override { return m_meshType; }

    boost::intrusive_ptr<IMesh> clone() const override;
    core::u32 getMeshBufferCount() const override;
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    core::aabbox3df m_box;
    std::vector<boost::intrusive_ptr<IMesh>, core::SAllocator<boost::intrusive_ptr<IMesh>>>
        m_frames;
    core::u32 m_meshType;
};

}  // namespace ferrix::scene
