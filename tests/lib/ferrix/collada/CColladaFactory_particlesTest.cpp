#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "res/SceneFileSupport.h"
#include "scene/CParticleSystemSceneNode.h"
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

    /// The classic system a node keeps as its only child, or null.
    static scene::CParticleSystemSceneNode* system(scene::ISceneNode& node)
    {
        return node.getChildren().empty()
                   ? nullptr
                   : static_cast<scene::CParticleSystemSceneNode*>(&node.getChildren().front());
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
    bool sprites;
    SParticleAxes axes;
};

}  // namespace

TEST_F(CColladaFactory_particlesTest, FirstGenerationShapesChooseSpritesOrMeshesAndTurnSprites)
{
    ASSERT_NE(database.getFile(), nullptr);
    const vector3df zero(0, 0, 0);
    const SAxesCase cases[] = {
        {"sprite without axes", 0, SPRITE_NO_AXES, true, true, {}},
        {"mode 1 with both axes",
         0,
         SPRITE_MODE_1,
         true,
         true,
         {true, true, vector3df(0.5f, 0, 0), zero, false, false}},
        {"mode 3 faces the viewer",
         0,
         SPRITE_MODE_3,
         true,
         true,
         {false, true, zero, zero, true, false}},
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
        EXPECT_EQ(particles.isInitialised(), c.initialised);
        EXPECT_EQ(particles.hasSprites(), c.sprites);
        const SParticleAxes& axes = particles.getAxes();
        EXPECT_EQ(axes.UseAxisA, c.axes.UseAxisA);
        EXPECT_EQ(axes.UseAxisB, c.axes.UseAxisB);
        EXPECT_EQ(axes.AxisA, c.axes.AxisA);
        EXPECT_EQ(axes.AxisB, c.axes.AxisB);
        EXPECT_EQ(axes.Facing, c.axes.Facing);
        EXPECT_EQ(particles.getParticleMesh() != nullptr, c.initialised && !c.sprites);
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
    EXPECT_TRUE(turned.hasSprites());
    EXPECT_TRUE(turned.getAxes().UseAxisA);
    EXPECT_EQ(turned.getAxes().AxisA, vector3df(0, 0.5f, 0));
    EXPECT_FALSE(turned.getAxes().UseAxisB) << "axis B not given";
    EXPECT_TRUE(turned.getAxes().LocalAxes);

    const SFNPSEmitter meshes = fnps(1, 0);
    node =
        factory.createFerrixNewParticleSystem(database, driver.get(), &meshes, noForces, nullptr);
    EXPECT_TRUE(static_cast<IParticleSystemSceneNode&>(*node).isInitialised());
    EXPECT_FALSE(static_cast<IParticleSystemSceneNode&>(*node).hasSprites());

    const SFNPSEmitter unknown = fnps(2, ORIENTATION);
    node =
        factory.createFerrixNewParticleSystem(database, driver.get(), &unknown, noForces, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(static_cast<IParticleSystemSceneNode&>(*node).isInitialised());
    EXPECT_EQ(static_cast<IParticleSystemSceneNode&>(*node).getParticleCount(), 0);
}

TEST_F(CColladaFactory_particlesTest, RecordValuesDriveEmissionAndBlocksOutsideTheFileAreLogged)
{
    CapturingLogger logger;
    // A sphere domain whose radius lies in the file: 40 particles a second.
    SEmitter record = emitter(0, SPRITE_NO_AXES);
    record.EmitterType = 1;
    record.Domain.Word = DOMAIN;
    auto node = factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
    scene::CParticleSystemSceneNode* classic = system(*node);
    ASSERT_NE(classic, nullptr);
    classic->doParticleSystem(1000);
    classic->doParticleSystem(1500);
    EXPECT_EQ(static_cast<IParticleSystemSceneNode&>(*node).getParticleCount(), 20);
    for (core::u32 i = 0; i < 20; ++i)
    {
        EXPECT_LE(classic->getParticles()[i].position.getLength(), 0.5001f);
    }
    EXPECT_TRUE(logger.text().empty()) << logger.text();

    // A domain past the file's end: emitted from a point, logged.
    record.Domain.Word = OUTSIDE;
    node = factory.createParticleSystem(database, driver.get(), &record, noForces, nullptr);
    EXPECT_NE(logger.text().find("birth domain outside the file"), std::string::npos);
    system(*node)->doParticleSystem(1000);
    system(*node)->doParticleSystem(1100);
    EXPECT_EQ(static_cast<IParticleSystemSceneNode&>(*node).getParticleCount(), 4);

    // Shape and orientation blocks past the end: nothing initialised or turned, logged.
    const SEmitter lostShape = emitter(0, OUTSIDE);
    node = factory.createParticleSystem(database, driver.get(), &lostShape, noForces, nullptr);
    EXPECT_FALSE(static_cast<IParticleSystemSceneNode&>(*node).isInitialised());
    EXPECT_NE(logger.text().find("shape record outside the file"), std::string::npos);
    const SFNPSEmitter lostOrientation = fnps(0, OUTSIDE);
    node = factory.createFerrixNewParticleSystem(database, driver.get(), &lostOrientation, noForces,
                                                 nullptr);
    EXPECT_FALSE(static_cast<IParticleSystemSceneNode&>(*node).getAxes().UseAxisB);
    EXPECT_NE(logger.text().find("orientation outside the file"), std::string::npos);

    // Hostile numbers count as 0: no particles, no NaN.
    SEmitter hostile = emitter(0, SPRITE_NO_AXES);
    hostile.BirthRate = -5.0f;
    hostile.Life = std::numeric_limits<core::f32>::quiet_NaN();
    node = factory.createParticleSystem(database, driver.get(), &hostile, noForces, nullptr);
    system(*node)->doParticleSystem(1000);
    system(*node)->doParticleSystem(2000);
    EXPECT_EQ(static_cast<IParticleSystemSceneNode&>(*node).getParticleCount(), 0);

    EXPECT_EQ(factory.createParticleSystem(database, driver.get(), nullptr, noForces, nullptr),
              nullptr);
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
