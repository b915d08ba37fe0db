#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CVertexStreams.h"
#include "support/video/GLDriverOnContext.h"
#include "video/CFixedGLDriver.h"
#include "video/COpenGLESDriver.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// An ES 1.1 context with its driver, a fixed-function shader made current on it, and global
/// parameters to commit through that shader.
struct FixedParameters
{
    explicit FixedParameters(const SFixedGLShaderVertexState& vertex)
    {
        if (!gl.driver)
        {
            return;
        }
        shader = static_cast<CFixedGLShaderManager*>(driver().getShaderManager())
                     ->createShader("", vertex, SFixedGLShaderFragmentState());
        if (shader)
        {
            driver().commitShader(fixedShader());
        }
    }

    COpenGLESDriver& driver() const { return static_cast<COpenGLESDriver&>(*gl.driver); }
    const CFixedGLShader& fixedShader() const
    {
        return static_cast<const CFixedGLShader&>(*shader);
    }

    /// Commits global parameter id through the shader's first parameter of semantic; false
    /// when the shader has none.
    bool commit(core::u16 semantic, core::u16 id) const
    {
        for (core::u32 k = 0; k < shader->getParameterCount(0); ++k)
        {
            if (shader->getParameterDef(0, k).Type == semantic)
            {
                const SShaderParameterBinding binding{static_cast<core::u16>(k), id};
                driver().commitCurrentMaterialParametersAux(fixedShader(), globals, &binding,
                                                            &binding + 1);
                return true;
            }
        }
        return false;
    }

    testing_support::GLDriverOnContext gl{1};
    boost::intrusive_ptr<IShader> shader;
    CGlobalMaterialParameterManager globals{nullptr};
};

SFixedGLShaderVertexState vertexState(core::u32 lights, E_FOG_MODE fog, core::u32 colorGen)
{
    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(lights);
    vertex.setFogMode(fog);
    vertex.setColorGen(colorGen);
    return vertex;
}

void expectFloats(const GLfloat* actual, const GLfloat* expected, core::u32 count)
{
    for (core::u32 c = 0; c < count; ++c)
    {
        EXPECT_NEAR(actual[c], expected[c], 1e-6f) << "component " << c;
    }
}

TEST(CFixedGLDriverParametersTest, FloatColoursBecomeTruncatedBytesExceptTheSceneAmbient)
{
    struct SCase
    {
        core::u16 semantic;
        SFixedGLShaderVertexState vertex;
        GLenum query;
        bool asBytes;
    };
    const SCase cases[] = {
        {ESPT_EMISSION_COLOR, vertexState(1, EFM_NONE, ECG_NONE), GL_EMISSION, true},
        {ESPT_FOG_COLOR, vertexState(0, EFM_LINEAR, ECG_NONE), GL_FOG_COLOR, true},
        {ESPT_SCENE_AMBIENT_LIGHT, vertexState(1, EFM_NONE, ECG_NONE), GL_LIGHT_MODEL_AMBIENT,
         false}};
    // 1.0 is the byte 255, 0.5 and 0.1 are cut down to 127 and 25, not rounded.
    const SColorf value(1.0f, 0.5f, 0.1f, 0.0f);
    const GLfloat bytes[4] = {1.0f, 127.0f / 255.0f, 25.0f / 255.0f, 0.0f};
    const GLfloat floats[4] = {1.0f, 0.5f, 0.1f, 0.0f};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.semantic);
        FixedParameters f(c.vertex);
        ASSERT_NE(f.shader, nullptr);
        const core::u16 id = f.globals.addParameter("colour", c.semantic, ESPVT_COLORF, 1, 0);
        ASSERT_TRUE(f.globals.setParameter(id, 0, value));
        ASSERT_TRUE(f.commit(c.semantic, id));
        GLfloat sent[4] = {-1, -1, -1, -1};
        if (c.query == GL_EMISSION)
        {
            glGetMaterialfv(GL_FRONT, GL_EMISSION, sent);
        }
        else
        {
            glGetFloatv(c.query, sent);
        }
        expectFloats(sent, c.asBytes ? bytes : floats, 4);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(CFixedGLDriverParametersTest, FogParametersReachGLEachOnItsOwn)
{
    struct SCase
    {
        E_FOG_MODE mode;
        core::u16 semantic;
        core::u8 valueType;
    };
    const SCase cases[] = {{EFM_LINEAR, ESPT_FOG_START_END, ESPVT_FLOAT2},
                           {EFM_EXP, ESPT_FOG_DENSITY, ESPVT_FLOAT}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.semantic);
        FixedParameters f(vertexState(0, c.mode, ECG_NONE));
        ASSERT_NE(f.shader, nullptr);
        const core::u16 id = f.globals.addParameter("fog", c.semantic, c.valueType, 1, 0);
        // The second value changes only the end: the start must stay.
        for (const core::vector2df& value :
             {core::vector2df(2.0f, 9.0f), core::vector2df(2.0f, 20.0f)})
        {
            ASSERT_TRUE(c.valueType == ESPVT_FLOAT2 ? f.globals.setParameter(id, 0, value)
                                                    : f.globals.setParameter(id, 0, value.y));
            ASSERT_TRUE(f.commit(c.semantic, id));
            GLfloat sent = 0.0f;
            if (c.valueType == ESPVT_FLOAT2)
            {
                glGetFloatv(GL_FOG_START, &sent);
                EXPECT_FLOAT_EQ(sent, value.x);
                glGetFloatv(GL_FOG_END, &sent);
            }
            else
            {
                glGetFloatv(GL_FOG_DENSITY, &sent);
            }
            EXPECT_FLOAT_EQ(sent, value.y);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(CFixedGLDriverParametersTest, ALightOfAColourGeneratingShaderStaysOutOfGL)
{
    struct SCase
    {
        SFixedGLShaderVertexState vertex;
        bool reachesGL;
    };
    const SCase cases[] = {{vertexState(1, EFM_NONE, ECG_NONE), true},
                           {vertexState(0, EFM_NONE, ECG_OBJECTSPACE_POINT), false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.reachesGL);
        FixedParameters f(c.vertex);
        ASSERT_NE(f.shader, nullptr);
        STransformationSource* source = nullptr;
        const boost::intrusive_ptr<CLight> light = CLight::allocate(&source);
        ASSERT_NE(source, nullptr);
        light->Type = ELT_POINT;
        core::matrix4 transform;
        transform.setTranslation(core::vector3df(1, 2, 3));
        source->own(&transform);
        const core::u16 id = f.globals.addParameter("light", ESPT_LIGHT, ESPVT_LIGHT, 1, 0);
        ASSERT_TRUE(f.globals.setParameter(id, 0, light));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLfloat before[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, before);
        ASSERT_TRUE(f.commit(ESPT_LIGHT_POSITION, id));

        GLfloat position[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        const GLfloat sent[4] = {1, 2, 3, 1};
        expectFloats(position, c.reachesGL ? sent : before, 4);
        if (!c.reachesGL)
        {
            // The colour generation lights from it instead of from the default direction.
            const core::vector3df vector = f.driver().colorGenLightVector(ECG_OBJECTSPACE_POINT);
            EXPECT_TRUE(vector.equals(core::vector3df(1, 2, 3)))
                << vector.x << " " << vector.y << " " << vector.z;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(CFixedGLDriverParametersTest, QuantisedPositionsPushTheDequantisingModelView)
{
    for (const bool quantised : {false, true})
    {
        SCOPED_TRACE(quantised);
        FixedParameters f(vertexState(0, EFM_NONE, ECG_NONE));
        ASSERT_NE(f.shader, nullptr);
        core::matrix4 world;
        world[0] = 2.0f;
        world[12] = 1.0f;
        core::matrix4 view;
        view[14] = 5.0f;
        f.driver().setTransform(ETS_WORLD, world);
        f.driver().setTransform(ETS_VIEW, view);
        const boost::intrusive_ptr<CVertexStreams> streams =
            CVertexStreams::allocate(static_cast<core::u8>(0), 1u);
        if (quantised)
        {
            streams->setFlags(streams->getFlags() | CVertexStreams::EF_QUANTIZED_BASE);
        }
        streams->getDequantizationScale(0) = core::vector3df(2.0f, 3.0f, 4.0f);
        streams->getDequantizationOffset(0) = core::vector3df(10.0f, 20.0f, 30.0f);
        core::u8 map[EVA_COUNT];
        std::memset(map, 255, sizeof(map));
        map[EVA_POSITION] = 0;

        EXPECT_EQ(f.driver().commitMatrices(f.fixedShader(), *streams, map), quantised ? 1u : 0u);
        core::matrix4 offset;
        offset.setTranslation(core::vector3df(10.0f, 20.0f, 30.0f));
        core::matrix4 scale;
        scale.setScale(core::vector3df(2.0f, 3.0f, 4.0f));
        const core::matrix4 expected = quantised ? view * world * offset * scale : view * world;
        GLfloat loaded[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
        expectFloats(loaded, expected.pointer(), 16);
        // Only the pushed copy carries the dequantisation: popping it leaves the plain one.
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, quantised ? 2 : 1);
        if (quantised)
        {
            glPopMatrix();
            glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
            expectFloats(loaded, (view * world).pointer(), 16);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
