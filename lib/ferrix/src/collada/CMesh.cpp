#include "ferrix/collada/CMesh.h"

#include "collada/SMeshView.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::collada
{

void IMesh::setTransform(video::IVideoDriver* driver, const core::matrix4& world)
{
    if (driver != nullptr)
    {
        driver->setTransform(video::ETS_WORLD, world);
    }
}

CMesh::CMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
             const SGeometry& geometry, const SBufferConfig& vertexConfig,
             const SBufferConfig& indexConfig, bool share)
    : IMesh(database, database.getString(geometry.Id))
{
    CResFile* file = database.getResFile();
    SMeshView* view = file != nullptr ? file->getMeshView(geometry) : nullptr;
    if (view == nullptr)
    {
        return;
    }
    m_buffers.reserve(view->Buffers.size());
    for (core::u32 i = 0; i < view->Mesh.BufferCount; ++i)
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer =
            share ? view->Shared[i] : boost::intrusive_ptr<scene::CMeshBuffer>();
        if (!buffer)
        {
            buffer = new (memory::EMH_DEFAULT)
                scene::CMeshBuffer(driver, view->Mesh, i, vertexConfig, indexConfig, false);
        }
        if (share && !view->Shared[i])
        {
            view->Shared[i] = buffer;
        }
        m_buffers.push_back({buffer, nullptr, nullptr});
    }
    m_box = view->BoundingBox;
}

CMesh::CMesh(const CMesh& other)
    : IMesh(other.getDatabase(), nullptr), m_buffers(other.m_buffers), m_box(other.m_box)
{
}

boost::intrusive_ptr<scene::IMesh> CMesh::clone() const
{
    return new (memory::EMH_DEFAULT) CMesh(*this);
}

boost::intrusive_ptr<scene::CMeshBuffer> CMesh::getMeshBuffer(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].MeshBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(
    core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].AttributeMap : nullptr;
}

void CMesh::setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (index < m_buffers.size())
    {
        m_buffers[index].Material = material;
        m_buffers[index].AttributeMap = map;
    }
}

}  // namespace ferrix::collada
