// Drawing of the classic particle system: every live particle becomes a quad facing the active
// camera, baked in world space into the node's own vertex array and drawn as one indexed
// triangle list. The arrays only grow (to MaxParticleCount quads, the most 16-bit indices
// reach), and the buffers wrap them as client memory, so a frame allocates nothing once the
// node has reached its size.
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ESceneNodeRenderPass.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/CParticleSystemSceneNode.h"
#include "scene/sceneNodeMath.h"

#include <algorithm>
#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr core::u32 STREAM_MASK = (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);
constexpr core::u32 ALL_ATTRIBUTES = 0xFFFFFFFFu;
constexpr core::u32 INDICES_PER_QUAD = 6;
constexpr core::u32 VERTICES_PER_QUAD = 4;

}  // namespace

bool CParticleSystemSceneNode::onRegisterSceneNode()
{
    CSceneManager* sceneManager = getSceneManager();
    if (!Particles.empty() && sceneManager != nullptr)
    {
        (void)sceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1),
                                                     RENDER_PASS_AUTOMATIC, nullptr, 0x7FFFFFFF);
    }
    return true;
}

bool CParticleSystemSceneNode::reserveQuads(video::IVideoDriver& driver, core::u32 quads)
{
    const auto held = static_cast<core::u32>(m_vertices.size() / VERTICES_PER_QUAD);
    if (quads <= held && m_streams && m_indexBuffer)
    {
        return true;
    }
    const core::u32 grown = std::min(std::max(quads, held * 2), MaxParticleCount);
    m_vertices.resize(static_cast<std::size_t>(grown) * VERTICES_PER_QUAD);
    m_indices.resize(static_cast<std::size_t>(grown) * INDICES_PER_QUAD);
    for (core::u32 q = 0; q < grown; ++q)
    {
        // Two triangles wound like the billboard's strip: (0, 1, 2) and (2, 1, 3).
        const auto v = static_cast<core::u16>(q * VERTICES_PER_QUAD);
        core::u16* i = &m_indices[static_cast<std::size_t>(q) * INDICES_PER_QUAD];
        i[0] = v;
        i[1] = static_cast<core::u16>(v + 1);
        i[2] = static_cast<core::u16>(v + 2);
        i[3] = static_cast<core::u16>(v + 2);
        i[4] = static_cast<core::u16>(v + 1);
        i[5] = static_cast<core::u16>(v + 3);
    }
    for (std::size_t v = 0; v < m_vertices.size(); v += VERTICES_PER_QUAD)
    {
        m_vertices[v].TexCoord = core::vector2df(1.0f, 1.0f);
        m_vertices[v + 1].TexCoord = core::vector2df(1.0f, 0.0f);
        m_vertices[v + 2].TexCoord = core::vector2df(0.0f, 1.0f);
        m_vertices[v + 3].TexCoord = core::vector2df(0.0f, 0.0f);
    }

    const boost::intrusive_ptr<video::IBuffer> vertexBuffer = driver.createBuffer(
        video::EBT_VERTEX, video::EBU_CLIENT_MEMORY,
        static_cast<core::u32>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(), false);
    m_indexBuffer = driver.createBuffer(
        video::EBT_INDEX, video::EBU_CLIENT_MEMORY,
        static_cast<core::u32>(m_indices.size() * sizeof(core::u16)), m_indices.data(), false);
    if (!vertexBuffer || !m_indexBuffer)
    {
        os::Printer::log("particle system: the driver made no buffer for", getName(), ELL_ERROR);
        m_streams = nullptr;
        m_indexBuffer = nullptr;
        return false;
    }
    m_streams = video::CVertexStreams::allocate(1, STREAM_MASK);
    (void)m_streams->setupStreams(vertexBuffer, ALL_ATTRIBUTES);
    return true;
}

void CParticleSystemSceneNode::render(void* renderData)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    const ICameraSceneNode* camera =
        sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
    if (renderData == nullptr || driver == nullptr || camera == nullptr || Particles.empty())
    {
        return;
    }
    const auto quads = static_cast<core::u32>(Particles.size());
    if (!reserveQuads(*driver, quads))
    {
        return;
    }

    // The camera's side and up directions in world space, as the billboard takes them.
    core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
    view.normalize();
    const SFacingAxes axes = facingAxes(camera->getUpVector(), view);
    const core::vector3df& side = axes.Side;
    const core::vector3df& vertical = axes.Vertical;
    const core::vector3df normal = -view;
    const core::f32 halfWidth = ParticleSize.width * 0.5f;
    const core::f32 halfHeight = ParticleSize.height * 0.5f;
    const core::matrix4& toWorld = getAbsoluteTransformation();

    Vertex* v = m_vertices.data();
    for (const SParticle& p : Particles)
    {
        core::vector3df centre = p.position;
        if (!ParticlesAreGlobal)
        {
            toWorld.transformVect(centre);
        }
        // A size of 0 means no size affector has given the particle one.
        const core::f32 scale = p.size != 0.0f ? p.size : 1.0f;
        core::vector3df s = side * (halfWidth * scale);
        core::vector3df h = vertical * (halfHeight * scale);
        if (p.spinAngle != 0.0f)
        {
            const core::f32 c = std::cos(p.spinAngle);
            const core::f32 n = std::sin(p.spinAngle);
            const core::vector3df turnedSide = s * c + h * n;
            h = h * c - s * n;
            s = turnedSide;
        }
        v[0].Position = centre + s + h;
        v[1].Position = centre + s - h;
        v[2].Position = centre - s + h;
        v[3].Position = centre - s - h;
        for (core::u32 k = 0; k < VERTICES_PER_QUAD; ++k)
        {
            v[k].Normal = normal;
            v[k].Color = p.color;
        }
        v += VERTICES_PER_QUAD;
    }

    m_streams->setVertexCount(quads * VERTICES_PER_QUAD);
    video::CPrimitiveStream primitives(video::EPT_TRIANGLES, m_indexBuffer, 0, video::EIT_16BIT);
    primitives.Count = quads * INDICES_PER_QUAD;
    primitives.VertexStart = 0;
    primitives.VertexEnd = quads * VERTICES_PER_QUAD;
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    const core::u8 technique = Material ? Material->getTechnique() : 255;
    driver->setMaterial(Material, technique, nullptr);
    driver->draw(m_streams, primitives, nullptr, nullptr);
}

}  // namespace ferrix::scene
