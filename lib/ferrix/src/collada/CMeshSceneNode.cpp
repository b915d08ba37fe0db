#include "ferrix/collada/CMeshSceneNode.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdint>

namespace ferrix::collada
{

namespace
{

void* cookieOf(core::u32 index)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1u);
}

/// The buffer index a render cookie names; false for the cookie 0.
bool indexOf(void* cookie, core::u32& index)
{
    const auto value = reinterpret_cast<std::uintptr_t>(cookie);
    index = static_cast<core::u32>(value - 1u);
    return value != 0;
}

}  // namespace

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const SNode* record,
                               core::s32 id, const core::vector3df& position,
                               const core::quaternion& rotation, const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_mesh(mesh), m_record(record)
{
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

bool CMeshSceneNode::onRegisterSceneNode()
{
    scene::CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    const core::u32 count = m_mesh->getMeshBufferCount();
    for (core::u32 i = 0; driver != nullptr && i < count; ++i)
    {
        if (!m_mesh->getMeshBuffer(i))
        {
            continue;
        }
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        const core::u32 result = m_mesh->onPrepareBufferForRendering(EPBS_REGISTRATION, driver, i);
        if (result == EPBR_READY || result == EPBR_PROCESS_BUFFER)
        {
            const scene::E_SCENE_NODE_RENDER_PASS pass = video::isTransparent(material)
                                                             ? scene::RENDER_PASS_TRANSPARENT
                                                             : scene::RENDER_PASS_SOLID;
            (void)manager->registerNodeForRendering(this, material, cookieOf(i), pass);
            if ((getFlags() & scene::ESNF_SHADOW_CASTER) != 0)
            {
                (void)manager->registerNodeForRendering(this, material, cookieOf(i),
                                                        scene::RENDER_PASS_SHADOW_CASTER);
            }
        }
        else if (result == EPBR_BOX_ONLY)
        {
            (void)m_mesh->getBoundingBox();
        }
    }
    return true;
}

void CMeshSceneNode::onAnimate(core::u32 timeMs)
{
    if (isTrulyVisible())
    {
        IMeshSceneNode::onAnimate(timeMs);
        m_mesh->onAnimate(timeMs);
    }
}

void CMeshSceneNode::render(void* renderData)
{
    scene::CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    m_mesh->setTransform(driver, getAbsoluteTransformation());
    core::u32 index = 0;
    if (!indexOf(renderData, index))
    {
        return;
    }
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_mesh->getMeshBuffer(index);
    if (!buffer)
    {
        return;
    }
    bool release = false;
    if ((m_mesh->getPreparedBufferMask() & (1u << (index & 31u))) == 0 || index > 31)
    {
        release = (m_mesh->onPrepareBufferForRendering(EPBS_RENDERING, driver, index) &
                   EPBR_PROCESS_BUFFER) != 0;
    }
    const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(index);
    driver->setMaterial(material, material ? material->getTechnique() : 255,
                        m_mesh->getMaterialVertexAttributeMap(index));
    driver->draw(buffer->Streams, buffer->Primitives, &buffer->Binding, buffer.get());
    if (release)
    {
        m_mesh->releaseProcessBuffer(driver, index);
    }
}

core::s32 CMeshSceneNode::getRenderVertexCount(void* renderData) const
{
    core::u32 index = 0;
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer =
        indexOf(renderData, index) ? m_mesh->getMeshBuffer(index) : nullptr;
    return buffer && buffer->Streams ? static_cast<core::s32>(buffer->Streams->getVertexCount())
                                     : 0;
}

const char* CMeshSceneNode::getUID() const
{
    if (m_record != nullptr)
    {
        const char* id = m_mesh->getDatabase().getString(m_record->Id);
        return id != nullptr ? id : "";
    }
    return m_mesh->getId();
}

}  // namespace ferrix::collada
