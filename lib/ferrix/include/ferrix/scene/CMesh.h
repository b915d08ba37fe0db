#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/scene/IMesh.h"

#include <vector>

namespace ferrix::scene
{

/// The plain mesh: a list of (buffer, material, map) entries and a stored box. Count 0 at
/// construction; main thread only.
class CMesh : public IMesh
{
public:
    /// One entry; its position is the index of every indexed operation.
    struct SBuffer
    {
        boost::intrusive_ptr<CMeshBuffer> Buffer;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> Map;
    };

    /// No buffers; the box (−1, −1, −1)–(1, 1, 1).
    CMesh() = default;
    /// Releases map, material and buffer entry by entry.
    ~CMesh() override;

    /// Appends an entry holding all three; a null buffer adds nothing. The box is not touched.
    void addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                       const boost::intrusive_ptr<video::CMaterial>& material,
                       const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map);
    /// The box of every buffer's positions in its primitive range, merged in entry order; the
    /// empty box at the origin without buffers.
    void recalculateBoundingBox();

    boost::intrusive_ptr<IMesh> clone() const override;
    core::u32 getMeshBufferCount() const override
    {
        return static_cast<core::u32>(m_buffers.size());
    }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    std::vector<SBuffer, core::SAllocator<SBuffer>> m_buffers;
    core::aabbox3df m_box;
};

}  // namespace ferrix::scene
