#include "scene/CSkyBoxSceneNode.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>
#include <cstring>

namespace ferrix::scene
{

namespace
{

constexpr core::u32 VERTEX_COUNT = 24;
constexpr core::u16 VERTEX_BYTES = 20;

/// One corner: texture coordinates, then position.
struct SSkyVertex
{
    core::f32 U, V;
    core::f32 X, Y, Z;
};

/// Four corners per face, each face a fan; side faces run v from 1 at the bottom to 0 at the top.
constexpr SSkyVertex BOX[VERTEX_COUNT] = {
    {1, 1, -10, -10, -10}, {0, 1, 10, -10, -10},  {0, 0, 10, 10, -10},   {1, 0, -10, 10, -10},
    {1, 1, 10, -10, -10},  {0, 1, 10, -10, 10},   {0, 0, 10, 10, 10},    {1, 0, 10, 10, -10},
    {1, 1, 10, -10, 10},   {0, 1, -10, -10, 10},  {0, 0, -10, 10, 10},   {1, 0, 10, 10, 10},
    {1, 1, -10, -10, 10},  {0, 1, -10, -10, -10}, {0, 0, -10, 10, -10},  {1, 0, -10, 10, 10},
    {1, 1, 10, 10, -10},   {0, 1, 10, 10, 10},    {0, 0, -10, 10, 10},   {1, 0, -10, 10, -10},
    {0, 0, 10, -10, 10},   {1, 0, 10, -10, -10},  {1, 1, -10, -10, -10}, {0, 1, -10, -10, 10}};

}  // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::IVideoDriver* driver,
                                   const boost::intrusive_ptr<video::ITexture>& top,
                                   const boost::intrusive_ptr<video::ITexture>& bottom,
                                   const boost::intrusive_ptr<video::ITexture>& left,
                                   const boost::intrusive_ptr<video::ITexture>& right,
                                   const boost::intrusive_ptr<video::ITexture>& front,
                                   const boost::intrusive_ptr<video::ITexture>& back, core::s32 id)
    : ISceneNode(id)
{
    setAutomaticCulling(EAC_OFF);
    video::CMaterialRendererManager* renderers =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    if (renderers == nullptr)
    {
        return;
    }
    const core::u16 rendererId =
        renderers->createMaterialRenderer(video::EMT_UNLIT_TEXTURED_NO_DEPTH);
    const video::CMaterialRenderer* renderer = renderers->getRenderer(rendererId);
    core::u16 diffuse = 0xFFFF;
    if (renderer != nullptr)
    {
        m_textureParameter = renderer->getParameterID(video::ESPT_TEXTURE, 0);
        diffuse = renderer->getParameterID(video::ESPT_DIFFUSE_COLOR, 0);
    }
    const boost::intrusive_ptr<video::ITexture>* textures[FACE_COUNT] = {&front, &right, &back,
                                                                         &left,  &top,   &bottom};
    for (core::u32 face = 0; face < FACE_COUNT; ++face)
    {
        m_materials[face] = renderers->createMaterialInstance(video::EMT_UNLIT_TEXTURED_NO_DEPTH);
        const boost::intrusive_ptr<video::ITexture>& texture = *textures[face];
        if (!texture || !m_materials[face])
        {
            continue;
        }
        texture->setWrap(video::ETC_CLAMP_TO_EDGE);
        (void)m_materials[face]->setParameter(m_textureParameter, 0, texture);
        if (diffuse != 0xFFFF)
        {
            (void)m_materials[face]->setParameter(diffuse, 0, video::SColor(255, 255, 255, 255));
        }
    }

    void* data = FerrixAlloc(sizeof(BOX), memory::EMH_DEFAULT);
    if (data == nullptr)
    {
        return;
    }
    std::memcpy(data, BOX, sizeof(BOX));
    const boost::intrusive_ptr<video::IBuffer> buffer =
        driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, sizeof(BOX), data, true);
    if (!buffer)
    {
        FerrixFree(data);
        return;
    }
    m_streams = video::CVertexStreams::allocate(static_cast<core::u8>(1), 0u);
    video::SVertexStreamData position{buffer, 8, video::EVAVT_FLOAT, 3, VERTEX_BYTES};
    video::SVertexStreamData uv{buffer, 0, video::EVAVT_FLOAT, 2, VERTEX_BYTES};
    m_streams->setStream(m_streams->getStream(video::EVA_POSITION), position, false);
    m_streams->setStream(m_streams->getStream(video::EVA_TEXCOORD0), uv, false);
    m_streams->setVertexCount(VERTEX_COUNT);
}

bool CSkyBoxSceneNode::onRegisterSceneNode()
{
    if (CSceneManager* manager = getSceneManager())
    {
        (void)manager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_SKY_BOX,
                                                nullptr, 0x7FFFFFFF);
    }
    return true;
}

boost::intrusive_ptr<video::ITexture> CSkyBoxSceneNode::getFaceTexture(core::u32 face) const
{
    boost::intrusive_ptr<video::ITexture> texture;
    if (m_materials[face] && m_textureParameter != 0xFFFF)
    {
        (void)m_materials[face]->getParameter(m_textureParameter, 0, texture);
    }
    return texture;
}

void CSkyBoxSceneNode::render(void*)
{
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    const ICameraSceneNode* camera = manager != nullptr ? manager->getActiveCamera() : nullptr;
    if (driver == nullptr || camera == nullptr || !m_streams)
    {
        return;
    }
    if (camera->isOrthogonal())
    {
        renderOrthogonal(*driver, *camera);
        return;
    }
    // The box turns and scales with the node but is always centred on the camera.
    core::matrix4 world = getAbsoluteTransformation();
    world.setTranslation(camera->getAbsolutePosition());
    driver->setTransform(video::ETS_WORLD, world);
    for (core::u32 face = 0; face < FACE_COUNT; ++face)
    {
        if (!getFaceTexture(face))
        {
            continue;
        }
        driver->setMaterial(m_materials[face], m_materials[face]->getTechnique(), nullptr);
        driver->draw(m_streams,
                     video::CPrimitiveStream(video::EPT_TRIANGLE_FAN, 4 * face, 4 * face + 4),
                     nullptr, nullptr);
    }
}

void CSkyBoxSceneNode::renderOrthogonal(video::IVideoDriver& driver, const ICameraSceneNode& camera)
{
    core::vector3df look = camera.getTarget() - camera.getAbsolutePosition();
    look.normalize();
    const core::f32 x = std::fabs(look.x);
    const core::f32 y = std::fabs(look.y);
    const core::f32 z = std::fabs(look.z);
    core::u32 face = 0;
    if (x >= y && x >= z)
    {
        face = look.x > 0.0f ? 0 : 2;
    }
    else if (y >= x && y >= z)
    {
        face = look.y > 0.0f ? 4 : 5;
    }
    else if (z >= x && z >= y)
    {
        face = look.z > 0.0f ? 1 : 3;
    }
    const boost::intrusive_ptr<video::ITexture> texture = getFaceTexture(face);
    const boost::intrusive_ptr<video::IRenderTarget> target = driver.getCurrentRenderTarget();
    if (!texture || !target)
    {
        return;
    }
    const core::dimension2d<core::s32>& size = target->getSize();
    video::C2DDriver twoD(&driver);
    twoD.draw2DImage(texture, core::rect<core::s32>(-1, 0, size.width - 1, size.height),
                     core::rect<core::s32>(0, 0, texture->getWidth(), texture->getHeight()),
                     nullptr, nullptr, false);
}

boost::intrusive_ptr<video::CMaterial> CSkyBoxSceneNode::getMaterial(core::u32 index) const
{
    return index < FACE_COUNT ? m_materials[index] : nullptr;
}

E_SCENE_NODE_TYPE CSkyBoxSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('s', 'k', 'y', '_'));
}

boost::intrusive_ptr<ISceneNode> CSkyBoxSceneNode::clone()
{
    CSceneManager* manager = getSceneManager();
    if (manager == nullptr)
    {
        return nullptr;
    }
    auto* copy = new (memory::EMH_DEFAULT) CSkyBoxSceneNode(
        manager->getVideoDriver(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, getID());
    copy->cloneMembers(this);
    for (core::u32 face = 0; face < FACE_COUNT; ++face)
    {
        copy->m_materials[face] = m_materials[face];
    }
    return adopt(copy);
}

}  // namespace ferrix::scene
