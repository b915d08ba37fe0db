#include "video/CFixedGLDriver.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CLight.h"
#include "support/CapturingLogger.h"
#include "support/video/GLDriverOnContext.h"
#include "video/COpenGLESDriver.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// An ES 1.1 context with its driver, and fixed-function shaders made on it.
struct FixedDriver
{
    testing_support::GLDriverOnContext gl{1};

    COpenGLESDriver& driver() const { return static_cast<COpenGLESDriver&>(*gl.driver); }
    boost::intrusive_ptr<IShader> shader(const SFixedGLShaderVertexState& vertex,
                                         const SFixedGLShaderFragmentState& fragment) const
    {
        return static_cast<CFixedGLShaderManager*>(driver().getShaderManager())
            ->createShader("", vertex, fragment);
    }
    void commit(const boost::intrusive_ptr<IShader>& shader) const
    {
        driver().commitShader(static_cast<const CFixedGLShader&>(*shader));
    }
};

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

SFixedGLShaderVertexState litVertexState(core::u32 lights, bool colorMaterial = false)
{
    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(lights);
    vertex.setColorMaterialEnable(colorMaterial);
    return vertex;
}

TEST(CFixedGLDriverTest, TheStartLeavesTheFixedPipelineReadyToDraw)
{
    FixedDriver f;
    ASSERT_NE(f.gl.driver, nullptr);
    EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    GLfloat attenuation[3] = {};
    glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    EXPECT_FLOAT_EQ(attenuation[0], 0.0f);
    EXPECT_FLOAT_EQ(attenuation[1], 0.0f);
    EXPECT_FLOAT_EQ(attenuation[2], 10.01f);
    GLfloat fade = 0;
    glGetFloatv(GL_POINT_FADE_THRESHOLD_SIZE, &fade);
    EXPECT_FLOAT_EQ(fade, 60.0f);
    GLfloat ambient[4] = {1, 1, 1, 1};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ(ambient[0] + ambient[1] + ambient[2] + ambient[3], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(f.driver().getMaxUserClipPlanes(),
              std::min<core::u32>(static_cast<core::u32>(integer(GL_MAX_CLIP_PLANES)), 6u));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CFixedGLDriverTest, LightsFollowTheShadersThatNeedThem)
{
    FixedDriver f;
    ASSERT_NE(f.gl.driver, nullptr);
    const auto lights = []
    {
        return std::vector<bool>{glIsEnabled(GL_LIGHT0) != 0, glIsEnabled(GL_LIGHT1) != 0,
                                 glIsEnabled(GL_LIGHT2) != 0};
    };
    SFixedGLShaderVertexState twoSided = litVertexState(3, true);
    twoSided.setLightModelTwoSideEnable(true);
    f.commit(f.shader(twoSided, {}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(lights(), (std::vector<bool>{true, true, true}));

    // An unlit shader only turns lighting off; the rest waits for the next lit shader.
    f.commit(f.shader({}, {}));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(lights(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat value = 0;
    glGetFloatv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    EXPECT_EQ(value, 1.0f);

    // Colour tracking overwrote the material in GL: switching it off sends the mirror again.
    glColor4f(1, 0, 0, 1);
    f.commit(f.shader(litVertexState(1), {}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(lights(), (std::vector<bool>{true, false, false}));
    glGetFloatv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    EXPECT_EQ(value, 0.0f);
    GLfloat diffuse[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_NEAR(diffuse[0], 0.8f, 1e-3f);
    EXPECT_NEAR(diffuse[1], 0.8f, 1e-3f);
    GLfloat ambient[4] = {};
    glGetMaterialfv(GL_BACK, GL_AMBIENT, ambient);
    EXPECT_NEAR(ambient[0], 0.2f, 1e-3f);
    EXPECT_NEAR(ambient[2], 0.2f, 1e-3f);
}

TEST(CFixedGLDriverTest, RestoringBringsGLBackToTheMirror)
{
    FixedDriver f;
    ASSERT_NE(f.gl.driver, nullptr);
    SFixedGLShaderVertexState vertex = litVertexState(2);
    vertex.setNormalizeEnable(true);
    vertex.setShadeModel(ESM_FLAT);
    vertex.setFogMode(EFM_EXP2);
    vertex.setFogHint(ERH_FASTEST);
    SFixedGLShaderFragmentState fragment;
    fragment.setActiveUnitCount(1);
    fragment.TexEnv[0].EnvMode = ETEM_DECAL;
    fragment.TexEnv[0].updateTextureFlags();
    fragment.setAlphaTestEnable(true);
    f.commit(f.shader(vertex, fragment));

    // Other code changes the context behind the driver's back.
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_FOG);
    glFogf(GL_FOG_MODE, GL_LINEAR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    glDisable(GL_ALPHA_TEST);
    f.driver().restoreShadowState();

    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(integer(GL_FOG_MODE), GL_EXP2);
    EXPECT_EQ(integer(GL_FOG_HINT), GL_FASTEST);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_DECAL);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CFixedGLDriverTest, LightPropertiesReachTheirGLLight)
{
    FixedDriver f;
    ASSERT_NE(f.gl.driver, nullptr);
    struct SCase
    {
        core::u16 type;
        GLfloat positionW;
        GLfloat exponent;
        GLfloat cutoff;
    };
    // Only spot lights keep their cone; a directional light's position is its direction.
    const SCase cases[] = {{ELT_SPOT, 1.0f, 2.0f, 45.0f},
                           {ELT_POINT, 1.0f, 0.0f, 180.0f},
                           {ELT_DIRECTIONAL, 0.0f, 0.0f, 180.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        STransformationSource* source = nullptr;
        const boost::intrusive_ptr<CLight> light = CLight::allocate(&source);
        ASSERT_NE(source, nullptr);
        light->Type = c.type;
        light->Attenuation = core::vector3df(0.5f, 0.25f, 0.125f);
        light->DiffuseColor = SColorf(0.25f, 0.5f, 0.75f, 1.0f);
        core::matrix4 transform;
        transform.setTranslation(core::vector3df(1, 2, 3));
        source->own(&transform);
        for (const core::u16 semantic :
             {ESPT_LIGHT_POSITION, ESPT_LIGHT_ATTENUATION, ESPT_LIGHT_DIFFUSE_COLOR,
              ESPT_LIGHT_SPOT_EXPONENT, ESPT_LIGHT_SPOT_CUTOFF})
        {
            f.driver().commitLightParameter(2, light.get(), semantic);
        }
        glMatrixMode(GL_MODELVIEW);
        GLfloat position[4] = {};
        glGetLightfv(GL_LIGHT2, GL_POSITION, position);
        EXPECT_FLOAT_EQ(position[3], c.positionW);
        if (c.positionW != 0.0f)
        {
            EXPECT_FLOAT_EQ(position[2], 3.0f);
        }
        GLfloat value = 0;
        glGetLightfv(GL_LIGHT2, GL_SPOT_EXPONENT, &value);
        EXPECT_FLOAT_EQ(value, c.exponent);
        glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &value);
        EXPECT_FLOAT_EQ(value, c.cutoff);
        glGetLightfv(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, &value);
        EXPECT_FLOAT_EQ(value, 0.125f);
        GLfloat diffuse[4] = {};
        glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[2], 0.75f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CFixedGLDriverTest, SphereMapCoordinatesNeedFloatPositionsAndNormals)
{
    FixedDriver f;
    ASSERT_NE(f.gl.driver, nullptr);
    COpenGLESDriver& driver = f.driver();
    struct SCase
    {
        core::u32 mask;
        const char* message;
    };
    const SCase cases[] = {
        {0, "softTexGen: sphere map tex gen with no normal stream!"},
        {1u << EVA_NORMAL, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mask);
        const boost::intrusive_ptr<scene::IMesh> mesh =
            scene::createCubeMesh(c.mask, &driver, 2.0f);
        ASSERT_NE(mesh, nullptr);
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(0);
        const CVertexStreams& streams = *buffer->Streams;
        core::u8 map[EVA_COUNT];
        std::fill(std::begin(map), std::end(map), core::u8(255));
        for (const SVertexStream* s = streams.begin(); s != streams.end(); ++s)
        {
            map[s->Attribute] = static_cast<core::u8>(s - streams.begin());
        }
        driver.setTransform(ETS_VIEW, core::IdentityMatrix);
        // The corner (1, 1, -1) lands on the view axis with its face's normal toward the eye:
        // its reflection points straight back.
        core::matrix4 world;
        world.setTranslation(core::vector3df(-1, -1, 5));
        driver.setTransform(ETS_WORLD, world);
        testing_support::CapturingLogger log;
        core::vector2df* coords = nullptr;
        const bool made =
            driver.softTexGen(ETGT_SPHERE_MAP, streams, map, buffer->Primitives, coords);
        if (c.message != nullptr)
        {
            EXPECT_FALSE(made);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].text, c.message);
            EXPECT_EQ(log.lines[0].level, ELL_ERROR);
        }
        else
        {
            ASSERT_TRUE(made);
            EXPECT_TRUE(log.lines.empty()) << log.text();
            const core::u32 count = buffer->Primitives.VertexEnd - buffer->Primitives.VertexStart;
            for (core::u32 i = 0; i < count; ++i)
            {
                EXPECT_TRUE(std::isfinite(coords[i].x) && std::isfinite(coords[i].y)) << i;
                EXPECT_GE(coords[i].x, 0.0f);
                EXPECT_LE(coords[i].x, 1.0f);
            }
        }
        core::releaseProcessBuffer(coords);
    }
}

}  // namespace
