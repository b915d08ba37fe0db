// Billboard: four vertices in the node, wrapped by a client-memory vertex buffer and rebuilt
// from the active camera's direction and up vector at every draw.
#include "scene/CBillboardSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/sceneNodeMath.h"

#include <cassert>

namespace ferrix::scene
{

namespace
{

constexpr core::u32 STREAM_MASK = (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);
constexpr core::u32 ALL_ATTRIBUTES = 0xFFFFFFFFu;
const video::SColor WHITE(0xFFFFFFFFu);

}  // namespace

CBillboardSceneNode::CBillboardSceneNode(video::IVideoDriver* driver, core::s32 id,
                                         const core::vector3df& position,
                                         const core::dimension2d<core::f32>& size,
                                         video::SColor colorTop, video::SColor colorBottom)
    : ISceneNode(id, position, core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      m_vertices{}
{
    CBillboardSceneNode::setSize(size);
    m_vertices[0].TexCoord = core::vector2df(1.0f, 1.0f);
    m_vertices[1].TexCoord = core::vector2df(1.0f, 0.0f);
    m_vertices[2].TexCoord = core::vector2df(0.0f, 1.0f);
    m_vertices[3].TexCoord = core::vector2df(0.0f, 0.0f);
    CBillboardSceneNode::setColor(colorTop, colorBottom);

    assert(driver != nullptr && "a billboard needs a driver for its vertex buffer");
    if (driver == nullptr)
    {
        return;
    }
    boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(
        video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, sizeof m_vertices, m_vertices, false);
    if (!buffer)
    {
        return;
    }
    m_streams = video::CVertexStreams::allocate(1, STREAM_MASK);
    (void)m_streams->setupStreams(buffer, ALL_ATTRIBUTES);
    m_streams->setVertexCount(VERTEX_COUNT);
}

// ---- Size and colours ----

void CBillboardSceneNode::setSize(const core::dimension2d<core::f32>& size)
{
    m_size.width = size.width != 0.0f ? size.width : 1.0f;
    m_size.height = size.height != 0.0f ? size.height : 1.0f;
    const core::f32 e = (size.width + size.height) / 6.0f;
    m_box = core::aabbox3df(-e, -e, -e, e, e, e);
}

void CBillboardSceneNode::setColor(const video::SColor& colour)
{
    for (SVertex& vertex : m_vertices)
    {
        vertex.Color = colour;
    }
}

void CBillboardSceneNode::setColor(const video::SColor& top, const video::SColor& bottom)
{
    m_vertices[0].Color = bottom;
    m_vertices[1].Color = top;
    m_vertices[2].Color = bottom;
    m_vertices[3].Color = top;
}

void CBillboardSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
    top = m_vertices[1].Color;
    bottom = m_vertices[0].Color;
}

// ---- Frame ----

bool CBillboardSceneNode::onRegisterSceneNode()
{
    if (CSceneManager* sceneManager = getSceneManager())
    {
        // Any non-null render data: it tells render to draw, not only to rebuild the corners.
        (void)sceneManager->registerNodeForRendering(this, m_material, reinterpret_cast<void*>(1),
                                                     RENDER_PASS_AUTOMATIC, nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CBillboardSceneNode::render(void* renderData)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    const ICameraSceneNode* camera =
        sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
    if (driver == nullptr || camera == nullptr)
    {
        return;
    }
    const core::vector3df position = getAbsolutePosition();
    core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
    view.normalize();
    const SFacingAxes axes = facingAxes(camera->getUpVector(), view);
    const core::vector3df side = axes.Side * (m_size.width * 0.5f);
    const core::vector3df vertical = axes.Vertical * (m_size.height * 0.5f);

    const core::vector3df corners[VERTEX_COUNT] = {
        position + side + vertical, position + side - vertical, position - side + vertical,
        position - side - vertical};
    const core::quaternion& rotation = getRotation();
    for (core::u32 i = 0; i < VERTEX_COUNT; ++i)
    {
        m_vertices[i].Normal = -view;
        m_vertices[i].Position = rotation * (corners[i] - position) + position;
    }

    if (renderData == nullptr || !m_streams)
    {
        return;
    }
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    const core::u8 technique = m_material ? m_material->getTechnique() : 255;
    driver->setMaterial(m_material, technique, nullptr);
    driver->draw(m_streams, video::CPrimitiveStream(video::EPT_TRIANGLE_STRIP, 0, VERTEX_COUNT),
                 nullptr, nullptr);
}

boost::intrusive_ptr<video::CMaterial> CBillboardSceneNode::getMaterial(core::u32) const
{
    return m_material;
}

boost::intrusive_ptr<ISceneNode> CBillboardSceneNode::clone()
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return nullptr;
    }
    auto* copy = new (memory::EMH_DEFAULT)
        CBillboardSceneNode(driver, getID(), getPosition(), m_size, WHITE, WHITE);
    copy->cloneMembers(this);
    copy->m_material = m_material;
    return adopt(copy);
}

// ---- Attributes ----

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Width", m_size.width);
    out->addFloat("Height", m_size.height);
    out->addColor("Shade_Top", m_vertices[1].Color);
    out->addColor("Shade_Down", m_vertices[0].Color);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    ISceneNode::deserializeAttributes(in, options);
    const core::dimension2d<core::f32> size(in->getFloat("Width"), in->getFloat("Height"));
    setColor(in->getColor("Shade_Top"), in->getColor("Shade_Down"));
    setSize(size);
}

}  // namespace ferrix::scene
