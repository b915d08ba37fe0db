#include "FerrixTestPaths.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSkinnedMesh.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 SKIN_SIZE_PX = 96;

/// How the vertex shader of the bar's material deforms it.
enum class E_SHADER
{
    PLAIN,
    BONE_TEXTURE,
    BONE_MATRICES,
    BONE_QUATERNIONS
};

constexpr const char* WHITE_FRAGMENT =
    "precision mediump float;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = vec4(1.0);\n"
    "}\n";

constexpr const char* PLAIN_VERTEX =
    "attribute vec4 Vertex;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
    "}\n";

/// The skinning shaders share their attributes and the blend of the joints' results; each
/// defines joint(j, p), the position p moved by joint j.
constexpr const char* SKIN_HEAD =
    "attribute vec4 Vertex;\n"
    "attribute vec4 SkinWeights;\n"
    "attribute vec4 SkinIndices;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "uniform vec4 WeightMask;\n";

constexpr const char* SKIN_MAIN =
    "void main()\n"
    "{\n"
    "    vec4 w = SkinWeights * WeightMask;\n"
    "    vec3 p = w.x * joint(SkinIndices.x, Vertex) + w.y * joint(SkinIndices.y, Vertex) +\n"
    "             w.z * joint(SkinIndices.z, Vertex) + w.w * joint(SkinIndices.w, Vertex);\n"
    "    gl_Position = WorldViewProjectionMatrix * vec4(p, 1.0);\n"
    "}\n";

constexpr const char* MATRIX_JOINT =
    "uniform mat4 BoneMatrices[JOINTS];\n"
    "vec3 joint(float j, vec4 p)\n"
    "{\n"
    "    return (BoneMatrices[int(j)] * p).xyz;\n"
    "}\n";

/// The engine's rotation quaternions turn the other way round than the usual convention: the
/// usual rotation is their conjugate. The dual part gives the translation 2 d q*.
constexpr const char* QUATERNION_JOINT =
    "uniform vec4 BoneQuat0[JOINTS];\n"
    "uniform vec4 BoneQuat1[JOINTS];\n"
    "vec3 joint(float j, vec4 p)\n"
    "{\n"
    "    vec4 q = BoneQuat0[int(j)];\n"
    "    vec4 d = BoneQuat1[int(j)];\n"
    "    vec3 t = 2.0 * (q.w * d.xyz - d.w * q.xyz + cross(q.xyz, d.xyz));\n"
    "    vec3 r = p.xyz + 2.0 * cross(q.xyz, cross(q.xyz, p.xyz) - q.w * p.xyz);\n"
    "    return r + t;\n"
    "}\n";

/// Texel 4 j + k holds row k of joint j's matrix.
constexpr const char* TEXTURE_JOINT =
    "uniform sampler2D BoneTexture;\n"
    "uniform float BoneTextureParams;\n"
    "vec4 row(float j, float k)\n"
    "{\n"
    "    return texture2DLod(BoneTexture, vec2((4.0 * j + k + 0.5) * BoneTextureParams, 0.5),\n"
    "                        0.0);\n"
    "}\n"
    "vec3 joint(float j, vec4 p)\n"
    "{\n"
    "    return vec3(dot(row(j, 0.0), p), dot(row(j, 1.0), p), dot(row(j, 2.0), p));\n"
    "}\n";

/// Gives every material record a white material whose vertex shader is the chosen one.
class SkinFactory : public collada::CColladaFactory
{
public:
    /// Shaders with joint arrays of joints elements.
    SkinFactory(ES2DriverFixture& gl, E_SHADER shader, int joints)
        : m_gl(gl), m_kind(shader), m_joints(joints)
    {
    }

    boost::intrusive_ptr<CMaterial> createMaterial(const collada::CColladaDatabase&,
                                                   IVideoDriver* driver, const collada::SMaterial*,
                                                   collada::CRootSceneNode*) override
    {
        CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
        if (m_renderer == 0xFFFF)
        {
            const std::string vertex = source();
            const std::string name =
                "skin" + std::to_string(static_cast<int>(m_kind)) + "_" + std::to_string(m_joints);
            m_shader = m_gl.makeShader(name.c_str(), vertex.c_str(), WHITE_FRAGMENT);
            if (!m_shader || !manager.beginMaterialRenderer(name.c_str(), true) ||
                !manager.beginTechnique("t", true) ||
                !manager.addRenderPass(m_shader, detail::renderpass::SRenderState()))
            {
                return nullptr;
            }
            (void)manager.endTechnique(true, 0);
            m_renderer = manager.endMaterialRenderer();
        }
        return CMaterial::allocate(manager.getRenderer(m_renderer), nullptr, 0);
    }

private:
    std::string source() const
    {
        const std::string head = "#define JOINTS " + std::to_string(m_joints) + "\n" + SKIN_HEAD;
        switch (m_kind)
        {
            case E_SHADER::BONE_TEXTURE:
                return head + TEXTURE_JOINT + SKIN_MAIN;
            case E_SHADER::BONE_MATRICES:
                return head + MATRIX_JOINT + SKIN_MAIN;
            case E_SHADER::BONE_QUATERNIONS:
                return head + QUATERNION_JOINT + SKIN_MAIN;
            case E_SHADER::PLAIN:
                break;
        }
        return PLAIN_VERTEX;
    }

    ES2DriverFixture& m_gl;
    E_SHADER m_kind;
    int m_joints;
    boost::intrusive_ptr<IShader> m_shader;
    core::u16 m_renderer = 0xFFFF;
};

/// The sample's skinned bar (y 0 to 3, joints at y 0, 1, 2) seen from the front on a headless
/// ES 2.0 driver, its material deforming it on the CPU or in one of the skinning shaders.
class SkinnedMeshDrawTest : public ::testing::Test
{
protected:
    SkinnedMeshDrawTest()
        : gl(SKIN_SIZE_PX, SKIN_SIZE_PX), files(new collada::CResFileManager(nullptr), false)
    {
    }
    ~SkinnedMeshDrawTest() override
    {
        if (root)
        {
            root->remove();
        }
    }

    /// Builds the bar with shader (joint arrays of joints); false when the driver or the bar is
    /// missing.
    bool build(E_SHADER shader, int joints = 3)
    {
        if (!gl.ready())
        {
            return false;
        }
        // The tree leaves the scene before the scene goes; the file is loaded again.
        if (root)
        {
            root->remove();
        }
        root = nullptr;
        manager = nullptr;
        (void)files->unloadAll();
        manager = adopt(new scene::CSceneManager(gl.driver.get(), new io::CFileSystem(), nullptr,
                                                 nullptr, nullptr));
        SkinFactory factory(gl, shader, joints);
        const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/skinned_bar.bdae";
        root = collada::CColladaDatabase::constructScene(gl.driver.get(), path.c_str(), &factory);
        scene::ISceneNode* bar = root ? root->getSceneNodeFromUID("bar") : nullptr;
        auto* node = bar != nullptr
                         ? static_cast<collada::CSkinnedMeshSceneNode*>(
                               bar->getSceneNodeFromType(collada::ESNT_COLLADA_SKINNED_MESH))
                         : nullptr;
        mesh =
            node != nullptr ? static_cast<collada::CSkinnedMesh*>(node->getSkinnedMesh()) : nullptr;
        if (mesh == nullptr)
        {
            return false;
        }
        // The morphing quad beside the bar stays out of the picture.
        root->getSceneNodeFromUID("blob")->setVisible(false);
        manager->getRootSceneNode()->addChild(root.get());
        manager->addCameraSceneNode(nullptr, core::vector3df(0.0f, 1.5f, 4.0f),
                                    core::vector3df(0.0f, 1.5f, 0.0f));
        return true;
    }

    /// Turns the mid joint by angle radians about Z.
    void bend(core::f32 angle)
    {
        root->getSceneNodeFromUID("mid")->setRotation(core::quaternion(0.0f, 0.0f, angle));
    }

    /// One frame; per pixel whether the bar covers it.
    std::vector<bool> draw()
    {
        gl.driver->setClearColor(SColor(255, 0, 0, 0));
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(gl.driver->beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(gl.driver->endScene());
        const boost::intrusive_ptr<CImage> shot = gl.driver->createScreenShot();
        std::vector<bool> covered;
        for (core::s32 y = 0; shot && y < SKIN_SIZE_PX; ++y)
        {
            for (core::s32 x = 0; x < SKIN_SIZE_PX; ++x)
            {
                covered.push_back(shot->getData()[y * shot->getPitch() + x * 3] > 128);
            }
        }
        return covered;
    }

    /// Covered pixels in rows first to last − 1 (top row 0).
    static int coveredRows(const std::vector<bool>& picture, int first, int last)
    {
        int count = 0;
        for (int i = first * SKIN_SIZE_PX;
             i < last * SKIN_SIZE_PX && i < static_cast<int>(picture.size()); ++i)
        {
            count += picture[i] ? 1 : 0;
        }
        return count;
    }

    ES2DriverFixture gl;
    boost::intrusive_ptr<collada::CResFileManager> files;
    boost::intrusive_ptr<scene::CSceneManager> manager;
    boost::intrusive_ptr<collada::CRootSceneNode> root;
    collada::CSkinnedMesh* mesh = nullptr;
};

TEST_F(SkinnedMeshDrawTest, EveryTechniqueDrawsTheBentBarAlike)
{
    struct SCase
    {
        E_SHADER shader;
        int technique;
        const char* name;
    };
    const SCase cases[] = {{E_SHADER::PLAIN, 3, "CPU"},
                           {E_SHADER::BONE_TEXTURE, 0, "bone texture"},
                           {E_SHADER::BONE_MATRICES, 1, "bone matrices"},
                           {E_SHADER::BONE_QUATERNIONS, 2, "bone quaternions"}};
    std::vector<bool> reference;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(build(c.shader));
        EXPECT_EQ(mesh->getTechniqueIndex(0), c.technique);
        // At rest the bar stands up to the top third of the picture; bent at mid, nothing of
        // it is left above the mid joint's height but the swung part's width.
        const std::vector<bool> rest = draw();
        const int restTop = coveredRows(rest, 0, SKIN_SIZE_PX / 3);
        EXPECT_GT(restTop, 20);
        bend(std::numbers::pi_v<core::f32> / 2);
        const std::vector<bool> bent = draw();
        EXPECT_LT(coveredRows(bent, 0, SKIN_SIZE_PX / 3), restTop / 4);
        EXPECT_GT(coveredRows(bent, SKIN_SIZE_PX / 3, SKIN_SIZE_PX),
                  coveredRows(rest, SKIN_SIZE_PX / 3, SKIN_SIZE_PX));
        if (reference.empty())
        {
            reference = bent;
            continue;
        }
        int differing = 0;
        for (std::size_t i = 0; i < bent.size(); ++i)
        {
            differing += bent[i] != reference[i] ? 1 : 0;
        }
        EXPECT_LE(differing, SKIN_SIZE_PX / 4) << "pixels unlike the CPU-skinned picture";
    }
}

/// Where the joint values the hardware techniques left in mesh's material move p as joint j.
core::vector3df movedByParameters(collada::CSkinnedMesh& mesh, E_SHADER shader, core::u32 j,
                                  const core::vector3df& p)
{
    CMaterial& material = *mesh.getMaterial(0);
    const CMaterialRenderer& renderer = *material.getRenderer();
    core::matrix4 m;
    if (shader == E_SHADER::BONE_MATRICES)
    {
        EXPECT_TRUE(material.getParameter(renderer.getParameterID(ESPT_BONE_MATRICES), j, m));
    }
    else if (shader == E_SHADER::BONE_TEXTURE)
    {
        boost::intrusive_ptr<ITexture> texture;
        EXPECT_TRUE(material.getParameter(renderer.getParameterID(ESPT_BONE_TEXTURE), 0, texture));
        const auto* texels = static_cast<const core::f32*>(
            texture->map(5, static_cast<E_TEXTURE_CUBE_MAP_FACE>(0), 0));
        for (core::u32 k = 0; texels != nullptr && k < 16; ++k)
        {
            // Texel 4 j + row holds the row.
            m[(k % 4) * 4 + k / 4] = texels[16 * j + k];
        }
        texture->unmap();
    }
    else
    {
        // Rotations in the parameter of sub id 0, dual parts in sub id 1, in either order.
        core::u16 real = renderer.getParameterID(ESPT_BONE_QUATERNIONS);
        core::u16 dual =
            renderer.getParameterID(ESPT_BONE_QUATERNIONS, static_cast<core::u16>(real + 1));
        if (renderer.getParameterDef(real).Index == 1)
        {
            std::swap(real, dual);
        }
        core::vector4df q;
        core::vector4df d;
        EXPECT_TRUE(material.getParameter(real, j, q) && material.getParameter(dual, j, d));
        // As the shader does: the usual rotation by the conjugate of q, then t = 2 d q*.
        const core::vector3df qv(q.x, q.y, q.z);
        const core::vector3df dv(d.x, d.y, d.z);
        // The engine's crossProduct is the negated usual one.
        const auto cross = [](const core::vector3df& a, const core::vector3df& b)
        { return b.crossProduct(a); };
        const core::vector3df t = (dv * q.w - qv * d.w + cross(qv, dv)) * 2.0f;
        return p + cross(qv, cross(qv, p) - p * q.w) * 2.0f + t;
    }
    core::vector3df out = p;
    m.transformVect(out);
    return out;
}

TEST_F(SkinnedMeshDrawTest, HardwareJointValuesReadBackMoveVerticesAsTheCpuDoes)
{
    const core::f32 angle = std::numbers::pi_v<core::f32> / 3;
    const core::quaternion turn(0.0f, 0.0f, angle);
    const core::vector3df mid(0.0f, 1.0f, 0.0f);
    // The tip corner follows tip alone, the lower corner of row 0.5 root alone.
    const core::vector3df tipCorner(0.25f, 3.0f, 0.0f);
    const core::vector3df rootCorner(-0.25f, 0.5f, 0.0f);
    for (const E_SHADER shader :
         {E_SHADER::BONE_TEXTURE, E_SHADER::BONE_MATRICES, E_SHADER::BONE_QUATERNIONS})
    {
        SCOPED_TRACE(static_cast<int>(shader));
        ASSERT_TRUE(build(shader));
        bend(angle);
        (void)draw();
        const core::vector3df moved = movedByParameters(*mesh, shader, 2, tipCorner);
        const core::vector3df expected = mid + turn * (tipCorner - mid);
        EXPECT_NEAR(moved.x, expected.x, 1e-4f);
        EXPECT_NEAR(moved.y, expected.y, 1e-4f);
        const core::vector3df kept = movedByParameters(*mesh, shader, 0, rootCorner);
        EXPECT_NEAR(kept.x, rootCorner.x, 1e-4f);
        EXPECT_NEAR(kept.y, rootCorner.y, 1e-4f);
    }
}

TEST_F(SkinnedMeshDrawTest, JointsPastTheShaderArrayAreRefusedToTheCpu)
{
    for (const E_SHADER shader : {E_SHADER::BONE_MATRICES, E_SHADER::BONE_QUATERNIONS})
    {
        SCOPED_TRACE(static_cast<int>(shader));
        testing_support::CapturingLogger logger;
        ASSERT_TRUE(build(shader, 2));
        EXPECT_EQ(mesh->getTechniqueIndex(0), 3);
        EXPECT_NE(logger.text().find("skin bar-bones-skin: shader"), std::string::npos);
        EXPECT_NE(logger.text().find("holds 2 of its 3 joints, skinned on the CPU instead"),
                  std::string::npos)
            << logger.text();
    }
}

}  // namespace
