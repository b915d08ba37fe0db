#include "ferrix/collada/CCoronasSceneNode.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>
#include <cstdint>

// The quad is rebuilt at every render in world space from the current view and projection, so
// the node keeps no orientation of its own. Its vertex buffer points at the node's own vertex
// array (not copied): draws are immediate, so the array only has to outlive the render call.

namespace ferrix::collada
{

namespace
{

constexpr core::f32 PI = 3.1415927f;
/// The camera distance over which a spin rate of 1 turns the quad by half a turn.
constexpr core::f32 SPIN_DISTANCE = 50.0f;
constexpr core::u32 VERTEX_COUNT = 4;
constexpr core::f32 TEX_COORDS[VERTEX_COUNT][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};

core::matrix4 inverseOrIdentity(const core::matrix4& m)
{
    core::matrix4 inverse;
    if (m.isIdentity() || !m.getInverse(inverse))
    {
        inverse.makeIdentity();
    }
    return inverse;
}

core::vector3df normalised(core::vector3df v)
{
    const core::f32 length = v.getLength();
    return length > 0.0f ? v * (1.0f / length) : v;
}

/// v turned by the unit quaternion (axis sin(angle/2), cos(angle/2)), right-handed.
core::vector3df rotated(const core::vector3df& v, const core::vector3df& axis, core::f32 angle)
{
    const core::vector3df q = axis * std::sin(angle * 0.5f);
    const core::f32 w = std::cos(angle * 0.5f);
    const core::vector3df t = q.crossProduct(v) * 2.0f;
    return v + t * w + q.crossProduct(t);
}

}  // namespace

CCoronasSceneNode::CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                     const SCoronas* record, CRootSceneNode*)
    : scene::ISceneNode(-1),
      m_database(database),
      m_spinRate(record->SpinRate),
      m_spinOffset(record->SpinOffset),
      m_width(record->Width),
      m_height(record->Height),
      m_vertices{}
{
    setName(m_database.getString(record->Name));
    for (core::u32 i = 0; i < VERTEX_COUNT; ++i)
    {
        m_vertices[i].TexCoord[0] = TEX_COORDS[i][0];
        m_vertices[i].TexCoord[1] = TEX_COORDS[i][1];
        for (core::u8& channel : m_vertices[i].Color)
        {
            channel = 255;
        }
    }
    m_streams =
        video::CVertexStreams::allocate(1, (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0));
    if (driver != nullptr)
    {
        const boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(
            video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, sizeof(m_vertices), m_vertices, false);
        if (buffer)
        {
            (void)m_streams->setupStreams(
                buffer, (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) |
                            (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0));
        }
    }
    m_streams->setVertexCount(VERTEX_COUNT);
}

void CCoronasSceneNode::setSize(core::f32 width, core::f32 height)
{
    m_width = width != 0.0f ? width : 1.0f;
    m_height = height != 0.0f ? height : 1.0f;
}

bool CCoronasSceneNode::onRegisterSceneNode()
{
    scene::CSceneManager* manager = getSceneManager();
    if (manager != nullptr)
    {
        (void)manager->registerNodeForRendering(this, m_material, reinterpret_cast<void*>(1),
                                                scene::RENDER_PASS_AUTOMATIC);
    }
    return true;
}

void CCoronasSceneNode::render(void* renderData)
{
    scene::CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    scene::ICameraSceneNode* camera = manager != nullptr ? manager->getActiveCamera() : nullptr;
    if (driver == nullptr || camera == nullptr)
    {
        return;
    }
    const core::matrix4& projection = driver->getTransform(video::ETS_PROJECTION);
    const core::matrix4& view = driver->getTransform(video::ETS_VIEW);
    const core::matrix4 projectionInverse = inverseOrIdentity(projection);
    const core::matrix4 viewInverse = inverseOrIdentity(view);
    const auto unproject = [&](core::f32 x, core::f32 y, core::f32 z)
    {
        core::vector3df p(x, y, z);
        projectionInverse.transformVect(p);
        viewInverse.transformVect(p);
        return p;
    };

    const core::vector3df facing = normalised(camera->getAbsolutePosition() - camera->getTarget());
    const core::vector3df origin = unproject(0.0f, 0.0f, 0.0f);
    const core::vector3df right = normalised(unproject(1.0f, 0.0f, 0.0f) - origin);
    const core::vector3df up = normalised(unproject(0.0f, 1.0f, 0.0f) - origin);

    m_angle = m_spinOffset + (getAbsolutePosition().getDistanceFrom(camera->getAbsolutePosition()) /
                              SPIN_DISTANCE) *
                                 PI * m_spinRate;
    // Every frame: kept below the information level so that a running game stays quiet.
    os::Printer::logf(ELL_DEBUG, "%f\n", static_cast<double>(m_angle));
    const core::vector3df axis = m_angle < 0.0f ? -facing : facing;
    const core::vector3df halfRight = rotated(right * (2.0f * m_width), axis, m_angle);
    const core::vector3df halfUp = rotated(up * (2.0f * m_height), axis, m_angle);

    core::vector3df clip = getAbsolutePosition();
    view.transformVect(clip);
    projection.transformVect(clip);
    const core::vector3df centre =
        clip.z != 0.0f ? unproject(2.0f * clip.x / clip.z, 2.0f * clip.y / clip.z, 0.0f) - facing
                       : unproject(0.0f, 0.0f, 0.0f) - facing;
    const core::vector3df corners[VERTEX_COUNT] = {
        centre + halfRight - halfUp, centre + halfRight + halfUp, centre - halfRight - halfUp,
        centre - halfRight + halfUp};
    for (core::u32 i = 0; i < VERTEX_COUNT; ++i)
    {
        SVertex& vertex = m_vertices[i];
        vertex.Position[0] = corners[i].x;
        vertex.Position[1] = corners[i].y;
        vertex.Position[2] = corners[i].z;
        vertex.Normal[0] = facing.x;
        vertex.Normal[1] = facing.y;
        vertex.Normal[2] = facing.z;
    }
    if (renderData == nullptr)
    {
        return;
    }
    const video::E_COMPARE_FUNC depth = driver->getDepthFunc();
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    driver->setMaterial(m_material, m_material ? m_material->getTechnique() : 255, nullptr);
    driver->setDepthFunc(video::ECF_ALWAYS);
    driver->draw(m_streams, video::CPrimitiveStream(video::EPT_TRIANGLE_STRIP, 0, VERTEX_COUNT),
                 nullptr, nullptr);
    driver->setDepthFunc(depth);
}

void CCoronasSceneNode::serializeAttributes(io::IAttributes* out,
                                            io::SAttributeReadWriteOptions* options) const
{
    scene::ISceneNode::serializeAttributes(out, options);
    out->addFloat("Width", m_width);
    out->addFloat("Height", m_height);
    const core::u8* c = m_vertices[0].Color;
    out->addColor("VColor", video::SColor(c[3], c[0], c[1], c[2]));
}

void CCoronasSceneNode::deserializeAttributes(io::IAttributes* in,
                                              io::SAttributeReadWriteOptions* options)
{
    scene::ISceneNode::deserializeAttributes(in, options);
    const core::f32 width = in->getFloat("Width");
    const core::f32 height = in->getFloat("Height");
    const video::SColor colour = in->getColor("VColor");
    core::u8* c = m_vertices[0].Color;
    c[0] = static_cast<core::u8>(colour.getRed());
    c[1] = static_cast<core::u8>(colour.getGreen());
    c[2] = static_cast<core::u8>(colour.getBlue());
    c[3] = static_cast<core::u8>(colour.getAlpha());
    setSize(width, height);
}

}  // namespace ferrix::collada
