// The default factory's particle systems: the node of the emitter's generation, its system
// created for sprites or for a particle mesh, and the sprite turning the record asks for. The
// shape, geometry and orientation blocks an emitter points to come from the file: a block
// that leaves it is logged and leaves the node uninitialised.
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/geometryCreator.h"
#include "scene/geometryCreatorSupport.h"

namespace ferrix::collada
{

namespace
{

/// Position, texture coordinates 0 and normal: mesh particles take the material's colour.
constexpr core::u32 PARTICLE_MESH_ATTRIBUTES = 0x20003;

enum E_PARTICLE_SOURCE : core::u32
{
    EPS_SHAPE = 0,
    EPS_GEOMETRY = 2
};

enum E_PARTICLE_SHAPE : core::u32
{
    EPSH_CUBE = 1,
    EPSH_CROSS = 2,
    EPSH_SPRITE = 3,
    EPSH_SPRITE_TOO = 4,
    EPSH_SPHERE = 7
};

/// One quad of the cross: its four corners and its normal (each quad is stored twice, the
/// second time with the normal reversed).
struct SCrossQuad
{
    core::f32 Corners[4][3];
    core::f32 Normal[3];
};

constexpr SCrossQuad CROSS_QUADS[3] = {
    {{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, {0, 0, 1}},
    {{{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, {0, 1, 0}},
    {{{0, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}}, {1, 0, 0}},
};

/// Three unit squares through the origin, each facing both ways: 24 vertices, 36 indices.
boost::intrusive_ptr<scene::CMeshBuffer> createCrossBuffer(video::IVideoDriver* driver)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer =
        scene::geometry::createMeshBuffer(PARTICLE_MESH_ATTRIBUTES, driver, 24, 36);
    const scene::geometry::SMeshAccess access(*buffer, video::EBMA_WRITE_LOCAL);
    video::CPrimitiveStream::SMapBuffer<core::u16> indices(buffer->Primitives,
                                                           video::EBMA_WRITE_LOCAL);
    if (access.Positions.get() == nullptr || indices.get() == nullptr)
    {
        os::Printer::log("particle system: the driver made no cross mesh", ELL_ERROR);
        return nullptr;
    }
    for (core::u32 q = 0; q < 6; ++q)
    {
        const SCrossQuad& quad = CROSS_QUADS[q / 2];
        const core::f32 side = q % 2 == 0 ? 1.0f : -1.0f;
        for (core::u32 c = 0; c < 4; ++c)
        {
            const core::f32* p = quad.Corners[c];
            access.setPosition(4 * q + c, core::vector3df(p[0], p[1], p[2]));
            access.setNormal(
                4 * q + c, core::vector3df(quad.Normal[0], quad.Normal[1], quad.Normal[2]) * side);
        }
        const core::u16 first = static_cast<core::u16>(4 * q);
        const core::u16 table[6] = {
            first, static_cast<core::u16>(first + 1), static_cast<core::u16>(first + 2),
            first, static_cast<core::u16>(first + 2), static_cast<core::u16>(first + 3)};
        std::copy(table, table + 6, indices.get() + 6 * q);
    }
    return buffer;
}

/// Buffer 0 of mesh, or null (logged) without one.
boost::intrusive_ptr<scene::CMeshBuffer> firstBuffer(const boost::intrusive_ptr<scene::IMesh>& mesh,
                                                     const char* emitter)
{
    if (!mesh || mesh->getMeshBufferCount() == 0)
    {
        os::Printer::log("particle system: no particle mesh could be built for", emitter,
                         ELL_WARNING);
        return nullptr;
    }
    return mesh->getMeshBuffer(0);
}

/// The mesh of the geometry the node named by url instantiates first, or null (logged).
boost::intrusive_ptr<scene::IMesh> geometryOfNode(const CColladaDatabase& database,
                                                  video::IVideoDriver* driver, const char* url)
{
    const res::File* file = database.getFile();
    const SNode* node = url != nullptr && url[0] != '\0' ? database.getNode(url + 1) : nullptr;
    const SInstance* entry = node != nullptr ? file->at(node->Instances, 0) : nullptr;
    const auto* instance =
        entry != nullptr ? file->get(pointer<SInstanceRecord>{entry->Record.Word}) : nullptr;
    const char* geometryUrl = instance != nullptr ? file->getString(instance->Url) : nullptr;
    unsigned int mask = CColladaDatabase::EFM_GEOMETRIES;
    const auto* geometry = geometryUrl != nullptr && geometryUrl[0] != '\0'
                               ? static_cast<const SGeometry*>(database.find(geometryUrl + 1, mask))
                               : nullptr;
    if (geometry == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "%s: particle geometry of node %s not found",
                          file->getName().c_str(), url != nullptr ? url : "(outside the file)");
        return nullptr;
    }
    return database.constructGeometry(driver, geometry);
}

/// Writes the sprite turning of a first-generation shape record.
void turnSprites(SParticleAxes& axes, const SParticleShape& shape)
{
    if (shape.AxisFlags == 0)
    {
        return;
    }
    switch (shape.Mode)
    {
        case 1:
            if ((shape.AxisFlags & 2) != 0)
            {
                axes.AxisA = SParticleAxes::prepare(shape.AxisA);
                axes.UseAxisA = true;
            }
            if ((shape.AxisFlags & 4) != 0)
            {
                axes.AxisB = SParticleAxes::prepare(shape.AxisB);
                axes.UseAxisB = true;
            }
            break;
        case 2:
            axes.AxisB = SParticleAxes::prepare(shape.AxisB);
            axes.UseAxisB = true;
            break;
        case 3:
            axes.Facing = true;
            axes.UseAxisA = false;
            axes.UseAxisB = true;
            break;
        default:
            break;
    }
}

/// Writes the sprite turning of a second-generation orientation record.
void turnSprites(SParticleAxes& axes, const SParticleOrientation& orientation)
{
    if (orientation.Enabled == 0)
    {
        return;
    }
    switch (orientation.Mode)
    {
        case 0:
            axes.Facing = true;
            axes.UseAxisA = false;
            axes.UseAxisB = true;
            break;
        case 1:
            axes.AxisB = SParticleAxes::prepare(orientation.AxisB);
            axes.UseAxisB = true;
            break;
        case 2:
            if (orientation.AxisAGiven != 0)
            {
                axes.AxisA = SParticleAxes::prepare(orientation.AxisA);
                axes.UseAxisA = true;
            }
            if (orientation.AxisBGiven != 0)
            {
                axes.AxisB = SParticleAxes::prepare(orientation.AxisB);
                axes.UseAxisB = true;
            }
            axes.LocalAxes = orientation.LocalAxes != 0;
            break;
        default:
            break;
    }
}

/// Whether an emitter record of a loaded file is given; false is logged.
bool hasEmitter(const res::File* file, const void* emitter)
{
    if (emitter == nullptr || file == nullptr)
    {
        os::Printer::log("scene factory: particle system without an emitter record", ELL_ERROR);
        return false;
    }
    return true;
}

}  // namespace

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createFerrixNewParticleSystem(
    const CColladaDatabase& database, video::IVideoDriver* driver, const SFNPSEmitter* emitter,
    const SForceNames& forces, CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    if (!hasEmitter(file, emitter))
    {
        return nullptr;
    }
    auto node = adopt(new (memory::EMH_DEFAULT)
                          CFerrixNewParticleSystemSceneNode(database, emitter, &forces, root));
    if (emitter->RenderKind == 1)
    {
        // The record names no mesh for its particles (the scene compiler refuses such
        // emitters): the system runs, but draws nothing.
        os::Printer::log(
            "particle system: second-generation mesh particles have no mesh, "
            "nothing is drawn",
            node->getUID(), ELL_WARNING);
        node->initParticleSystem(driver, false);
    }
    else if (emitter->RenderKind == 0)
    {
        node->initParticleSystem(driver, true);
        const SParticleOrientation* orientation = file->get(emitter->Orientation);
        if (orientation != nullptr)
        {
            SParticleAxes axes = node->getBillboardAxes();
            turnSprites(axes, *orientation);
            node->setBillboardAxes(axes);
        }
        else if (!emitter->Orientation.isNull())
        {
            os::Printer::log("particle system: orientation outside the file, not read",
                             node->getUID(), ELL_WARNING);
        }
    }
    return node;
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createParticleSystem(
    const CColladaDatabase& database, video::IVideoDriver* driver, const SEmitter* emitter,
    const SForceNames& forces, CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    if (!hasEmitter(file, emitter))
    {
        return nullptr;
    }
    auto node =
        adopt(new (memory::EMH_DEFAULT) CParticleSystemSceneNode(database, emitter, &forces, root));
    if (emitter->SourceKind == EPS_GEOMETRY)
    {
        const char* url = file->getString(pointer<char>{emitter->Shape});
        const boost::intrusive_ptr<scene::CMeshBuffer> mesh =
            firstBuffer(geometryOfNode(database, driver, url), node->getUID());
        node->initParticleSystem(driver, false);
        node->setParticleMesh(mesh);
        return node;
    }
    const SParticleShape* shape = emitter->SourceKind == EPS_SHAPE
                                      ? file->get(pointer<SParticleShape>{emitter->Shape})
                                      : nullptr;
    if (emitter->SourceKind == EPS_SHAPE && shape == nullptr)
    {
        os::Printer::log("particle system: shape record outside the file, not initialised",
                         node->getUID(), ELL_WARNING);
    }
    if (shape == nullptr)
    {
        return node;
    }
    switch (shape->Kind)
    {
        case EPSH_CUBE:
        case EPSH_SPHERE:
        {
            const boost::intrusive_ptr<scene::IMesh> mesh =
                shape->Kind == EPSH_CUBE
                    ? scene::createCubeMesh(PARTICLE_MESH_ATTRIBUTES, driver, 1.0f)
                    : scene::createSphereMesh(PARTICLE_MESH_ATTRIBUTES, driver, 1.0f, 15, 15);
            node->initParticleSystem(driver, false);
            node->setParticleMesh(firstBuffer(mesh, node->getUID()));
            break;
        }
        case EPSH_CROSS:
            node->initParticleSystem(driver, false);
            node->setParticleMesh(createCrossBuffer(driver));
            break;
        case EPSH_SPRITE:
        case EPSH_SPRITE_TOO:
        {
            node->initParticleSystem(driver, true);
            SParticleAxes axes = node->getBillboardAxes();
            turnSprites(axes, *shape);
            node->setBillboardAxes(axes);
            break;
        }
        default:
            break;
    }
    return node;
}

}  // namespace ferrix::collada
