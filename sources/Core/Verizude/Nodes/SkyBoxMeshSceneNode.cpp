#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdint>

namespace
{

/// The layer argument that asks for the node's own rendering layer.
constexpr ferrix::core::s32 NODE_LAYER = 0x7FFFFFFF;

}  // namespace

SkyBoxMeshSceneNode::SkyBoxMeshSceneNode(const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh,
                                         ferrix::scene::IMeshSceneNode* source)
    : CMeshSceneNode(mesh, nullptr, -1, ferrix::core::vector3df(0.0f, 0.0f, 0.0f),
                     ferrix::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                     ferrix::core::vector3df(1.0f, 1.0f, 1.0f)),
      m_source(source)
{
    setAutomaticCulling(ferrix::scene::EAC_OFF);
    const boost::intrusive_ptr<ferrix::video::CMaterial> material =
        mesh && mesh->getMeshBufferCount() > 0 ? mesh->getMaterial(0) : nullptr;
    ferrix::video::CMaterialRenderer* renderer = material ? material->getRenderer().get() : nullptr;
    const ferrix::video::SRenderPass* pass =
        renderer != nullptr ? renderer->getRenderPass(0, 0) : nullptr;
    if (pass != nullptr)
    {
        // The renderer is shared: every material of it draws without depth writes from now on.
        ferrix::video::detail::renderpass::SRenderState state = pass->RenderState;
        (void)state.setDepthMask(false);
        renderer->setRenderState(0, 0, state);
    }
}

bool SkyBoxMeshSceneNode::onRegisterSceneNode()
{
    ferrix::scene::CSceneManager* manager = getSceneManager();
    ferrix::video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    ferrix::collada::IMesh* mesh = getColladaMesh();
    const ferrix::core::u32 count = mesh != nullptr ? mesh->getMeshBufferCount() : 0;
    for (ferrix::core::u32 i = 0; driver != nullptr && i < count; ++i)
    {
        if (!mesh->getMeshBuffer(i))
        {
            continue;
        }
        const ferrix::core::u32 answer =
            mesh->onPrepareBufferForRendering(ferrix::collada::EPBS_REGISTRATION, driver, i);
        if (answer == ferrix::collada::EPBR_READY || answer == ferrix::collada::EPBR_PROCESS_BUFFER)
        {
            (void)manager->registerNodeForRendering(
                this, mesh->getMaterial(i), reinterpret_cast<void*>(std::uintptr_t{i} + 1u),
                ferrix::scene::RENDER_PASS_SKY_BOX, nullptr, NODE_LAYER);
        }
        else if (answer == ferrix::collada::EPBR_BOX_ONLY)
        {
            (void)mesh->getBoundingBox();
        }
    }
    return true;
}

void SkyBoxMeshSceneNode::render(void* renderData)
{
    ferrix::scene::CSceneManager* manager = getSceneManager();
    const ferrix::scene::ICameraSceneNode* camera =
        manager != nullptr ? manager->getActiveCamera() : nullptr;
    if (camera == nullptr || manager->getVideoDriver() == nullptr || getColladaMesh() == nullptr)
    {
        return;
    }
    // Only the translation and the diagonal follow the camera; the rest is left as it is.
    ferrix::core::matrix4 world = getAbsoluteTransformation();
    const ferrix::core::vector3df eye = camera->getAbsolutePosition();
    const ferrix::core::f32 scale = 2.0f * camera->getNearValue();
    world[0] = scale;
    world[5] = scale;
    world[10] = scale;
    world[12] = eye.x;
    world[13] = eye.y;
    world[14] = eye.z;
    setAbsoluteMatrix(world);
    CMeshSceneNode::render(renderData);
}
