#include "ferrix/scene/SAnimatedMesh.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::scene
{

SAnimatedMesh::SAnimatedMesh(const boost::intrusive_ptr<IMesh>& mesh, core::u32 meshType)
    : m_meshType(meshType)
{
    addMesh(mesh);
}

void SAnimatedMesh::addMesh(const boost::intrusive_ptr<IMesh>& mesh)
{
    if (mesh)
    {
        m_frames.push_back(mesh);
    }
    recalculateBoundingBox();
}

void SAnimatedMesh::recalculateBoundingBox()
{
    m_box.reset(0.0f, 0.0f, 0.0f);
    if (m_frames.empty())
    {
        return;
    }
    m_box = m_frames[0]->getBoundingBox();
    for (std::size_t i = 1; i < m_frames.size(); ++i)
    {
        m_box.addInternalBox(m_frames[i]->getBoundingBox());
    }
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::getMesh(core::s32 frame, core::s32, core::s32, core::s32)
{
    // The frame count is the caller's limit; outside it the first frame stands in.
    if (m_frames.empty())
    {
        return nullptr;
    }
    const std::size_t index =
        frame >= 0 && static_cast<std::size_t>(frame) < m_frames.size() ? frame : 0;
    return m_frames[index];
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::clone() const
{
    boost::intrusive_ptr<SAnimatedMesh> copy =
        new (memory::EMH_DEFAULT) SAnimatedMesh(nullptr, m_meshType);
    copy->m_box = m_box;
    copy->m_frames = m_frames;
    return copy;
}

core::u32 SAnimatedMesh::getMeshBufferCount() const
{
    return m_frames.empty() ? 0u : m_frames[0]->getMeshBufferCount();
}

boost::intrusive_ptr<CMeshBuffer> SAnimatedMesh::getMeshBuffer(core::u32 index) const
{
    return m_frames.empty() ? nullptr : m_frames[0]->getMeshBuffer(index);
}

boost::intrusive_ptr<video::CMaterial> SAnimatedMesh::getMaterial(core::u32 index) const
{
    return m_frames.empty() ? nullptr : m_frames[0]->getMaterial(index);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
SAnimatedMesh::getMaterialVertexAttributeMap(core::u32 index) const
{
    return m_frames.empty() ? nullptr : m_frames[0]->getMaterialVertexAttributeMap(index);
}

void SAnimatedMesh::setMaterial(core::u32 index,
                                const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (!m_frames.empty())
    {
        m_frames[0]->setMaterial(index, material, map);
    }
}

}  // namespace ferrix::scene
