#include "ferrix/collada/CSkinnedMesh.h"

#include "collada/RecordedSceneFixture.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"
#include "ferrix/collada/SSkin.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/fixedGLStateTypes.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support;
using Bytes = std::vector<unsigned char>;

/// The sample's skinned bar (rows of two vertices at y 0, 0.5 ... 3 on the joints root, mid,
/// tip at y 0, 1, 2) built through the scene construction over a recording driver.
class CSkinnedMeshTest : public RecordedSceneFixture
{
protected:
    /// Builds the scene of bytes (the sample compiled as fixture when empty), cached under the
    /// fixture's path; false when the node skinned has no skin node.
    bool build(Bytes bytes = {}, const char* fixture = "skinned_bar.bdae",
               const char* skinned = "bar")
    {
        construct(fixture, std::move(bytes), sceneFixture(fixture).c_str());
        scene::ISceneNode* bar = scene ? scene->getSceneNodeFromUID(skinned) : nullptr;
        node = bar != nullptr ? static_cast<collada::CSkinnedMeshSceneNode*>(
                                    bar->getSceneNodeFromType(collada::ESNT_COLLADA_SKINNED_MESH))
                              : nullptr;
        mesh =
            node != nullptr ? static_cast<collada::CSkinnedMesh*>(node->getSkinnedMesh()) : nullptr;
        return mesh != nullptr;
    }

    /// Turns the mid joint by angle radians about Z and moves the tree.
    core::quaternion bend(core::f32 angle)
    {
        const core::quaternion turn(0.0f, 0.0f, angle);
        scene->getSceneNodeFromUID("mid")->setRotation(turn);
        scene->updateAbsolutePosition(true);
        mesh->onAnimate(0);
        return turn;
    }

    /// The posed positions of the first count vertices of buffer 0, skinned on the CPU into a
    /// scratch buffer as at a draw.
    std::vector<core::vector3df> posed(core::u32 count = 14)
    {
        std::vector<core::vector3df> out;
        const core::u32 result =
            mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, 0);
        EXPECT_EQ(result, video::EPBR_FILL);
        const boost::intrusive_ptr<scene::CMeshBuffer> proxy = mesh->getMeshBuffer(0);
        {
            const video::SVertexStream::SMapBuffer<const core::f32> positions(
                *proxy->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
            for (core::u32 v = 0; positions.get() != nullptr && v < count; ++v)
            {
                out.emplace_back(positions.at(v)[0], positions.at(v)[1], positions.at(v)[2]);
            }
        }
        mesh->releaseProcessBuffer(driver, 0);
        return out;
    }

    collada::CSkinnedMeshSceneNode* node = nullptr;
    collada::CSkinnedMesh* mesh = nullptr;
};

void expectNear(const core::vector3df& actual, const core::vector3df& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_F(CSkinnedMeshTest, BentJointMovesTheVerticesItCarries)
{
    ASSERT_TRUE(build());
    EXPECT_EQ(mesh->getType(), collada::IMesh::ET_SKINNED);
    EXPECT_EQ(mesh->clone(), nullptr);
    EXPECT_EQ(mesh->getTechniqueIndex(0), 3);
    EXPECT_TRUE(mesh->needOutputBuffer());

    // The bind pose: every vertex where the file has it.
    std::vector<core::vector3df> rest = posed();
    ASSERT_EQ(rest.size(), 14u);
    expectNear(rest[13], {0.25f, 3.0f, 0.0f}, "tip corner at rest");

    // Turning mid carries the rows above it rigidly about mid (y 1); root's rows stay; the
    // shared row 1 is half way; row 2 (mid and tip) turns rigidly too, since tip follows mid.
    const core::quaternion turn = bend(std::numbers::pi_v<core::f32> / 2);
    const std::vector<core::vector3df> bent = posed();
    const core::vector3df mid(0.0f, 1.0f, 0.0f);
    for (core::u32 v = 0; v < 14; ++v)
    {
        const core::vector3df p = rest[v];
        const core::vector3df carried = mid + turn * (p - mid);
        const core::vector3df expected = p.y < 1.0f    ? p
                                         : p.y == 1.0f ? (p + carried) * 0.5f
                                                       : carried;
        expectNear(bent[v], expected, ("vertex " + std::to_string(v)).c_str());
    }
    // The box follows the joints: tip swung to one side of mid.
    const core::aabbox3df& box = node->getTransformedBoundingBox();
    EXPECT_NEAR(std::fabs(box.maxEdge.x - box.minEdge.x), 1.0f, 1e-5f);
    EXPECT_NEAR(box.maxEdge.y, 1.0f, 1e-5f);

    // With skinning off the bind pose is drawn through the world transformation again.
    mesh->setIsSkinningEnabled(false);
    EXPECT_EQ(mesh->getTransform(core::matrix4()), core::matrix4());
    mesh->setIsSkinningEnabled(true);
    expectNear(posed()[13], bent[13], "skinned again");
}

TEST_F(CSkinnedMeshTest, GltfJointRotationAndBindShapePoseAsWorkedByHand)
{
    // "flag" of the fixture "rotations.gltf": vertex 0 (0, 0, 0) on "skin_root" at the origin,
    // vertices 1 (0, 2, 0) and 2 (1, 2, 0) on "skin_joint", 1 above the root and turned +90
    // degrees about Z in glTF's sense; inverse binds: the identity and a move of -1 in Y; the
    // bind shape moves by +0.5 in Y. Each vertex is joint x inverse bind x bind shape x v:
    // (0, 2, 0) -> (0, 2.5, 0) -> (0, 1.5, 0) -> turned (-1.5, 0, 0) -> (-1.5, 1, 0).
    ASSERT_TRUE(build({}, "rotations.bdae", "flag"));
    scene->updateAbsolutePosition(true);
    mesh->onAnimate(0);
    const std::vector<core::vector3df> flag = posed(3);
    ASSERT_EQ(flag.size(), 3u);
    expectNear(flag[0], {0.0f, 0.5f, 0.0f}, "vertex on the root");
    expectNear(flag[1], {-1.5f, 1.0f, 0.0f}, "vertex 1 on the turned joint");
    expectNear(flag[2], {-1.5f, 2.0f, 0.0f}, "vertex 2 on the turned joint");
}

TEST_F(CSkinnedMeshTest, SkinOfAFileReadOnDemandPosesAsTheInlineOne)
{
    // Interleaved vertices, indices and influences all read from the trailing bytes.
    ASSERT_TRUE(build({}, "skinned_bar_on_demand.bdae"));
    bend(std::numbers::pi_v<core::f32> / 2);
    const std::vector<core::vector3df> streamed = posed();
    ASSERT_TRUE(build());
    bend(std::numbers::pi_v<core::f32> / 2);
    const std::vector<core::vector3df> inline_ = posed();
    ASSERT_EQ(streamed.size(), inline_.size());
    for (std::size_t v = 0; v < streamed.size(); ++v)
    {
        expectNear(streamed[v], inline_[v], ("vertex " + std::to_string(v)).c_str());
    }
}

TEST_F(CSkinnedMeshTest, PersistentBufferIsSkinnedAtRegistration)
{
    ASSERT_TRUE(build());
    mesh->init(driver, false);
    EXPECT_EQ(mesh->getPreparedBufferMask() & 1u, 1u);
    bend(std::numbers::pi_v<core::f32>);
    EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_REGISTRATION, driver, 0),
              video::EPBR_FILL);
    const boost::intrusive_ptr<scene::CMeshBuffer> proxy = mesh->getMeshBuffer(0);
    const video::SVertexStream::SMapBuffer<const core::f32> positions(
        *proxy->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
    ASSERT_NE(positions.get(), nullptr);
    // Half a turn about mid: the tip corner (0.25, 3) lands at (-0.25, -1).
    EXPECT_NEAR(positions.at(13)[0], -0.25f, 1e-5f);
    EXPECT_NEAR(positions.at(13)[1], -1.0f, 1e-5f);
}

/// The states of a fixed-function configuration generating its colour in one mode; they
/// outlive the shaders made over them.
struct SColorGenStates
{
    explicit SColorGenStates(core::u32 colorGen) { vertex.setColorGen(colorGen); }
    video::SFixedGLShaderVertexState vertex;
    video::SFixedGLShaderFragmentState fragment;
};

/// A material whose one pass is the configuration of states, reading the material's light
/// parameter 0, set to a light whose matrix is world.
boost::intrusive_ptr<video::CMaterial> makeColorGenMaterial(video::IVideoDriver* driver,
                                                            SColorGenStates& states,
                                                            const core::matrix4& world)
{
    using video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "main";
    techniques[0].Passes.resize(1);
    video::SRenderPass& pass = techniques[0].Passes[0];
    pass.Shader =
        new video::CFixedGLShader(1, "colour from light", &states.vertex, &states.fragment, driver);
    pass.Bindings.push_back({0, 0});
    pass.MaterialBindingCount = 1;
    CMaterialRenderer::Array<video::SShaderParameterDef> parameters(1);
    parameters[0].Name = "Light";
    parameters[0].Type = video::ESPT_LIGHT;
    parameters[0].ValueType = video::ESPVT_LIGHT;
    boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer("colour from light", std::move(parameters), std::move(techniques));
    boost::intrusive_ptr<video::CMaterial> material =
        video::CMaterial::allocate(renderer, "colour from light", 0);
    video::STransformationSource* source = nullptr;
    const boost::intrusive_ptr<video::CLight> light = video::CLight::allocate(&source);
    source->own(&world);
    EXPECT_TRUE(material->setParameter(0, 0, light));
    return material;
}

TEST_F(CSkinnedMeshTest, FixedFunctionColourCarriesTheSkinnedLightVector)
{
    ASSERT_TRUE(build());
    SColorGenStates directional(video::ECG_SKINNED_OBJECTSPACE_DIRECTIONAL);
    SColorGenStates point(video::ECG_SKINNED_OBJECTSPACE_POINT);
    core::matrix4 above;
    above.setTranslation({0.25f, 10.0f, 0.0f});

    // Elsewhere than on fixed-function drivers the colour is left to the shader.
    driver->setDriverType(video::EDT_OGLES2);
    mesh->setMaterial(0, makeColorGenMaterial(driver, point, above), nullptr);
    mesh->init(driver, true);
    EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, 0),
              video::EPBR_FILL);
    {
        const boost::intrusive_ptr<scene::CMeshBuffer> proxy = mesh->getMeshBuffer(0);
        const video::SVertexStream* stream = proxy->Streams->getStream(video::EVA_COLOR0);
        EXPECT_TRUE(stream == proxy->Streams->end() || !stream->Buffer);
        mesh->releaseProcessBuffer(driver, 0);
    }

    driver->setDriverType(video::EDT_OGLES1);
    // Colour 0 of the vertices at y rest (row 0), 1 (shared by root and mid) and 3 (mid and tip),
    // skinned after mid turned a quarter about Z.
    const auto colours = [&]
    {
        std::vector<core::vector3df> out;
        EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, 0),
                  video::EPBR_FILL);
        const boost::intrusive_ptr<scene::CMeshBuffer> proxy = mesh->getMeshBuffer(0);
        const video::SVertexStream* stream = proxy->Streams->getStream(video::EVA_COLOR0);
        EXPECT_NE(stream, proxy->Streams->end());
        if (stream != proxy->Streams->end() && stream->Buffer)
        {
            const video::SVertexStream::SMapBuffer<const core::f32> values(*stream,
                                                                           video::EBRMA_READ);
            for (const core::u32 v : {0u, 4u, 13u})
            {
                EXPECT_FLOAT_EQ(values.at(v)[3], 1.0f);
                out.emplace_back(values.at(v)[0], values.at(v)[1], values.at(v)[2]);
            }
        }
        mesh->releaseProcessBuffer(driver, 0);
        return out;
    };

    // A directional light along +x: mid's rows see it turned back by mid's quarter turn, the
    // shared row half way between.
    core::matrix4 along;
    along[8] = 1.0f;
    along[10] = 0.0f;
    mesh->setMaterial(0, makeColorGenMaterial(driver, directional, along), nullptr);
    mesh->init(driver, true);
    core::quaternion back = bend(std::numbers::pi_v<core::f32> / 2);
    back.makeInverse();
    const auto colour = [](core::vector3df v)
    { return v.normalize() * 0.5f + core::vector3df(0.5f, 0.5f, 0.5f); };
    const core::vector3df x(1.0f, 0.0f, 0.0f);
    std::vector<core::vector3df> got = colours();
    ASSERT_EQ(got.size(), 3u);
    expectNear(got[0], colour(x), "root's row");
    expectNear(got[1], colour(x + back * x), "shared row");
    expectNear(got[2], colour(back * x), "mid's row");

    // A point light straight above the tip corner's rest place: the light vector comes from
    // the vertex's unposed position and is turned back the same way.
    mesh->setMaterial(0, makeColorGenMaterial(driver, point, above), nullptr);
    mesh->init(driver, true);
    got = colours();
    ASSERT_EQ(got.size(), 3u);
    expectNear(got[2], colour(back * core::vector3df(0.0f, 1.0f, 0.0f)), "tip corner");
}

/// The skin record of the stored sample: its offset in bytes.
core::u32 skinRecord(const Bytes& bytes)
{
    const core::u32 root = getU32(bytes, 0x20);
    const core::u32 controllers = getU32(bytes, root + 0x74);
    return getU32(bytes, controllers + 12 + 8);
}

TEST_F(CSkinnedMeshTest, HostileSkinRecordsAreCheckedAndLogged)
{
    struct SCase
    {
        const char* what;
        std::function<void(Bytes&, core::u32 skin)> breakIt;
        const char* message;
        bool built;
    };
    const SCase cases[] = {
        {"five influences", [](Bytes& b, core::u32 s) { b[s + 0x98] = 5; },
         "5 influences per vertex refused", false},
        {"joints past the file", [](Bytes& b, core::u32 s) { putU32(b, s + 0x74, 0x1000000); },
         "lie outside the file", false},
        {"joint index past the joints",
         [](Bytes& b, core::u32 s) { b[getU32(b, s + 0x80) + 12 * 12] = 7; },
         "1 influences name joints past the 3 joints", true},
        {"weights summing to 0",
         [](Bytes& b, core::u32 s) { putU32(b, getU32(b, s + 0x80) + 4, 0); },
         "1 vertices have no weight", true},
        {"joint without a node",
         [](Bytes& b, core::u32 s) { putU32(b, getU32(b, s + 0x78) + 8, getU32(b, s + 0x70)); },
         "joint #bar-mesh not found", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = readScene("skinned_bar.bdae");
        c.breakIt(bytes, skinRecord(bytes));
        CapturingLogger logger;
        const bool built = build(bytes);
        EXPECT_EQ(built, c.built);
        if (built)
        {
            bend(0.5f);
            const std::vector<core::vector3df> pose = posed();
            ASSERT_EQ(pose.size(), 14u);
            for (const core::vector3df& p : pose)
            {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
        }
        EXPECT_NE(logger.text().find(c.message), std::string::npos) << logger.text();
        scene = nullptr;
        (void)manager->unloadAll();
    }
}

}  // namespace
