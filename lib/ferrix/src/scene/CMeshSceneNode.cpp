#include "scene/CMeshSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IAnimatedMesh.h"
#include "ferrix/scene/IMeshCache.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::scene
{

namespace
{

}  // namespace

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, core::s32 id,
                               const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_mesh(mesh)
{
    setAutomaticCulling(EAC_FRUSTUM_BOX);
}

void CMeshSceneNode::setMesh(const boost::intrusive_ptr<IMesh>& mesh)
{
    m_mesh = mesh;
}

// ---- Frame ----

bool CMeshSceneNode::onRegisterSceneNode()
{
    if (!m_mesh)
    {
        return true;
    }
    m_renderCount = 0;
    bool opaque = false;
    bool transparent = false;
    const core::u32 count = m_mesh->getMeshBufferCount();
    for (core::u32 i = 0; i < count && !(opaque && transparent); ++i)
    {
        if (video::isTransparent(m_mesh->getMaterial(i)))
        {
            transparent = true;
        }
        else
        {
            opaque = true;
        }
    }
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager == nullptr)
    {
        return true;
    }
    if (opaque)
    {
        (void)sceneManager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_SOLID,
                                                     nullptr, 0x7FFFFFFF);
    }
    if (transparent)
    {
        (void)sceneManager->registerNodeForRendering(this, nullptr, nullptr,
                                                     RENDER_PASS_TRANSPARENT, nullptr, 0x7FFFFFFF);
    }
    if ((getFlags() & ESNF_SHADOW_CASTER) != 0)
    {
        (void)sceneManager->registerNodeForRendering(
            this, nullptr, nullptr, RENDER_PASS_SHADOW_CASTER, nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CMeshSceneNode::render(void*)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    if (!m_mesh || driver == nullptr)
    {
        return;
    }
    const bool transparentPass = sceneManager->getCurrentRenderPass() == RENDER_PASS_TRANSPARENT;
    const bool compiling = sceneManager->isCompiling();
    ++m_renderCount;
    driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
    const core::u32 count = m_mesh->getMeshBufferCount();
    for (core::u32 i = 0; i < count; ++i)
    {
        const boost::intrusive_ptr<CMeshBuffer> buffer = m_mesh->getMeshBuffer(i);
        if (!buffer)
        {
            continue;
        }
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        if (!compiling && video::isTransparent(material) != transparentPass)
        {
            continue;
        }
        const core::u8 technique = material ? material->getTechnique() : 255;
        driver->setMaterial(material, technique,
                            material ? m_mesh->getMaterialVertexAttributeMap(i) : nullptr);
        driver->draw(buffer->Streams, buffer->Primitives, &buffer->Binding, buffer.get());
    }
}

// ---- Materials and box ----

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const
{
    return m_mesh ? m_mesh->getBoundingBox() : m_noMeshBox;
}

core::u32 CMeshSceneNode::getMaterialCount() const
{
    return m_mesh ? m_mesh->getMeshBufferCount() : 0u;
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(core::u32 index) const
{
    if (!m_mesh || index >= m_mesh->getMeshBufferCount())
    {
        return nullptr;
    }
    return m_mesh->getMaterial(index);
}

boost::intrusive_ptr<ISceneNode> CMeshSceneNode::clone()
{
    auto* copy = new (memory::EMH_DEFAULT) CMeshSceneNode(
        m_mesh ? m_mesh->clone() : nullptr, getID(), getPosition(), getRotation(), getScale());
    copy->cloneMembers(this);
    return adopt(copy);
}

// ---- Attributes ----

const char* CMeshSceneNode::getMeshName() const
{
    const CSceneManager* sceneManager = getSceneManager();
    const IMeshCache* cache = sceneManager != nullptr ? sceneManager->getMeshCache() : nullptr;
    const char* name = cache != nullptr && m_mesh ? cache->getMeshFilename(m_mesh.get()) : nullptr;
    return name != nullptr ? name : "";
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->addString("Mesh", getMeshName());
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    const core::stringc name = in->getString("Mesh");
    CSceneManager* sceneManager = getSceneManager();
    if (!name.empty() && std::strcmp(name.c_str(), getMeshName()) != 0 && sceneManager != nullptr)
    {
        if (boost::intrusive_ptr<IAnimatedMesh> animated = sceneManager->getMesh(name.c_str()))
        {
            if (boost::intrusive_ptr<IMesh> mesh = animated->getMesh(0, 255, -1, -1))
            {
                setMesh(mesh);
            }
        }
    }
    ISceneNode::deserializeAttributes(in, options);
}

}  // namespace ferrix::scene
