#pragma once

#include "ferrix/collada/IMesh.h"
#include "ferrix/collada/SMesh.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::collada
{

struct SGeometry;

/// The static mesh of a geometry record: one mesh buffer per primitive group, with the
/// material and attribute map the scene construction binds to it. With sharing on, every mesh
/// over the same geometry draws the same mesh buffers. Main thread only.
class CMesh : public IMesh
{
public:
    /// Builds the buffers of geometry (a record of database's file). A record that cannot be
    /// read safely gives a mesh without buffers (logged).
    CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const SGeometry& geometry,
          const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool share);
    /// Shares the source's buffers, materials and maps; the copy's id is empty.
    CMesh(const CMesh& other);

    boost::intrusive_ptr<scene::IMesh> clone() const override;
    core::u32 getMeshBufferCount() const override
    {
        return static_cast<core::u32>(m_buffers.size());
    }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }
    E_TYPE getType() const override { return ET_STATIC; }

private:
    struct SBuffer
    {
        boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    };

    std::vector<SBuffer> m_buffers;
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::collada
