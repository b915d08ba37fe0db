#include "ferrix/collada/CMesh.h"

#include "collada/SMeshView.h"
#include "collada/readOnDemand.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::collada
{

namespace
{

/// Mesh buffer index of view, its on-demand indices read from source and checked; null,
/// logged with the names, when they cannot be read or reach past the buffer's vertices.
boost::intrusive_ptr<scene::CMeshBuffer> buildBuffer(SMeshView& view, core::u32 index,
                                                     io::IReadFile* source, const char* fileName,
                                                     const char* id, video::IVideoDriver* driver,
                                                     const SBufferConfig& vertexConfig,
                                                     const SBufferConfig& indexConfig, bool share)
{
    SMeshBuffer& record = view.Buffers[index];
    SOnDemandData* indices = record.IndexHolder;
    if (indices != nullptr)
    {
        if (!pinOnDemand(*indices, source, fileName))
        {
            return nullptr;
        }
        if (!areIndicesInRange(record, indices->Data))
        {
            os::Printer::logf(ELL_ERROR,
                              "%s: geometry %s refused: an index past the buffer's "
                              "highest vertex",
                              fileName, id);
            dropOnDemand(indices);
            return nullptr;
        }
    }
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = new (memory::EMH_DEFAULT)
        scene::CMeshBuffer(driver, view.Mesh, index, vertexConfig, indexConfig, indices != nullptr);
    if (indices != nullptr && !share)
    {
        // Buffers over on-demand data are not kept in the records: each mesh buffer holds the
        // blocks its own buffers read, so no cached buffer outlives the data it points at.
        record.IndexBuffer.reset();
        view.Mesh.Interleaved.Buffer.reset();
    }
    dropOnDemand(indices);
    return buffer;
}

}  // namespace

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
    const bool onDemand = file->getRoot()->OnDemand != 0;
    boost::intrusive_ptr<io::IReadFile> source;
    SOnDemandData* vertices = onDemand ? view->Mesh.Interleaved.Holder : nullptr;
    if (onDemand)
    {
        source = reopenSceneFile(file->getName());
    }
    if (vertices != nullptr && !pinOnDemand(*vertices, source.get(), file->getName()))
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
            buffer = buildBuffer(*view, i, source.get(), file->getName(), getId(), driver,
                                 vertexConfig, indexConfig, share);
        }
        if (!buffer)
        {
            m_buffers.clear();
            break;
        }
        if (share && !view->Shared[i])
        {
            view->Shared[i] = buffer;
        }
        m_buffers.push_back({buffer, nullptr, nullptr});
    }
    dropOnDemand(vertices);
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
