// What both particle node generations share. Particle counts are cut to what 16-bit indices
// address (16384 quads, or 65536 vertices of mesh copies) and mesh copies to the index budget
// (MAX_PARTICLE_INDICES indices in all) with one log line, so the shared index buffer always
// covers every particle a system may keep; a node without a system, a material or a parent
// animates and draws nothing.
#include "ferrix/collada/TParticleSystemSceneNode.h"

#include "ferrix/collada/CAnimationBlock.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/ps/FNPSParticle.h"
#include "ferrix/ps/psCompositions.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ESceneNodeRenderPass.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IMaterialParameters.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/geometryCreatorSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

namespace ferrix::collada
{

namespace
{

constexpr core::u32 BILLBOARD_ATTRIBUTES = 0x60003;
constexpr core::u16 QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};
constexpr SChannel::Type MATERIAL_PARAMETER_CHANNEL = 86;
constexpr SChannel::Type DIFFUSE_CHANNEL = 25;
constexpr SChannel::Type ANY_TEXTURE_TRANSFORM = 256;
constexpr unsigned char WHOLE_PARAMETER = 255;
/// Vertices 16-bit indices address.
constexpr core::s64 MAX_INDEXED_VERTICES = 65536;
/// Indices one mesh system's index buffer may hold in all (1 MiB): room for 65536 vertices of
/// copies of a closed mesh, far below what a forged index count asks for.
constexpr core::s64 MAX_PARTICLE_INDICES = core::s64(1) << 19;

template <class P>
struct SCompositions;

template <>
struct SCompositions<ps::SParticle>
{
    using Billboard = ps::PBillboardSystem;
    using Mesh = ps::PMeshSystem;
};

template <>
struct SCompositions<ps::FNPSParticle>
{
    using Billboard = ps::FNPSBillboardSystem;
    using Mesh = ps::FNPSMeshSystem;
};

/// A new system of composition Mixin from the particle system factory.
template <class P, class... Models>
std::unique_ptr<ps::IParticleSystem<P>> compose(const ps::PSMixin<P, Models...>*)
{
    return ps::PSManager::getInstance().template createParticleSystem<P, Models...>();
}

/// The shared quad: four vertices whose texture coordinates the bakers keep, six indices.
boost::intrusive_ptr<scene::CMeshBuffer> createQuad(video::IVideoDriver* driver)
{
    boost::intrusive_ptr<scene::CMeshBuffer> quad =
        scene::geometry::createMeshBuffer(BILLBOARD_ATTRIBUTES, driver, 4, 6);
    const scene::geometry::SMeshAccess access(*quad, video::EBMA_WRITE_LOCAL);
    video::CPrimitiveStream::SMapBuffer<core::u16> indices(quad->Primitives,
                                                           video::EBMA_WRITE_LOCAL);
    if (access.Positions.get() == nullptr || indices.get() == nullptr)
    {
        os::Printer::log("particle system: the driver made no billboard quad", ELL_ERROR);
        return nullptr;
    }
    const core::vector2df corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (core::u32 v = 0; v < 4; ++v)
    {
        access.setTexCoord(v, corners[v]);
    }
    std::copy(std::begin(QUAD_INDICES), std::end(QUAD_INDICES), indices.get());
    return quad;
}

/// Fills target with count copies of mesh's indices, copy p offset by p x vertices; false
/// when a buffer cannot be mapped or sized, or the copies pass MAX_PARTICLE_INDICES.
bool repeatIndices(video::IVideoDriver& driver, const scene::CMeshBuffer& mesh, core::s32 count,
                   boost::intrusive_ptr<video::IBuffer>& target)
{
    const core::u32 perCopy = mesh.Primitives.Count;
    const core::u32 vertices = mesh.Streams->getVertexCount();
    const core::s64 indices = static_cast<core::s64>(std::max<core::s32>(count, 0)) * perCopy;
    if (indices > MAX_PARTICLE_INDICES)
    {
        return false;
    }
    const auto bytes = static_cast<core::u32>(indices * 2);
    if (!target)
    {
        target = driver.createBuffer(video::EBT_INDEX, video::EBU_CLIENT_MEMORY, 0, nullptr, true);
    }
    if (!target)
    {
        return false;
    }
    if (target->getSize() < bytes)
    {
        target->reset(bytes, FerrixAlloc(bytes, memory::EMH_DEFAULT), true);
    }
    const video::CPrimitiveStream::SMapBuffer<const core::u16> in(mesh.Primitives,
                                                                  video::EBRMA_READ);
    video::SBufferMapGuard<core::u16> out(target.get(), 0, video::EBMA_WRITE_LOCAL);
    if (in.get() == nullptr || out.get() == nullptr)
    {
        return false;
    }
    for (core::u32 p = 0; p < static_cast<core::u32>(count); ++p)
    {
        for (core::u32 i = 0; i < perCopy; ++i)
        {
            out.get()[std::size_t(p) * perCopy + i] =
                static_cast<core::u16>(in.get()[i] + p * vertices);
        }
    }
    return true;
}

}  // namespace

template <class P>
boost::intrusive_ptr<scene::CMeshBuffer> TParticleSystemSceneNode<P>::BillboardMeshBuffer;
template <class P>
boost::intrusive_ptr<video::IBuffer> TParticleSystemSceneNode<P>::OutBillboardIndexBuffer;
template <class P>
core::s32 TParticleSystemSceneNode<P>::BillboardMaxParticles = 0;

template <class P>
TParticleSystemSceneNode<P>::TParticleSystemSceneNode(const CColladaDatabase& database,
                                                      const char* uid,
                                                      const vector<pointer<char>>* forces,
                                                      CRootSceneNode* root)
    : IParticleSystemSceneNode(database, uid, forces, root)
{
}

template <class P>
TParticleSystemSceneNode<P>::~TParticleSystemSceneNode() = default;

template <class P>
void TParticleSystemSceneNode<P>::deleteSharedBuffer()
{
    boost::intrusive_ptr<video::IBuffer> indices;
    indices.swap(OutBillboardIndexBuffer);
    boost::intrusive_ptr<scene::CMeshBuffer> quad;
    quad.swap(BillboardMeshBuffer);
    BillboardMaxParticles = 0;
}

// ---- Configuration ----

template <class P>
bool TParticleSystemSceneNode<P>::createSystem(video::IVideoDriver* driver, bool billboard)
{
    if (m_system)
    {
        os::Printer::log("particle system: already initialised", getUID(), ELL_WARNING);
        return false;
    }
    using C = SCompositions<P>;
    m_system = billboard ? compose(static_cast<const typename C::Billboard*>(nullptr))
                         : compose(static_cast<const typename C::Mesh*>(nullptr));
    m_billboard = billboard;
    m_videoDriver = driver;
    return true;
}

template <class P>
void TParticleSystemSceneNode<P>::setDomain(core::s32 type, pointer<core::f32> domain)
{
    setParameter<core::s32>("EmitterType", type);
    const core::u32 count = type == 0 ? 3 : type == 1 ? 1 : type == 2 ? 2 : 0;
    const core::f32* values = count != 0 ? recordFloats(domain, count, "birth domain") : nullptr;
    if (values == nullptr)
    {
        return;
    }
    setParameter<core::f32>("RadiusLength", values[0]);
    if (type == 0)
    {
        setParameter<core::f32>("Width", values[1]);
        setParameter<core::f32>("Height", values[2]);
    }
    else if (type == 2)
    {
        setParameter<core::f32>("Height", values[1]);
    }
}

template <class P>
core::s32 TParticleSystemSceneNode<P>::capParticles(core::s64 particles, core::s64 limit,
                                                    const char* what) const
{
    if (particles > limit)
    {
        const res::File* file = getDatabase().getFile();
        os::Printer::logf(ELL_WARNING, "%s: particle system %s: %lld particles, %s %lld",
                          file != nullptr ? file->getName().c_str() : "(no file)", getUID(),
                          static_cast<long long>(particles), what, static_cast<long long>(limit));
        return static_cast<core::s32>(limit);
    }
    return static_cast<core::s32>(std::max<core::s64>(particles, 0));
}

template <class P>
void TParticleSystemSceneNode<P>::prepareRendering(core::s32 particles)
{
    if (m_billboard && m_videoDriver != nullptr)
    {
        if (!BillboardMeshBuffer)
        {
            BillboardMeshBuffer = createQuad(m_videoDriver);
        }
        setMeshReference(BillboardMeshBuffer);
        if (particles > BillboardMaxParticles && BillboardMeshBuffer)
        {
            if (repeatIndices(*m_videoDriver, *BillboardMeshBuffer, particles,
                              OutBillboardIndexBuffer))
            {
                BillboardMaxParticles = particles;
            }
            else
            {
                os::Printer::log("particle system: no billboard index buffer for", getUID(),
                                 ELL_ERROR);
            }
        }
        setParameter("OutIndexBuffer", OutBillboardIndexBuffer);
        m_vertexAttributeMask = BILLBOARD_ATTRIBUTES;
    }
    setParameter<scene::CMeshBuffer*>("RenderMesh", getParticleMesh().get());
    m_viewMatrixParameter =
        m_system->template getParameter<core::CMatrix4<core::f32>>("ViewMatrix");
    m_boundingBoxParameter = m_system->template getParameter<core::aabbox3df>("BBox");
}

template <class P>
core::s32 TParticleSystemSceneNode<P>::prepareMesh(
    const boost::intrusive_ptr<scene::CMeshBuffer>& mesh, core::s32 particles)
{
    setMeshReference(mesh);
    if (!m_system)
    {
        return 0;
    }
    setParameter<scene::CMeshBuffer*>("RenderMesh", mesh.get());
    if (m_billboard || !mesh || !mesh->Streams || m_videoDriver == nullptr)
    {
        return 0;
    }
    const core::u32 vertices = std::max<core::u32>(mesh->Streams->getVertexCount(), 1);
    const core::u32 perCopy = std::max<core::u32>(mesh->Primitives.Count, 1);
    const core::s64 byVertices = MAX_INDEXED_VERTICES / vertices;
    const core::s64 byIndices = MAX_PARTICLE_INDICES / perCopy;
    m_meshParticles =
        byIndices < byVertices
            ? capParticles(
                  particles, byIndices,
                  (std::to_string(perCopy) + " indices each, the index budget holds").c_str())
            : capParticles(particles, byVertices);
    if (byIndices == 0)
    {
        return 0;  // one copy alone passes the budget: the system draws nothing
    }
    boost::intrusive_ptr<video::IBuffer> indices;
    if (!repeatIndices(*m_videoDriver, *mesh, m_meshParticles, indices))
    {
        os::Printer::log("particle system: no mesh index buffer for", getUID(), ELL_ERROR);
        m_meshParticles = 0;
        return 0;
    }
    setParameter("OutIndexBuffer", indices);
    m_vertexAttributeMask = mesh->Streams->getActiveAttributeMask();
    return m_meshParticles;
}

template <class P>
void TParticleSystemSceneNode<P>::bindMaterialTracks()
{
    const CColladaDatabase& database = getDatabase();
    CAnimationStreamingManager* streaming = CAnimationStreamingManager::ofLoadedFiles();
    const SLibraryAnimationClips* clips = database.getAnimationClipLibrary();
    const SAnimationClip whole = database.getWholeRangeClip();
    const SAnimationClip* clip =
        clips != nullptr && clips->Count != 0 ? database.getAnimationClip(0) : &whole;
    for (const boost::intrusive_ptr<video::CMaterial>& material : materials())
    {
        const char* name = material->getName().c_str();
        const video::CMaterialRenderer* renderer = material->getRenderer().get();
        const core::u16 diffuse =
            renderer != nullptr ? renderer->getParameterID(video::ESPT_DIFFUSE_COLOR, 0) : 0xFFFF;
        if (streaming != nullptr && clip != nullptr)
        {
            m_animationBlock = streaming->getAnimationBlock(
                {database, clip, std::clamp(clip->Start, 0, std::max(clip->End, 0))});
            setParameter<void*>("AnimationDatabase",
                                m_animationBlock ? m_animationBlock->getData() : nullptr);
        }
        const SAnimation* track =
            diffuse != 0xFFFF
                ? database.getAnimation(name, MATERIAL_PARAMETER_CHANNEL,
                                        renderer->getParameterDef(diffuse).Name.c_str())
                : nullptr;
        if (track == nullptr)
        {
            track = database.getAnimation(name, DIFFUSE_CHANNEL, WHOLE_PARAMETER);
        }
        if (track == nullptr)
        {
            track =
                database.getAnimation(name, MATERIAL_PARAMETER_CHANNEL, "__verizude_Diffuse_color");
        }
        setParameter<const SAnimation*>("DiffuseColorTrack", track);
        setParameter<const SAnimation*>(
            "TextureTransformTrack",
            database.getAnimation(name, ANY_TEXTURE_TRANSFORM, WHOLE_PARAMETER));
    }
}

template <class P>
void TParticleSystemSceneNode<P>::startSystem()
{
    if (!m_system)
    {
        return;
    }
    if (materials().empty())
    {
        os::Printer::log("particle system: no material bound, particles are not drawn", getUID(),
                         ELL_WARNING);
        return;
    }
    bindMaterialTracks();
    const video::CMaterialRenderer* renderer = materials().front()->getRenderer().get();
    m_diffuseParameterId =
        renderer != nullptr ? renderer->getParameterID(video::ESPT_DIFFUSE_COLOR, 0) : 0xFFFF;
    setParameter("RenderMaterial", materials().front());
    m_system->init();
}

// ---- Queries ----

template <class P>
core::s32 TParticleSystemSceneNode<P>::getParticleCount() const
{
    return m_system ? static_cast<core::s32>(m_system->particles.size()) : 0;
}

template <class P>
void* TParticleSystemSceneNode<P>::getParticleSystemParameter(const char* name) const
{
    return m_system ? m_system->getParameter(name) : nullptr;
}

template <class P>
void TParticleSystemSceneNode<P>::setBillboardAxes(const SParticleAxes& axes)
{
    if (!m_system)
    {
        return;
    }
    m_system->useFixedRight = axes.UseAxisA;
    m_system->fixedRight = axes.AxisA;
    m_system->useFixedUp = axes.UseAxisB;
    m_system->fixedUp = axes.AxisB;
    m_system->alignToVelocity = axes.Facing;
    m_system->fixedAxesLocal = axes.LocalAxes;
}

template <class P>
SParticleAxes TParticleSystemSceneNode<P>::getBillboardAxes() const
{
    SParticleAxes axes;
    if (m_system)
    {
        axes.UseAxisA = m_system->useFixedRight;
        axes.AxisA = m_system->fixedRight;
        axes.UseAxisB = m_system->useFixedUp;
        axes.AxisB = m_system->fixedUp;
        axes.Facing = m_system->alignToVelocity;
        axes.LocalAxes = m_system->fixedAxesLocal;
    }
    return axes;
}

template <class P>
const core::aabbox3df& TParticleSystemSceneNode<P>::getTransformedBoundingBox() const
{
    return m_boundingBoxParameter != nullptr ? *m_boundingBoxParameter : m_emptyBox;
}

template <class P>
const core::aabbox3df& TParticleSystemSceneNode<P>::getBoundingBox() const
{
    const core::vector3df offset = getAbsoluteTransformation().getTranslation();
    m_localBox = getTransformedBoundingBox();
    m_localBox.minEdge -= offset;
    m_localBox.maxEdge -= offset;
    return m_localBox;
}

// ---- Forces ----

template <class P>
void TParticleSystemSceneNode<P>::unbindForce(const particle_system::CForceSceneNode& force)
{
    // Only the id takes part in the search.
    struct SPattern final : ps::PForce<P>
    {
        using ps::PForce<P>::PForce;
        void apply(typename ps::IParticleContext<P>::ParticleItt,
                   typename ps::IParticleContext<P>::ParticleItt, ps::IParticleContext<P>*) override
        {
        }
    };
    if (m_system)
    {
        const SPattern pattern(force.getForceId(), 0);
        m_system->removePForce(&pattern);
    }
    forgetForce(force);
}

// ---- Frame ----

template <class P>
core::CMatrix4<core::f32> TParticleSystemSceneNode<P>::cameraView() const
{
    const scene::CSceneManager* manager = getSceneManager();
    const scene::ICameraSceneNode* camera =
        manager != nullptr ? manager->getActiveCamera() : nullptr;
    return camera != nullptr ? camera->getViewMatrix() : core::CMatrix4<core::f32>();
}

template <class P>
void TParticleSystemSceneNode<P>::advance(core::u32 timeMs, bool readColour)
{
    video::SColor colour(255, 255, 255, 255);
    if (readColour && !materials().empty() &&
        !materials().front()->getParameter(m_diffuseParameterId, 0, colour))
    {
        colour = video::SColor(255, 255, 255, 255);
    }
    m_system->update(static_cast<core::f32>(timeMs) / 1000.0f, colour);
}

template <class P>
bool TParticleSystemSceneNode<P>::onRegisterSceneNode()
{
    scene::CSceneManager* manager = getSceneManager();
    if (manager != nullptr && getParticleCount() > 0 && !materials().empty())
    {
        (void)manager->registerNodeForRendering(this, materials().front(), nullptr,
                                                scene::RENDER_PASS_TRANSPARENT, nullptr,
                                                0x7FFFFFFF);
    }
    return true;
}

template <class P>
void TParticleSystemSceneNode<P>::render(void*)
{
    scene::CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    const scene::CMeshBuffer* mesh = getParticleMesh().get();
    if (driver == nullptr || !m_system || materials().empty() || mesh == nullptr ||
        !mesh->Streams || m_viewMatrixParameter == nullptr)
    {
        return;
    }
    *m_viewMatrixParameter = cameraView();
    core::CMatrix4<core::f32> world;
    const core::CMatrix4<core::f32>* system = m_system->getWorldMatrixPtr();
    if (m_system->localSpace && system != nullptr)
    {
        world.setTranslation(system->getTranslation());
    }
    driver->setTransform(video::ETS_WORLD, world);

    // The index buffer covers at most this many particles.
    const core::s32 covered = m_billboard ? BillboardMaxParticles : m_meshParticles;
    const auto particles = static_cast<core::u32>(std::min(getParticleCount(), covered));
    const boost::intrusive_ptr<video::CVertexStreams> streams = m_system->getRenderVertexStreams();
    if (particles == 0 || !streams)
    {
        return;
    }
    const core::u32 vertices = mesh->Streams->getVertexCount() * particles;
    if (driver->getProcessBuffer(video::EPBT_TEMPORARY, 0, vertices, m_vertexAttributeMask, streams,
                                 nullptr, false) != video::EPBR_FILL)
    {
        return;
    }
    streams->updateStates(false);
    const ps::SParticleRenderData data = m_system->getRenderData(0);
    if (m_system->hasColorAnimationTrack())
    {
        // The particles carry the track's colour: the material's own, whatever type its
        // renderer gives it, must not tint it again.
        (void)materials().front()->setParameterCvt(m_diffuseParameterId, 0,
                                                   video::SColor(255, 255, 255, 255));
    }
    if constexpr (std::is_same_v<P, ps::FNPSParticle>)
    {
        // Particles of this generation keep colours of their own, which tint the material's;
        // the fixed-function pipeline draws vertex colours alone, so they carry the tint.
        if ((driver->getDriverType() & 7) != 0 && data.vertexStreams != nullptr)
        {
            tintVertexColours(*data.vertexStreams, vertices);
        }
    }
    const boost::intrusive_ptr<video::CMaterial>& material = materials().front();
    driver->setMaterial(material, material->getTechnique(), nullptr);
    if (data.vertexStreams != nullptr && data.primitiveStream != nullptr)
    {
        driver->draw(data.vertexStreams, *data.primitiveStream, nullptr, nullptr);
    }
    driver->releaseProcessBuffer(video::EPBT_TEMPORARY, streams, 0, m_vertexAttributeMask, nullptr);
}

template <class P>
void TParticleSystemSceneNode<P>::tintVertexColours(video::CVertexStreams& streams,
                                                    core::u32 vertices) const
{
    const video::SColor white(255, 255, 255, 255);
    video::SColor tint = white;
    if (!materials().front()->getParameter(m_diffuseParameterId, 0, tint) || tint == white)
    {
        return;
    }
    video::SVertexStream* stream = streams.getStream(video::EVA_COLOR0);
    if (stream == nullptr || stream->getValueSize() != sizeof(video::SColor))
    {
        return;
    }
    const video::SVertexStream::SMapBuffer<core::u8> colours(*stream, video::EBMA_READ_WRITE);
    if (colours.get() == nullptr)
    {
        return;
    }
    const auto scale = [](core::u32 a, core::u32 b) { return (a * b + 127) / 255; };
    for (core::u32 k = 0; k < std::min(vertices, streams.getVertexCount()); ++k)
    {
        video::SColor c;
        std::memcpy(&c, colours.at(k), sizeof c);
        c = video::SColor(scale(c.getAlpha(), tint.getAlpha()), scale(c.getRed(), tint.getRed()),
                          scale(c.getGreen(), tint.getGreen()), scale(c.getBlue(), tint.getBlue()));
        std::memcpy(colours.at(k), &c, sizeof c);
    }
}

template class TParticleSystemSceneNode<ps::SParticle>;
template class TParticleSystemSceneNode<ps::FNPSParticle>;

}  // namespace ferrix::collada
