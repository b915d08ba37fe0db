#include "ferrix/scene/CMesh.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::scene
{

CMesh::~CMesh()
{
    for (SBuffer& entry : m_buffers)
    {
        entry.Map.reset();
        entry.Material.reset();
        entry.Buffer.reset();
    }
}

void CMesh::addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                          const boost::intrusive_ptr<video::CMaterial>& material,
                          const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (buffer)
    {
        m_buffers.push_back({buffer, material, map});
    }
}

void CMesh::recalculateBoundingBox()
{
    if (m_buffers.empty())
    {
        m_box.reset(0.0f, 0.0f, 0.0f);
        return;
    }
    bool first = true;
    for (const SBuffer& entry : m_buffers)
    {
        core::aabbox3df box;
        const video::CPrimitiveStream& primitives = entry.Buffer->Primitives;
        entry.Buffer->Streams->computeBoundingBox(primitives.VertexStart, primitives.VertexEnd,
                                                  box);
        if (first)
        {
            m_box = box;
            first = false;
        }
        else
        {
            m_box.addInternalBox(box);
        }
    }
}

boost::intrusive_ptr<IMesh> CMesh::clone() const
{
    boost::intrusive_ptr<CMesh> copy = new (memory::EMH_DEFAULT) CMesh();
    copy->m_buffers = m_buffers;
    copy->m_box = m_box;
    return copy;
}

boost::intrusive_ptr<CMeshBuffer> CMesh::getMeshBuffer(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(
    core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Map : nullptr;
}

void CMesh::setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (index < m_buffers.size())
    {
        m_buffers[index].Material = material;
        m_buffers[index].Map = map;
    }
}

}  // namespace ferrix::scene
