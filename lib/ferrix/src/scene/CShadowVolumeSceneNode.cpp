#include "scene/CShadowVolumeSceneNode.h"

#include "ferrix/io/IWriteFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IVideoDriver.h"

// Volumes are rebuilt from mesh buffers that come from files: a buffer that is no 16-bit
// indexed triangle list, has too many vertices or an index past its vertices builds nothing
// for that triangle or buffer, with a log line, instead of writing outside the volume's arrays.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 POSITION_ONLY = 1u << video::EVA_POSITION;
constexpr core::u32 INDICES_PER_TRIANGLE = 24;

/// The light's world position (its matrix's translation).
core::vector3df lightPosition(const video::CLight& light)
{
    const core::matrix4* m = light.getTransformationSource().Matrix;
    return m != nullptr ? m->getTranslation() : core::vector3df(0.0f, 0.0f, 0.0f);
}

/// The light's direction (its matrix's third axis).
core::vector3df lightDirection(const video::CLight& light)
{
    const core::matrix4* m = light.getTransformationSource().Matrix;
    return m != nullptr ? core::vector3df((*m)[8], (*m)[9], (*m)[10])
                        : core::vector3df(0.0f, 0.0f, 0.0f);
}

}  // namespace

CShadowVolumeSceneNode::CShadowVolumeSceneNode(video::IVideoDriver* driver,
                                               const boost::intrusive_ptr<const IMesh>& mesh,
                                               core::s32 id, E_SHADOW_VOLUME_TYPE type,
                                               core::f32 infinity)
    : IShadowVolumeSceneNode(id),
      m_driver(driver),
      m_mesh(mesh),
      m_infinity(infinity),
      m_static((type & 0x0Fu) != 0),
      m_dirty(m_static),
      m_caps((type & 0xAAu) != 0),
      m_silhouette((type & 0xCCu) != 0)
{
    setAutomaticCulling(EAC_OFF);
    setupMaterials(driver);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode()
{
    m_edges.clear();
    m_volumes.clear();
    unSetupMaterials();
}

E_SCENE_NODE_TYPE CShadowVolumeSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('s', 'h', 'd', 'w'));
}

void CShadowVolumeSceneNode::setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh)
{
    m_mesh = mesh;
    m_dirty = true;
}

bool CShadowVolumeSceneNode::load(io::IReadFile*)
{
    return false;
}

core::matrix4 CShadowVolumeSceneNode::getParentTransformation() const
{
    // A node without a parent casts in world space.
    return getParent() != nullptr ? getParent()->getAbsoluteTransformation() : core::matrix4();
}

// ---- Update ----

void CShadowVolumeSceneNode::updateShadowVolumes()
{
    m_usedCount = 0;
    if (!m_mesh)
    {
        return;
    }
    std::vector<boost::intrusive_ptr<video::CLight>> driverLights;
    const std::vector<boost::intrusive_ptr<video::CLight>>* lights = &m_lights;
    if (m_lights.empty())
    {
        if (m_driver != nullptr)
        {
            for (core::u16 i = 0; i < m_driver->getDynamicLightCount(); ++i)
            {
                driverLights.push_back(m_driver->getDynamicLight(i));
            }
        }
        lights = &driverLights;
    }

    const core::matrix4 parent = getParentTransformation();
    const core::vector3df parentPosition = parent.getTranslation();
    core::matrix4 toParent = parent;
    if (!toParent.getDefinitelyIdentityMatrix())
    {
        // A singular matrix is used as it is.
        (void)toParent.makeInverse();
    }

    for (const boost::intrusive_ptr<video::CLight>& light : *lights)
    {
        if (!light)
        {
            continue;
        }
        const auto type = static_cast<video::E_LIGHT_TYPE>(light->Type);
        core::vector3df vector;
        if (type == video::ELT_POINT || type == video::ELT_SPOT)
        {
            const core::vector3df world = lightPosition(*light);
            if (!light->CastShadows ||
                world.getDistanceFromSQ(parentPosition) > 4.0f * light->Radius * light->Radius)
            {
                continue;
            }
            toParent.transformVect(vector, world);
        }
        else if (type == video::ELT_DIRECTIONAL)
        {
            vector = lightDirection(*light);
            toParent.rotateVect(vector);
        }
        else
        {
            continue;
        }
        if (vector == core::vector3df(0.0f, 0.0f, 0.0f))
        {
            continue;
        }
        for (core::u32 i = 0; i < m_mesh->getMeshBufferCount(); ++i)
        {
            if (const boost::intrusive_ptr<CMeshBuffer> buffer = m_mesh->getMeshBuffer(i))
            {
                createShadowVolume(*buffer, vector, type);
            }
        }
    }
    m_dirty = false;
}

bool CShadowVolumeSceneNode::copyPositions(const CMeshBuffer& buffer, SShadowVolume& volume)
{
    const core::u32 vertexCount = buffer.Streams->getVertexCount();
    const video::SVertexStream* stream = buffer.Streams->getStream(video::EVA_POSITION);
    if (stream == buffer.Streams->end() || !stream->Buffer ||
        stream->ValueType != video::EVAVT_FLOAT || stream->ComponentCount < 3)
    {
        os::Printer::log("shadow volume: the mesh buffer has no float positions", ELL_ERROR);
        return false;
    }
    const core::u64 size = stream->Buffer->getSize();
    const core::u64 last =
        vertexCount == 0
            ? 0
            : stream->Offset + static_cast<core::u64>(vertexCount - 1) * stream->Stride + 12u;
    if (vertexCount != 0 && last > size)
    {
        os::Printer::log("shadow volume: the positions run past their buffer", ELL_ERROR);
        return false;
    }
    const video::SVertexStream::SMapBuffer<const core::f32> positions(*stream, video::EBRMA_READ);
    if (vertexCount != 0 && positions.get() == nullptr)
    {
        return false;
    }
    volume.Positions.resize(vertexCount);
    for (core::u32 k = 0; k < vertexCount; ++k)
    {
        const core::f32* p = positions.at(k);
        volume.Positions[k] = core::vector3df(p[0], p[1], p[2]);
    }
    return true;
}

void CShadowVolumeSceneNode::createShadowVolume(const CMeshBuffer& buffer,
                                                const core::vector3df& light,
                                                video::E_LIGHT_TYPE lightType)
{
    const video::CPrimitiveStream& primitives = buffer.Primitives;
    if (!buffer.Streams || primitives.PrimitiveType != video::EPT_TRIANGLES ||
        primitives.IndexType != video::EIT_16BIT || !primitives.IndexBuffer ||
        primitives.IndexOffset > primitives.IndexBuffer->getSize() ||
        primitives.IndexOffset % 2 != 0)
    {
        os::Printer::log("shadow volume: the mesh buffer is no 16-bit indexed triangle list",
                         ELL_ERROR);
        return;
    }
    const core::u32 vertexCount = buffer.Streams->getVertexCount();
    if (vertexCount > MAX_VERTICES)
    {
        os::Printer::log("shadow volume: a mesh buffer has more than 32768 vertices", ELL_ERROR);
        return;
    }
    const core::u32 available = (primitives.IndexBuffer->getSize() - primitives.IndexOffset) / 2;
    const core::u32 triangleCount =
        (primitives.Count < available ? primitives.Count : available) / 3;
    const video::CPrimitiveStream::SMapBuffer<const core::u16> indices(primitives,
                                                                       video::EBRMA_READ);
    if (triangleCount != 0 && indices.get() == nullptr)
    {
        return;
    }

    if (m_usedCount == m_volumes.size())
    {
        m_volumes.emplace_back();
    }
    SShadowVolume& volume = m_volumes[m_usedCount];
    const bool sized = volume.VertexSlotCount < 2 * vertexCount ||
                       volume.Indices.size() < INDICES_PER_TRIANGLE * triangleCount ||
                       volume.VertexSlotCount == 0;
    if (sized)
    {
        volume.VertexSlotCount = 2 * vertexCount;
        volume.Vertices.assign(volume.VertexSlotCount, core::vector3df(0.0f, 0.0f, 0.0f));
        volume.Indices.assign(static_cast<std::size_t>(INDICES_PER_TRIANGLE) * triangleCount, 0);
        volume.FirstVertex = 0xFFFF;
        volume.EndVertex = 0;
        volume.Resized = true;
    }
    volume.IndexCount = 0;
    ++m_usedCount;

    if (!m_static || m_dirty || sized || volume.Positions.size() != vertexCount)
    {
        if (!copyPositions(buffer, volume))
        {
            volume.Positions.assign(vertexCount, core::vector3df(0.0f, 0.0f, 0.0f));
        }
    }
    // Every build starts from the buffer's own positions: caps push corners away from the
    // light, and a static volume would otherwise drift further at every update.
    for (core::u32 k = 0; k < vertexCount; ++k)
    {
        volume.Vertices[2 * k] = volume.Positions[k];
    }

    if (m_silhouette)
    {
        createSilhouetteVolume(buffer, indices.get(), triangleCount, light, lightType, volume,
                               m_caps);
    }
    else
    {
        createFacingTriangleVolume(indices.get(), triangleCount, light, lightType, volume, m_caps);
    }
    bindBuffers(volume);
}

void CShadowVolumeSceneNode::bindBuffers(SShadowVolume& volume)
{
    const core::u32 vertexBytes = volume.VertexSlotCount * 12u;
    const auto indexBytes = static_cast<core::u32>(volume.Indices.size() * 2u);
    if (!volume.Streams && m_driver != nullptr)
    {
        volume.Streams = video::CVertexStreams::allocate(POSITION_ONLY);
        volume.VertexBuffer = m_driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY,
                                                     vertexBytes, volume.Vertices.data(), false);
        volume.IndexBuffer = m_driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_MEMORY,
                                                    indexBytes, volume.Indices.data(), false);
        if (volume.Streams && volume.VertexBuffer)
        {
            (void)volume.Streams->setupStreams(volume.VertexBuffer, POSITION_ONLY);
        }
        volume.Primitives =
            video::CPrimitiveStream(video::EPT_TRIANGLES, volume.IndexBuffer, 0, video::EIT_16BIT);
        volume.Resized = false;
    }
    else if (volume.Resized && volume.VertexBuffer && volume.IndexBuffer)
    {
        // The arrays were replaced: the buffers follow them.
        volume.VertexBuffer->reset(vertexBytes, volume.Vertices.data(), false);
        volume.IndexBuffer->reset(indexBytes, volume.Indices.data(), false);
        volume.Resized = false;
    }
    if (volume.Streams)
    {
        volume.Streams->setVertexCount(volume.VertexSlotCount);
    }
    volume.Primitives.Count = volume.IndexCount;
    volume.Primitives.VertexStart = volume.FirstVertex == 0xFFFF ? 0 : volume.FirstVertex;
    volume.Primitives.VertexEnd = volume.EndVertex;
}

// ---- Frame ----

bool CShadowVolumeSceneNode::onRegisterSceneNode()
{
    CSceneManager* manager = getSceneManager();
    if (manager == nullptr)
    {
        return true;
    }
    (void)manager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(1),
                                            RENDER_PASS_SHADOW, nullptr, 0x7FFFFFFF);
    if (!m_flag)
    {
        (void)manager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(2),
                                                RENDER_PASS_SHADOW, nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CShadowVolumeSceneNode::render(void* renderData)
{
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    if (driver == nullptr || m_usedCount == 0)
    {
        return;
    }
    driver->setTransform(video::ETS_WORLD, getParentTransformation());
    const core::u8* techniques = m_caps ? TechniqueZFail : TechniqueZPass;
    if (Material)
    {
        const auto data = reinterpret_cast<std::uintptr_t>(renderData);
        if (data == 1 || data == 2)
        {
            Material->setTechnique(techniques[data - 1]);
        }
        driver->setMaterial(Material, Material->getTechnique(), nullptr);
    }
    for (core::u32 i = 0; i < m_usedCount; ++i)
    {
        const SShadowVolume& volume = m_volumes[i];
        if (volume.Streams && volume.IndexCount != 0)
        {
            driver->draw(volume.Streams, volume.Primitives, nullptr, nullptr);
        }
    }
}

}  // namespace ferrix::scene
