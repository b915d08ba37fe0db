#include "ferrix/collada/CColladaFactory.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/createMaterialRenderer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/CVertexStreams.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ferrix;
using namespace testing_support;
using collada::CColladaDatabase;
using collada::CResFileManager;

namespace
{

/// A real OpenGL ES 2.0 driver and a scene file manager reading from the disk.
struct FactoryFixture : ::testing::Test
{
    ~FactoryFixture() override { manager->drop(); }

    video::CMaterialRendererManager& renderers()
    {
        return *gl.driver->getMaterialRendererManager();
    }
    static std::string passShader(video::CMaterialRenderer& renderer)
    {
        const video::SRenderPass* pass = renderer.getRenderPass(0, 0);
        return pass != nullptr && pass->Shader ? pass->Shader->getName() : "";
    }

    ES2DriverFixture gl{16, 16};
    CResFileManager* manager = new CResFileManager(nullptr);
    collada::CColladaFactory& factory = CColladaDatabase::DefaultFactory;
};

bool hasLine(const CapturingLogger& logger, const std::string& part)
{
    return logger.text().find(part) != std::string::npos;
}

/// Offset in a stored main file (address base 0) that the pointer word at offset designates.
std::size_t follow(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return getU32(bytes, offset);
}

}  // namespace

using CColladaFactoryTest = FactoryFixture;

TEST_F(CColladaFactoryTest, ExternalEffectFileLivesWhileTheFileUsingItDoes)
{
    ASSERT_TRUE(gl.ready());
    CapturingLogger logger;
    const std::string path = sceneFixture("uses_external.bdae");
    const CColladaDatabase database(path.c_str(), &factory);
    ASSERT_NE(database.getRoot(), nullptr);
    EXPECT_TRUE(hasLine(logger, "File : [no_such_effects.bdae] not found"));

    // The material's file holds the effect's file: an unload leaves it loaded, a forced one
    // takes it out of the cache while the records stay valid.
    const std::string external = sceneFixture("external_effects.bdae");
    EXPECT_EQ(manager->unload(external.c_str(), false), 2);
    EXPECT_EQ(manager->unload(external.c_str(), true), 1);
    EXPECT_EQ(manager->find(external.c_str()), nullptr);

    const boost::intrusive_ptr<video::CMaterial> outside =
        factory.createMaterial(database, gl.driver.get(), database.getMaterial(0), nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_STREQ(outside->getName().c_str(), "outside");
    EXPECT_STREQ(outside->getRenderer()->getName().c_str(), "shared-fx");
    EXPECT_EQ(passShader(*outside->getRenderer()).rfind("TexturedVS.glsl", 0), 0u);
    EXPECT_NE(outside->getRenderer()->getParameterID("texture", 0), 0xFFFF);

    // Without its file the effect is missing: the pink wireframe, said once.
    const boost::intrusive_ptr<video::CMaterial> missing =
        factory.createMaterial(database, gl.driver.get(), database.getMaterial(1), nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->getRenderer()->getName().c_str(), "Material PinkWireFrame");
    EXPECT_TRUE(hasLine(logger, "Effect could not be loaded, using pink wireframe."));
}

TEST_F(CColladaFactoryTest, EmptyEffectAndNamedRenderersGiveWhatIsRegistered)
{
    ASSERT_TRUE(gl.ready());
    const std::string path = sceneFixture("external_effects.bdae");
    const CColladaDatabase database(path.c_str(), &factory);
    const collada::SEffect* shared = database.getEffect("shared-fx");
    const collada::SEffect* empty = database.getEffect("empty-fx");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(empty, nullptr);

    const boost::intrusive_ptr<video::CMaterialRenderer> pink =
        factory.createMaterialRenderer(database, gl.driver.get(), empty, "empty-fx", "", nullptr);
    ASSERT_NE(pink, nullptr);
    EXPECT_EQ(passShader(*pink), "Pink Bad Shader");

    // A registered name gives its renderer, whatever record is asked for under it.
    const boost::intrusive_ptr<video::CMaterialRenderer> first =
        factory.createMaterialRenderer(database, gl.driver.get(), shared, "shared-fx", "", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(
        factory.createMaterialRenderer(database, gl.driver.get(), empty, "shared-fx", "", nullptr),
        first);
    // The overload without names is the game's to fill.
    EXPECT_EQ(factory.createMaterialRenderer(database, gl.driver.get(), shared, nullptr), nullptr);
}

TEST_F(CColladaFactoryTest, TheDatabaseBuildsAnEffectByIdAndThePinkRendererForAMissingOne)
{
    ASSERT_TRUE(gl.ready());
    const std::string path = sceneFixture("external_effects.bdae");
    const CColladaDatabase database(path.c_str(), &factory);
    const boost::intrusive_ptr<video::CMaterialRenderer> shared =
        database.constructEffect(gl.driver.get(), "shared-fx", nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared->getName().c_str(), "shared-fx");
    EXPECT_EQ(passShader(*shared).rfind("TexturedVS.glsl", 0), 0u);

    CapturingLogger logger;
    const boost::intrusive_ptr<video::CMaterialRenderer> missing =
        database.constructEffect(gl.driver.get(), "#shared-fx", nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(passShader(*missing), "Pink Bad Shader");
}

TEST_F(CColladaFactoryTest, BindNamingNoEffectParameterIsSkipped)
{
    ASSERT_TRUE(gl.ready());
    CapturingLogger logger;
    // The bind of the first pass of "shared-fx" names parameter 7 of its one parameter.
    std::vector<unsigned char> bytes = readScene("external_effects.bdae");
    ASSERT_FALSE(bytes.empty());
    const std::size_t effect = follow(bytes, follow(bytes, 0x20) + 0x58);
    const std::size_t technique = follow(bytes, effect + 36);
    const std::size_t pass = follow(bytes, technique + 8);
    const std::size_t bind = follow(bytes, pass + 112);
    const unsigned char seven[4] = {7, 0, 0, 0};
    std::memcpy(&bytes[bind + 8], seven, 4);
    const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
        bytes.data(), static_cast<long>(bytes.size()), "hostile.bdae", false);
    const CColladaDatabase database(file.get(), &factory);
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer = factory.createMaterialRenderer(
        database, gl.driver.get(), database.getEffect("shared-fx"), "hostile", "", nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(hasLine(logger, "hostile/default: bind names no effect parameter (7)"))
        << logger.text();
}

TEST(CColladaFactory_renderStateTest, StoredBlockFillsEveryState)
{
    using State = video::detail::renderpass::SRenderState;
    collada::SRenderStatesBlock block{};
    block.BlendFactors = 0x54;
    block.StencilRef = 9;
    block.StencilMask = 0x0F;
    block.WordA = (2u << 12) | (5u << 18) | (1u << 21) | (2u << 24) | (3u << 27) | (1u << 30);
    block.WordB = (6u << 12) | (1u << 15) | (2u << 17) | (1u << 19) | (1u << 21) | (1u << 23) |
                  (1u << 26) | (1u << 30);
    block.WordC = 1;
    block.BlendColor = 0x80402010u;
    block.LineWidth = 2.0f;
    block.PointSize = 3.0f;
    block.PolygonOffsetFactor = 4.0f;
    block.PolygonOffsetUnits = 5.0f;
    block.SampleCoverageValue = 0.5f;
    const State state = collada::renderStateFromBlock(block);
    EXPECT_EQ(state.getBlendSource(), video::EBF_SRC_ALPHA);
    EXPECT_EQ(state.getBlendDestination(), video::EBF_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(state.getStencilRef(), 9);
    EXPECT_EQ(state.getStencilFuncMask(), 0x0F);
    EXPECT_EQ(state.getBlendEquation(), video::EBE_REVERSE_SUBTRACT);
    EXPECT_EQ(state.getStencilFunc(), video::ECF_NOT_EQUAL);
    EXPECT_EQ(state.getStencilOp(0), 1);
    EXPECT_EQ(state.getStencilOp(1), 2);
    EXPECT_EQ(state.getStencilOp(2), 3);
    EXPECT_EQ(state.getCullFace(), video::EFS_FRONT);
    EXPECT_EQ(state.getDepthFunc(), video::ECF_GREATER_OR_EQUAL);
    EXPECT_EQ(state.getPolygonModeFront(), video::EPM_LINE);
    EXPECT_EQ(state.getPolygonModeBack(), video::EPM_POINT);
    const std::pair<State::E_FLAG, bool> flags[] = {{State::EF_BLEND, true},
                                                    {State::EF_CULL_FACE, false},
                                                    {State::EF_FRONT_FACE_CW, true},
                                                    {State::EF_DEPTH_TEST, false},
                                                    {State::EF_DEPTH_MASK, true},
                                                    {State::EF_POLYGON_OFFSET_FILL, false},
                                                    {State::EF_POLYGON_OFFSET_LINE, true},
                                                    {State::EF_SAMPLE_COVERAGE_INVERT, true},
                                                    {State::EF_STENCIL_TEST, true}};
    for (const auto& [flag, on] : flags)
    {
        EXPECT_EQ(state.has(flag), on) << flag;
    }
    EXPECT_EQ(state.BlendColor.color, 0x80402010u);
    EXPECT_EQ(state.LineWidth, 2.0f);
    EXPECT_EQ(state.PointSize, 3.0f);
    EXPECT_EQ(state.PolygonOffsetFactor, 4.0f);
    EXPECT_EQ(state.PolygonOffsetUnits, 5.0f);
    EXPECT_EQ(state.SampleCoverageValue, 0.5f);
}

TEST_F(CColladaFactoryTest, VertexAttributeMapIsCachedPerInstanceUnlessForcedNew)
{
    ASSERT_TRUE(gl.ready());
    const std::string path = sceneFixture("external_effects.bdae");
    const CColladaDatabase database(path.c_str(), &factory);
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer = factory.createMaterialRenderer(
        database, gl.driver.get(), database.getEffect("shared-fx"), "shared-fx", "", nullptr);
    ASSERT_NE(renderer, nullptr);
    const boost::intrusive_ptr<video::CMaterial> material =
        video::CMaterial::allocate(renderer, "m", 0);
    const boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(
        (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_COLOR0), gl.driver.get(), 1.0f);
    // An instance without stored bindings: every pass reads each stream as its own attribute.
    static const collada::SInstanceMaterial instance{};

    const auto first = factory.createMaterialVertexAttributeMap(database, &instance, cube.get(),
                                                                material.get(), 0, false);
    ASSERT_NE(first, nullptr);
    const video::CVertexAttributeMap* pass = first->get(0);
    ASSERT_NE(pass, nullptr);
    const video::CVertexStreams& streams = *cube->getMeshBuffer(0)->Streams;
    const auto position = streams.getStream(video::EVA_POSITION);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(pass->Map[video::EVA_POSITION], position - streams.begin());
    EXPECT_EQ(pass->Map[video::EVA_NORMAL], 255);

    EXPECT_EQ(factory.createMaterialVertexAttributeMap(database, &instance, cube.get(),
                                                       material.get(), 0, false),
              first);
    const auto forced = factory.createMaterialVertexAttributeMap(database, &instance, cube.get(),
                                                                 material.get(), 0, true);
    EXPECT_NE(forced, first);
    EXPECT_EQ(factory.createMaterialVertexAttributeMap(database, &instance, cube.get(),
                                                       material.get(), 0, false),
              first);
}

TEST(CColladaFactory_defaultsTest, BufferSettingsAndAParticleSystemWithoutRecord)
{
    collada::CColladaFactory factory;
    const CColladaDatabase database(static_cast<collada::CResFile*>(nullptr), &factory);
    for (const collada::SBufferConfig config : {factory.getVertexBufferConfig(database, nullptr),
                                                factory.getIndexBufferConfig(database, nullptr)})
    {
        EXPECT_EQ(config.Usage, 4u);
        EXPECT_EQ(config.UploadNow, 0);
        EXPECT_EQ(config.DropLocalCopy, 0);
    }
    EXPECT_TRUE(factory.isSharingMeshBuffers(database, nullptr));
    EXPECT_EQ(factory.getEffectName(database, "fx", "file.bdae"), "fx");

    // A particle system needs its emitter record.
    CapturingLogger logger;
    EXPECT_EQ(factory.createParticleSystem(database, nullptr, nullptr, {}, nullptr), nullptr);
    EXPECT_TRUE(hasLine(logger, "scene factory: particle system without an emitter record"))
        << logger.text();
}
