#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/ps/PForcesModel.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "res/SceneFileSupport.h"
#include "scene/geometryCreatorSupport.h"
#include "support/CapturingLogger.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using core::vector3df;
using testing_support::CapturingLogger;

namespace
{

constexpr core::u32 BLOCK = res::HEADER_SIZE;
// Blocks of the fixture file, in order after the header.
constexpr core::u32 SPRITE_NO_AXES = BLOCK;
constexpr core::u32 SPRITE_MODE_1 = BLOCK + 36;
constexpr core::u32 CROSS = BLOCK + 72;
constexpr core::u32 SPRITE_MODE_3 = BLOCK + 108;
constexpr core::u32 ORIENTATION = BLOCK + 144;
constexpr core::u32 DOMAIN = BLOCK + 176;
constexpr core::u32 ROOT = BLOCK + 180;
constexpr core::u32 OUTSIDE = 0x00FFFFF0;

/// A stored file, marked relocated, holding shape, orientation and domain blocks and then an
/// empty scene root; emitter records are made in memory and point into it.
class CColladaFactory_particlesTest : public ::testing::Test
{
protected:
    CColladaFactory_particlesTest()
    {
        m_bytes = testing_support::relocatedImage(ROOT + sizeof(SCollada), ROOT);
        put(SPRITE_NO_AXES, SParticleShape{3, 0, 1, {1, 0, 0}, {0, 1, 0}});
        put(SPRITE_MODE_1, SParticleShape{4, 6, 1, {2, 0, 0}, {0, 0, 0}});
        put(CROSS, SParticleShape{2, 0, 0, {}, {}});
        put(SPRITE_MODE_3, SParticleShape{3, 2, 3, {1, 0, 0}, {0, 3, 0}});
        put(ORIENTATION, SParticleOrientation{1, 2, 1, 1, 0, {}, {0, 4, 0}, {1, 0, 0}});
        const core::f32 radius = 0.5f;
        std::memcpy(m_bytes.data() + DOMAIN, &radius, 4);
        const boost::intrusive_ptr<io::IReadFile> read = io::createMemoryReadFile(
            m_bytes.data(), static_cast<long>(m_bytes.size()), "particles.bdae", false);
        database = CColladaDatabase(manager->get(read.get(), true), &factory);
    }
    ~CColladaFactory_particlesTest() override
    {
        database = CColladaDatabase(static_cast<CResFile*>(nullptr), &factory);
        manager->drop();
    }

    template <class T>
    void put(core::u32 offset, const T& block)
    {
        std::memcpy(m_bytes.data() + offset, &block, sizeof(T));
    }

    static SEmitter emitter(core::u32 source, core::u32 shape)
    {
        SEmitter e{};
        e.SourceKind = source;
        e.Shape = shape;
        e.BirthRate = 40.0f;
        e.Life = 10.0f;
        e.TargetSize = 1.0f;
        return e;
    }

    static SFNPSEmitter fnps(core::u8 render, core::u32 orientation)
    {
        SFNPSEmitter e{};
        e.RenderKind = render;
        e.Orientation.Word = orientation;
        e.BirthRate = 40.0f;
        e.Life = 10.0f;
        return e;
    }

    CResFileManager* manager = new CResFileManager(nullptr);
    CColladaFactory factory;
    CColladaDatabase database{static_cast<CResFile*>(nullptr), &factory};
    const boost::intrusive_ptr<video::IVideoDriver> driver =
        video::createNullDriver(nullptr, {64, 64});
    const SForceNames noForces{};

private:
    std::vector<unsigned char> m_bytes;
};

struct SAxesCase
{
    const char* name;
    core::u32 source;
    core::u32 shape;
    bool initialised;
    bool billboard;
    SParticleAxes axes;
};

}  // namespace

TEST_F(CColladaFactory_particlesTest, FirstGenerationShapesChooseSpritesOrMeshesAndTurnSprites)
{
    ASSERT_NE(database.getFile(), nullptr);
    const vector3df zero(0, 0, 0);
    const vector3df right(0.5f, 0, 0);
    const vector3df up(0, 0.5f, 0);
    const SAxesCase cases[] = {
        {"sprite without axes", 0, SPRITE_NO_AXES, true, true, {}},
        {"mode 1 with both axes",
         0,
         SPRITE_MODE_1,
         true,
         true,
         {true, true, right, zero, false, false}},
        {"mode 3 faces the viewer",
         0,
         SPRITE_MODE_3,
         true,
         true,
         {false, true, right, up, true, false}},
        {"cross mesh", 0, CROSS, true, false, {}},
        {"unknown source", 1, SPRITE_NO_AXES, false, false, {}},
    };
    for (const SAxesCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SEmitter record = emitter(c.source, c.shape);
        const boost::intrusive_ptr<scene::ISceneNode> node =
            factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getType(), ESNT_COLLADA_PARTICLE_SYSTEM);
        const auto& particles = static_cast<CParticleSystemSceneNode&>(*node);
        EXPECT_EQ(particles.getParticleSystem() != nullptr, c.initialised);
        EXPECT_EQ(particles.isBillboard(), c.billboard);
        const SParticleAxes axes = particles.getBillboardAxes();
        EXPECT_EQ(axes.UseAxisA, c.axes.UseAxisA);
        EXPECT_EQ(axes.UseAxisB, c.axes.UseAxisB);
        EXPECT_EQ(axes.AxisA, c.axes.AxisA);
        EXPECT_EQ(axes.AxisB, c.axes.AxisB);
        EXPECT_EQ(axes.Facing, c.axes.Facing);
        EXPECT_EQ(particles.getParticleMesh() != nullptr, c.initialised);
    }
}

TEST_F(CColladaFactory_particlesTest, TheCrossIsThreeSquaresFacingBothWays)
{
    const SEmitter record = emitter(0, CROSS);
    const auto node =
        factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
    const boost::intrusive_ptr<scene::CMeshBuffer> cross =
        static_cast<CParticleSystemSceneNode&>(*node).getParticleMesh();
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->Streams->getVertexCount(), 24u);
    ASSERT_EQ(cross->Primitives.Count, 36u);
    const scene::geometry::SMeshAccess access(*cross, video::EBMA_READ_WRITE_LOCAL);
    video::CPrimitiveStream::SMapBuffer<core::u16> indices(cross->Primitives,
                                                           video::EBMA_READ_WRITE_LOCAL);
    ASSERT_NE(indices.get(), nullptr);
    // Quad 3 (vertices 12 to 15): the y = 0 square facing down.
    const core::u16 expected[6] = {12, 13, 14, 12, 14, 15};
    EXPECT_TRUE(std::equal(expected, expected + 6, indices.get() + 18));
    EXPECT_EQ(*access.Normals.at(13), vector3df(0, -1, 0));
    EXPECT_EQ(*access.Positions.at(13), vector3df(-0.5f, 0, 0.5f));
    EXPECT_EQ(*access.Normals.at(20), vector3df(-1, 0, 0));
    EXPECT_EQ(*access.Positions.at(22), vector3df(0, 0.5f, 0.5f));
}

TEST_F(CColladaFactory_particlesTest, SecondGenerationRenderKindsAndOrientation)
{
    const SFNPSEmitter sprites = fnps(0, ORIENTATION);
    auto node =
        factory.createFerrixNewParticleSystem(database, driver.get(), &sprites, noForces, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_COLLADA_FNPS);
    const auto& turned = static_cast<CFerrixNewParticleSystemSceneNode&>(*node);
    EXPECT_TRUE(turned.isBillboard());
    const SParticleAxes axes = turned.getBillboardAxes();
    EXPECT_TRUE(axes.UseAxisA);
    EXPECT_EQ(axes.AxisA, vector3df(0, 0.5f, 0));
    EXPECT_FALSE(axes.UseAxisB) << "axis B not given";
    EXPECT_TRUE(axes.LocalAxes);

    // Mesh particles of this generation have no mesh to draw: said, not left silent.
    const SFNPSEmitter meshes = fnps(1, 0);
    CapturingLogger logger;
    node =
        factory.createFerrixNewParticleSystem(database, driver.get(), &meshes, noForces, nullptr);
    const auto& mesh = static_cast<CFerrixNewParticleSystemSceneNode&>(*node);
    EXPECT_NE(mesh.getParticleSystem(), nullptr);
    EXPECT_FALSE(mesh.isBillboard());
    EXPECT_NE(logger.text().find("second-generation mesh particles have no mesh, nothing is drawn"),
              std::string::npos)
        << logger.text();

    const SFNPSEmitter unknown = fnps(2, ORIENTATION);
    node =
        factory.createFerrixNewParticleSystem(database, driver.get(), &unknown, noForces, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<CFerrixNewParticleSystemSceneNode&>(*node).getParticleSystem(), nullptr);
    EXPECT_EQ(static_cast<IParticleSystemSceneNode&>(*node).getParticleCount(), 0);
}

TEST_F(CColladaFactory_particlesTest, ANodeLeavesItsRootsRegistryWhenItDies)
{
    const auto root = adopt(new CRootSceneNode(database));
    const SEmitter record = emitter(0, SPRITE_NO_AXES);
    auto node = factory.createParticleSystem(database, driver.get(), &record, noForces, root.get());
    EXPECT_EQ(root->getParticleSystem(""), node.get());
    node = nullptr;
    EXPECT_EQ(root->getParticleSystem(""), nullptr);
    root->onPostLoad();
}

namespace
{

boost::intrusive_ptr<video::CMaterial> flatMaterial()
{
    video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    return video::CMaterial::allocate(
        new video::CMaterialRenderer("flat", {}, std::move(techniques)), "flat", 0);
}

template <class T>
T parameter(const IParticleSystemSceneNode& node, const char* name)
{
    const void* slot = node.getParticleSystemParameter(name);
    EXPECT_NE(slot, nullptr) << name;
    return slot != nullptr ? *static_cast<const T*>(slot) : T{};
}

}  // namespace

TEST_F(CColladaFactory_particlesTest, RecordValuesBecomeTheSystemsParameters)
{
    CapturingLogger logger;
    SEmitter record = emitter(0, SPRITE_NO_AXES);
    record.EmitterType = 1;
    record.Domain.Word = DOMAIN;
    record.MaxParticles = 30;
    record.SizeFadeTime = 2.5f;
    record.DirectionType = 1;
    record.Direction.Word = OUTSIDE;
    record.AnimKeyMappingType = 2;
    record.SpinTime = 3.0f;
    record.SpinAxisType = 1;
    record.SpinAxis.Word = ORIENTATION + 16;
    const auto node =
        factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
    const auto& first = static_cast<IParticleSystemSceneNode&>(*node);
    EXPECT_EQ(parameter<core::s32>(first, "EmitterType"), 1);
    EXPECT_EQ(parameter<core::f32>(first, "RadiusLength"), 0.5f);
    EXPECT_EQ(parameter<core::s32>(first, "MaxParticles"), 30);
    EXPECT_EQ(parameter<core::f32>(first, "BirthRate"), 40.0f);
    EXPECT_EQ(parameter<core::f32>(first, "SizeFadeTime"), 2.5f);
    EXPECT_EQ(parameter<core::s32>(first, "AnimKeyMappingType"), 2);
    EXPECT_EQ(parameter<core::f32>(first, "SpinTime"), 3.0f);
    EXPECT_EQ(parameter<vector3df>(first, "SpinAxis"), vector3df(0, 1, 0));
    EXPECT_EQ(parameter<vector3df>(first, "Direction"), vector3df(0, 0, 0));
    EXPECT_NE(logger.text().find("particles.bdae: particle system : direction outside the file"),
              std::string::npos)
        << logger.text();

    SFNPSEmitter second = fnps(0, 0);
    second.MaxParticles = 100;
    second.MaxParticlesVariation = 50;
    second.SizeScale = 3.0f;
    second.SizeScaleOverLife = 1;
    second.SpeedScale = 2.0f;
    second.TextureColumns = 4;
    second.TextureRows = 2;
    second.TextureRandomPick = 1;
    second.SpinPivotPoint[1] = 7.0f;
    const auto node2 =
        factory.createFerrixNewParticleSystem(database, driver.get(), &second, noForces, nullptr);
    const auto& fnpsNode = static_cast<CFerrixNewParticleSystemSceneNode&>(*node2);
    EXPECT_EQ(parameter<core::s32>(fnpsNode, "MaxParticlesVariation"), 50);
    // Over life, the size scale is the curve's: the record's constant is not copied.
    EXPECT_EQ(parameter<core::s32>(fnpsNode, "SizeScaleOverLife"), 1);
    EXPECT_EQ(parameter<core::f32>(fnpsNode, "SizeScale"), 0.0f);
    EXPECT_TRUE(fnpsNode.hasSizeScaleCurve());
    EXPECT_FALSE(fnpsNode.hasSpeedScaleCurve());
    EXPECT_EQ(parameter<core::f32>(fnpsNode, "SpeedScale"), 2.0f);
    EXPECT_EQ(parameter<core::s32>(fnpsNode, "TextureSubDiviseH"), 4);
    EXPECT_EQ(parameter<core::s32>(fnpsNode, "TextureSubDiviseV"), 2) << "rows from their byte";
    EXPECT_EQ(parameter<core::s32>(fnpsNode, "TextureSubDiviseRandomPick"), 1);
    EXPECT_EQ(parameter<vector3df>(fnpsNode, "SpinPivotPoint"), vector3df(0, 7, 0));
    // The index buffer covers every particle the generation model may keep.
    EXPECT_GE(CFerrixNewParticleSystemSceneNode::getBillboardMaxParticles(), 150);
    EXPECT_EQ(fnpsNode.getParticleSystem()->getWorldMatrixPtr(),
              &fnpsNode.getAbsoluteTransformation());

    // Lookups of names no model registered find nothing and add nothing.
    const std::size_t registered = fnpsNode.getParticleSystem()->parameterMap.size();
    EXPECT_EQ(fnpsNode.getParticleSystemParameter("NoSuchParameter"), nullptr);
    EXPECT_EQ(fnpsNode.getParticleSystem()->parameterMap.size(), registered);
}

TEST_F(CColladaFactory_particlesTest, TheSharedIndexBufferGrowsOnlyForMoreParticles)
{
    using First = CParticleSystemSceneNode;
    const auto billboards = [&](core::u32 maximum)
    {
        SEmitter record = emitter(0, SPRITE_NO_AXES);
        record.MaxParticles = maximum;
        return factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
    };
    const auto quadsHeld = []
    {
        const auto& buffer = First::getSharedIndexBuffer();
        return buffer ? buffer->getSize() / 12 : 0u;
    };
    First::deleteSharedBuffer();
    const auto hundred = billboards(100);
    const video::IBuffer* built = First::getSharedIndexBuffer().get();
    EXPECT_EQ(First::getBillboardMaxParticles(), 100);
    EXPECT_EQ(quadsHeld(), 100u);
    const auto fifty = billboards(50);
    EXPECT_EQ(First::getSharedIndexBuffer().get(), built);
    EXPECT_EQ(First::getBillboardMaxParticles(), 100);
    EXPECT_EQ(static_cast<First&>(*fifty).getParticleMesh(), First::getSharedQuad());
    {
        const auto* indices =
            static_cast<const core::u16*>(First::getSharedIndexBuffer()->map(video::EBRMA_READ));
        ASSERT_NE(indices, nullptr);
        const core::u16 last[6] = {396, 397, 398, 396, 398, 399};
        EXPECT_TRUE(std::equal(last, last + 6, indices + 6 * 99));
        First::getSharedIndexBuffer()->unmap();
    }
    EXPECT_EQ(CFerrixNewParticleSystemSceneNode::getSharedQuad() == First::getSharedQuad() &&
                  First::getSharedQuad() != nullptr,
              false)
        << "the generations share nothing";

    First::deleteSharedBuffer();
    EXPECT_EQ(First::getSharedIndexBuffer(), nullptr);
    EXPECT_EQ(First::getSharedQuad(), nullptr);
    EXPECT_EQ(First::getBillboardMaxParticles(), 0);
    const auto again = billboards(50);
    EXPECT_EQ(First::getBillboardMaxParticles(), 50);
    EXPECT_NE(First::getSharedQuad(), nullptr);
    const auto more = billboards(100);
    EXPECT_EQ(First::getBillboardMaxParticles(), 100);
    EXPECT_EQ(quadsHeld(), 100u);
    First::deleteSharedBuffer();
}

TEST_F(CColladaFactory_particlesTest, CountsBeyondSixteenBitIndicesAreCutWithALogLine)
{
    struct SCase
    {
        const char* name;
        bool secondGeneration;
        core::u32 shape;
        core::u32 maximum;
        core::u32 variation;
        core::s32 expectedMaximum;
        core::s32 expectedVariation;
    } const cases[] = {
        {"quads", false, SPRITE_NO_AXES, 20000, 0, 16384, 0},
        {"quads at the limit", false, SPRITE_NO_AXES, 16384, 0, 16384, 0},
        {"cross copies of 24 vertices", false, CROSS, 5000, 0, 2730, 0},
        {"second-generation quads and variation", true, 0, 16000, 1000, 16000, 384},
        {"second-generation variation past the end", true, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 16384, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapturingLogger logger;
        boost::intrusive_ptr<scene::ISceneNode> node;
        if (c.secondGeneration)
        {
            SFNPSEmitter record = fnps(0, 0);
            record.MaxParticles = c.maximum;
            record.MaxParticlesVariation = c.variation;
            node = factory.createFerrixNewParticleSystem(database, driver.get(), &record, noForces,
                                                         nullptr);
        }
        else
        {
            SEmitter record = emitter(0, c.shape);
            record.MaxParticles = c.maximum;
            node = factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
        }
        const auto& particles = static_cast<IParticleSystemSceneNode&>(*node);
        EXPECT_EQ(parameter<core::s32>(particles, "MaxParticles"), c.expectedMaximum);
        if (c.secondGeneration)
        {
            EXPECT_EQ(parameter<core::s32>(particles, "MaxParticlesVariation"),
                      c.expectedVariation);
        }
        const bool cut = static_cast<core::s64>(c.maximum) + c.variation >
                         static_cast<core::s64>(c.expectedMaximum) + c.expectedVariation;
        EXPECT_EQ(logger.text().find("16-bit indices address") != std::string::npos, cut)
            << logger.text();
    }
    CParticleSystemSceneNode::deleteSharedBuffer();
    CFerrixNewParticleSystemSceneNode::deleteSharedBuffer();
}

TEST_F(CColladaFactory_particlesTest, NodesWithoutSystemMaterialOrParentDoNothing)
{
    CapturingLogger logger;
    const SEmitter none = emitter(1, SPRITE_NO_AXES);
    const SEmitter sprites = emitter(0, SPRITE_NO_AXES);
    const auto withoutSystem =
        factory.createParticleSystem(database, driver.get(), &none, noForces, nullptr);
    const auto withoutMaterial =
        factory.createParticleSystem(database, driver.get(), &sprites, noForces, nullptr);
    for (const auto& node : {withoutSystem, withoutMaterial})
    {
        auto& particles = static_cast<IParticleSystemSceneNode&>(*node);
        particles.init();
        particles.onAnimate(1000);
        particles.onAnimate(2000);
        EXPECT_TRUE(particles.onRegisterSceneNode());
        particles.render(nullptr);
        particles.attach(node.get());
        EXPECT_EQ(particles.getParticleCount(), 0);
    }
    EXPECT_NE(logger.text().find("no material bound"), std::string::npos) << logger.text();

    // With a material but no parent: started, yet never advanced.
    const auto orphan =
        factory.createParticleSystem(database, driver.get(), &sprites, noForces, nullptr);
    auto& particles = static_cast<CParticleSystemSceneNode&>(*orphan);
    const auto other =
        factory.createParticleSystem(database, driver.get(), &sprites, noForces, nullptr);
    particles.addMaterial(flatMaterial());
    particles.init();
    particles.onAnimate(1000);
    particles.onAnimate(2000);
    EXPECT_EQ(particles.getParticleCount(), 0);
    EXPECT_NE(&orphan->getBoundingBox(), &other->getBoundingBox())
        << "each node has a box of its own";
    CParticleSystemSceneNode::deleteSharedBuffer();
}

TEST_F(CColladaFactory_particlesTest, ForceNodesBindEachTimeAndUnbindWhenTheyGo)
{
    using particle_system::CDeflectorForceSceneNode;
    using particle_system::CGravityForceSceneNode;
    const SEmitter sprites = emitter(0, SPRITE_NO_AXES);
    auto node = factory.createParticleSystem(database, driver.get(), &sprites, noForces, nullptr);
    auto& particles = static_cast<CParticleSystemSceneNode&>(*node);
    const auto& forces =
        dynamic_cast<ps::PForcesModel<ps::SParticle>&>(*particles.getParticleSystem()).forces;
    const core::f32 settings[7] = {1, 2, 0, 4, 5, 6, 7};
    auto gravity = adopt(new CGravityForceSceneNode(database, nullptr, settings, 3));
    auto deflector = adopt(new CDeflectorForceSceneNode(database, nullptr, settings, 7));
    gravity->bind(&particles);
    gravity->bind(&particles);
    deflector->bind(&particles);
    ASSERT_EQ(forces.size(), 3u) << "a force bound twice acts twice";
    EXPECT_EQ(forces[0]->id, gravity->getForceId());
    EXPECT_EQ(forces[2]->priority, 1) << "deflectors act last";
    EXPECT_EQ(particles.getForces().size(), 3u);

    gravity = nullptr;
    ASSERT_EQ(forces.size(), 1u) << "a destroyed force takes its proxies with it";
    EXPECT_EQ(forces[0]->id, deflector->getForceId());
    EXPECT_EQ(particles.getForces().size(), 1u);

    // A system that goes first leaves the force nothing to unbind.
    node = nullptr;
    EXPECT_TRUE(deflector->getBoundSystems().empty());
    deflector = nullptr;
    CParticleSystemSceneNode::deleteSharedBuffer();
}
