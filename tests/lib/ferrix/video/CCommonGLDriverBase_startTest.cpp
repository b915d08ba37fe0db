#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CLight.h"
#include "support/video/GLDriverFixture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;
using testing_support::GLDriverFixture;
using testing_support::TestGLDriver;

std::string glString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

bool contextHas(const char* extension)
{
    std::istringstream names(glString(GL_EXTENSIONS));
    std::string name;
    while (names >> name)
    {
        if (name == extension)
        {
            return true;
        }
    }
    return false;
}

TEST(CCommonGLDriverBase_startTest, VersionStringsReadFromTheirFirstDigit)
{
    const struct
    {
        const char* text;
        u32 version;
    } cases[] = {{"OpenGL ES 2.0 IMGSGX535-63.24", 200},
                 {"OpenGL ES-CM 1.1", 101},
                 {"OpenGL ES-CM 1.0", 100},
                 {"OpenGL ES 3.2 Mesa 22.3.6", 302},
                 {"no version", 0},
                 {"OpenGL ES 2", 0},
                 {nullptr, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCommonGLDriverBase::parseVersion(c.text), c.version)
            << (c.text != nullptr ? c.text : "null");
    }
}

TEST(CCommonGLDriverBase_startTest, StartsOnAnES2Context)
{
    GLDriverFixture f(64, 32);
    ASSERT_TRUE(f.ready());
    const TestGLDriver& driver = *f.driver;

    EXPECT_GE(driver.getGLVersion(), 200u);
    const std::string version = glString(GL_VERSION);
    EXPECT_EQ(std::string(driver.getName().c_str()),
              version.find("OpenGL ") == std::string::npos ? "OpenGL " + version : version);
    EXPECT_EQ(std::string(driver.getVendorName().c_str()), glString(GL_VENDOR));

    const u32 expected = 0x1 | 0x4 | 0x8 | 0x10 | EDF_TEXTURE_2D | EDF_TEXTURE_CUBE_MAP | 0x800 |
                         0x1000 | 0x40000 | 0x80000 | 0x200000 | EDF_FORCE_COMMIT_DATA;
    EXPECT_EQ(driver.getFeatures() & expected, expected);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    EXPECT_EQ(driver.getTextureUnitCount(), static_cast<u32>(units < 4 ? units : 4));
    EXPECT_EQ(driver.getMaxColorAttachments(), 1);
    EXPECT_EQ(driver.getSceneMode(), static_cast<u32>(ESM_3D));
    EXPECT_EQ(driver.getMaxDynamicLights(), 8);
    EXPECT_NE(driver.getFirstDynamicLightParameterId(), 0xFFFF);

    // The default framebuffer is the one the platform view had bound.
    ASSERT_EQ(driver.getRenderTargetStack().size(), 1u);
    const auto* framebuffer = static_cast<const CCommonGLDriverBase::CFramebufferBase*>(
        driver.getRenderTargetStack().front().get());
    EXPECT_EQ(framebuffer->getGLName(), f.context->framebuffer());
    EXPECT_EQ(framebuffer->getSize(), (ferrix::core::dimension2d<ferrix::core::s32>(64, 32)));

    // The drawing and batching data of the driver core exist.
    EXPECT_TRUE(driver.get2DStreams());
    EXPECT_NE(driver.getCurrentAppendBuffer(), nullptr);
}

TEST(CCommonGLDriverBase_startTest, DroppingItsDataReleasesTheLightsOfTheGlobalParameters)
{
    GLDriverFixture f(16, 16);
    ASSERT_TRUE(f.ready());
    TestGLDriver& driver = *f.driver;
    const CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    const auto light = CLight::allocate();
    driver.addDynamicLight(light);
    ASSERT_EQ(light->getReferenceCount(), 2);
    const ferrix::core::u16 ids[] = {driver.getFirstDynamicLightParameterId(),
                                     driver.getSceneAmbientLightParameterId(),
                                     globals.getId("FogStartEnd3")};
    ferrix::core::s32 uses[3];
    for (int i = 0; i < 3; ++i)
    {
        uses[i] = globals.getInternalReferenceCount(ids[i]);
    }
    const ferrix::core::s32 defaultLightHolders = driver.getDefaultLight()->getReferenceCount();

    driver.releaseDriverData();
    EXPECT_EQ(light->getReferenceCount(), 1);
    // The default light filled the other seven dynamic light slots.
    EXPECT_EQ(driver.getDefaultLight()->getReferenceCount(), defaultLightHolders - 7);
    EXPECT_EQ(driver.getDynamicLightCount(), 0);
    EXPECT_EQ(driver.getFirstDynamicLightParameterId(), 0xFFFF);
    EXPECT_EQ(driver.getSceneAmbientLightParameterId(), 0xFFFF);
    EXPECT_EQ(driver.getFogColorParameterId(3), 0xFFFF);
    // The parameters stay, without the driver's use and without lights.
    EXPECT_EQ(globals.getId("DynamicLight0"), ids[0]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(globals.getInternalReferenceCount(ids[i]), uses[i] - 1) << "parameter " << ids[i];
    }
    boost::intrusive_ptr<CLight> stored;
    ASSERT_TRUE(globals.getParameter(ids[0], 0, stored));
    EXPECT_FALSE(stored);
}

TEST(CCommonGLDriverBase_startTest, GLAgreesWithTheMirrorAfterTheStart)
{
    GLDriverFixture f(16, 16);
    ASSERT_TRUE(f.ready());
    // These start values differ from GL's own; the start sends them.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    GLfloat units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, 1.0f);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 1.0f);
    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 1);
}

TEST(CCommonGLDriverBase_startTest, ExtensionSetHoldsEveryKnownNameTheContextAnnounces)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    const COpenGLExtensionSet& set = f.driver->getExtensions();
    const char* const* known = getStringsInternal(static_cast<E_GL_EXTENSION*>(nullptr));
    u32 announced = 0;
    for (u32 i = 0; i < EGE_COUNT; ++i)
    {
        const bool inContext = contextHas(known[i]);
        if (i == EGE_IMG_TEXTURE_FORMAT_BGRA8888 || i == EGE_APPLE_TEXTURE_FORMAT_BGRA8888)
        {
            continue;
        }
        EXPECT_EQ(set.has(static_cast<E_GL_EXTENSION>(i)), inContext) << known[i];
        announced += inContext ? 1u : 0u;
    }
    EXPECT_GT(announced, 0u);
}

/// Whether GL takes a render buffer of internal format.
bool renderBufferAccepted(GLenum internalFormat)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, 4, 4);
    const bool accepted = glGetError() == GL_NO_ERROR;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &name);
    return accepted;
}

/// Whether GL takes a 4 × 4 texture of the upload formats.
bool textureAccepted(const SOpenGLPixelFormat& entry)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(entry.InternalFormat), 4, 4, 0, entry.Format,
                 entry.Type, nullptr);
    const bool accepted = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    return accepted;
}

TEST(CCommonGLDriverBase_startTest, PixelFormatTableFollowsWhatTheContextOffers)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    const TestGLDriver& driver = *f.driver;

    const bool rgba8 = contextHas("GL_OES_rgb8_rgba8") || contextHas("GL_ARM_rgba8");
    EXPECT_EQ(driver.getPixelFormat(EPF_R8G8B8A8).RenderTargetFormat,
              rgba8 ? EPF_R8G8B8A8 : EPF_R4G4B4A4);
    EXPECT_EQ(driver.getPixelFormat(EPF_DEPTH16).TextureFormat,
              contextHas("GL_OES_depth_texture") ? EPF_DEPTH16 : EPF_UNKNOWN);
    EXPECT_EQ(driver.getPixelFormat(EPF_COMPRESSED_RGBA_PVRTC_4BPP).TextureFormat,
              contextHas("GL_IMG_texture_compression_pvrtc") ? EPF_COMPRESSED_RGBA_PVRTC_4BPP
                                                             : EPF_R8G8B8A8);

    // Every render buffer the table promises can be made, and so can every plain texture
    // format that is its own texture format.
    for (u32 format = 0; format < EPF_UNKNOWN; ++format)
    {
        const SOpenGLPixelFormat& entry = driver.getPixelFormat(format);
        if (entry.RenderBufferFormat != 0)
        {
            EXPECT_TRUE(renderBufferAccepted(entry.RenderBufferFormat))
                << getPixelFormatName(format);
        }
    }
    for (E_PIXEL_FORMAT format : {EPF_L8, EPF_A8, EPF_L8A8, EPF_R5G6B5, EPF_R4G4B4A4, EPF_R5G5B5A1,
                                  EPF_R8G8B8, EPF_R8G8B8A8, EPF_B8G8R8A8, EPF_DEPTH16})
    {
        const SOpenGLPixelFormat& entry = driver.getPixelFormat(format);
        if (entry.TextureFormat == format && entry.InternalFormat != 0)
        {
            EXPECT_TRUE(textureAccepted(entry)) << getPixelFormatName(format);
        }
    }
}

TEST(CCommonGLDriverBase_startTest, EachDriverRefusesTheOtherAPIsContext)
{
    for (const int glesVersion : {1, 2})
    {
        const std::unique_ptr<platform::HeadlessGLContext> context =
            platform::HeadlessGLContext::create(glesVersion, 8, 8);
        ASSERT_TRUE(context);
        const std::unique_ptr<TestGLDriver, GLDriverFixture::DriverDeleter> driver(
            new (ferrix::memory::EMH_DEFAULT) TestGLDriver(glesVersion == 1));
        EXPECT_FALSE(driver->genericDriverInit({8, 8}, false)) << glesVersion;
        EXPECT_TRUE(driver->getRenderTargetStack().empty()) << glesVersion;
    }
}

TEST(CCommonGLDriverBase_startTest, StartsOnAnES11ContextWithItsOwnRules)
{
    GLDriverFixture f(16, 16, 1);
    ASSERT_TRUE(f.ready());
    TestGLDriver& driver = *f.driver;
    EXPECT_GE(driver.getGLVersion(), 101u);
    EXPECT_LT(driver.getGLVersion(), 200u);
    const u32 features = driver.getFeatures();
    EXPECT_EQ(features & 0x200000u, 0u);
    EXPECT_NE(features & EDF_FORCE_COMMIT_DATA, 0u);
    const bool blendEquation =
        contextHas("GL_OES_blend_subtract") || contextHas("GL_EXT_blend_minmax");
    EXPECT_EQ((features & 0x40000u) != 0, blendEquation);
    EXPECT_EQ((features & EDF_TEXTURE_CUBE_MAP) != 0, contextHas("GL_OES_texture_cube_map"));
    EXPECT_EQ(driver.getPixelFormat(EPF_STENCIL8).RenderBufferFormat,
              contextHas("GL_OES_stencil8") ? static_cast<u32>(GL_STENCIL_INDEX8) : 0u);
    EXPECT_EQ(driver.getMaxDynamicLights(), driver.getMaxLights() < 8 ? driver.getMaxLights() : 8);

    // The point size reaches GL; there is no blend colour.
    driver.getGLCalls().resetCounts();
    driver.setPointSize(3.0f);
    driver.setBlendColor(SColor(1, 2, 3, 4));
    EXPECT_EQ(driver.getGLCalls().getCallCount(), 1u);
    EXPECT_EQ(driver.getBlendColor(), SColor());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
