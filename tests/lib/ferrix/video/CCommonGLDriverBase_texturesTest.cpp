#include "video/CCommonGLDriverBase_textures.h"

#include "ferrix/memory/allocHooks.h"
#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;
using ferrix::core::u8;
using testing_support::CapturingLogger;
using testing_support::GLDriverFixture;
using Calls = ferrix::video::detail::COpenGLCalls;
using GLTexture = CCommonGLDriverBase::CTexture;
namespace gl = ferrix::video::detail;

constexpr GLenum MIRRORED_REPEAT_OES = 0x8370;

STextureDesc describe(u8 format, int width, int height, bool mipmaps = false, u8 layout = 0)
{
    STextureDesc desc;
    desc.PixelFormat = format;
    desc.Width = width;
    desc.Height = height;
    desc.HasMipmaps = mipmaps;
    desc.Layout = layout;
    return desc;
}

boost::intrusive_ptr<GLTexture> create(CCommonGLDriverBase& driver, const STextureDesc& desc,
                                       const char* name = "t")
{
    return boost::static_pointer_cast<GLTexture>(driver.createTexture(name, desc));
}

/// Gives a 2D texture an owned client copy (level 0 only or every level), byte i holding
/// i · step.
void fill(ITexture& texture, bool level0Only, u8 step = 1)
{
    const u32 size =
        level0Only ? texture.getLevelSize(0) : texture.getLevelOffset(texture.getLevelCount());
    u8* data = new (ferrix::memory::EMH_DEFAULT) u8[size];
    for (u32 i = 0; i < size; ++i)
    {
        data[i] = static_cast<u8>(i * step);
    }
    texture.setData(data, true, level0Only);
}

GLint texParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class CCommonGLDriverBase_texturesTest : public ::testing::Test
{
protected:
    CCommonGLDriverBase_texturesTest() : fixture(16, 16) {}
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }
    CCommonGLDriverBase& driver() { return *fixture.driver; }
    Calls& calls() { return fixture.driver->getGLCalls(); }

    GLDriverFixture fixture;
};

TEST_F(CCommonGLDriverBase_texturesTest, CreationAdjustsOrRefusesWhatTheContextCannotMake)
{
    struct Case
    {
        const char* name;
        u8 format;
        u8 layout;
        int width;
        bool made;
        u8 madeFormat;
        const char* message;
        ferrix::ELOG_LEVEL level;
    };
    const Case cases[] = {
        {"a", EPF_A8R8G8B8, ETL_LINEAR, 64, true, EPF_R8G8B8A8,
         "creating a: A8R8G8B8 is not a supported texture pixel format; using R8G8B8A8 instead",
         ferrix::ELL_WARNING},
        {"b", EPF_DEPTH24_STENCIL8, ETL_LINEAR, 64, false, 0,
         "creating b: pixel format DEPTH24_STENCIL8 not supported", ferrix::ELL_ERROR},
        {"c", EPF_R8G8B8A8, ETL_SWIZZLED, 64, true, EPF_R8G8B8A8,
         "creating c: Swizzled layout not supported (will convert to linear)", ferrix::ELL_WARNING},
        {"d", EPF_R8G8B8A8, ETL_SWIZZLED, 60, false, 0,
         "creating d: swizzled textures must have power-of-two size (provided: 60x64x1)",
         ferrix::ELL_ERROR},
        {"e", EPF_R8G8B8A8, ETL_TILED_32, 64, false, 0, "creating e: Tiled 32 layout not supported",
         ferrix::ELL_ERROR},
        {"f", EPF_R8G8B8A8, 5, 64, true, EPF_R8G8B8A8,
         "creating f: unknown layout not supported (will convert to linear)", ferrix::ELL_WARNING},
    };
    for (const Case& c : cases)
    {
        CapturingLogger logger;
        // The checks of this driver alone: the interface's own size checks are not the point.
        const boost::intrusive_ptr<ITexture> texture =
            driver().createTextureImpl(c.name, describe(c.format, c.width, 64, false, c.layout));
        ASSERT_EQ(texture != nullptr, c.made) << c.name;
        ASSERT_EQ(logger.lines.size(), 1u) << c.name;
        EXPECT_EQ(logger.lines[0], (CapturingLogger::Line{c.message, c.level})) << c.name;
        if (texture)
        {
            EXPECT_EQ(texture->getPixelFormat(), c.madeFormat) << c.name;
            EXPECT_EQ(texture->getDescription().Layout, ETL_LINEAR) << c.name;
            EXPECT_NE(dynamic_cast<GLTexture*>(texture.get()), nullptr) << c.name;
        }
    }

    CapturingLogger logger;
    const boost::intrusive_ptr<ITexture> depth =
        driver().createTexture("depth", describe(EPF_DEPTH16, 16, 16));
    if (!driver().getExtensions().has(EGE_OES_DEPTH_TEXTURE))
    {
        EXPECT_EQ(depth, nullptr);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, "creating depth: pixel format DEPTH16 not supported");
    }
    else
    {
        EXPECT_NE(depth, nullptr);
    }
}

TEST_F(CCommonGLDriverBase_texturesTest, LevelZeroOnlyDataIsUploadedOnceAndGeneratedInGL)
{
    const boost::intrusive_ptr<GLTexture> texture =
        create(driver(), describe(EPF_R8G8B8A8, 64, 64, true));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->getLevelCount(), 7u);
    fill(*texture, true);
    calls().resetCounts();

    EXPECT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_GEN_TEXTURES), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_IMAGE_2D), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_GENERATE_MIPMAP), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(texture->getGLName(), 0u);
    EXPECT_EQ(texture->getState() & (ITexture::ESF_HAS_GL_OBJECT | ITexture::ESF_BIND_FAILED),
              ITexture::ESF_HAS_GL_OBJECT);
    EXPECT_EQ(texture->getChanges(), 0);
    EXPECT_EQ(driver().getBoundTexture(0, ETT_2D), texture.get());

    // Bound and unchanged: nothing reaches GL, through the unit or the texture.
    calls().resetCounts();
    EXPECT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_TRUE(texture->bind());
    EXPECT_EQ(calls().getCallCount(), 0u);
}

TEST_F(CCommonGLDriverBase_texturesTest, CompressedLevelZeroOnlyDataFallsBackToNearest)
{
    if (!driver().getExtensions().has(EGE_EXT_TEXTURE_COMPRESSION_DXT1) &&
        !driver().getExtensions().has(EGE_EXT_TEXTURE_COMPRESSION_S3TC))
    {
        GTEST_SKIP() << "no DXT1 textures in this context";
    }
    const boost::intrusive_ptr<GLTexture> texture =
        create(driver(), describe(EPF_COMPRESSED_RGB_S3TC_DXT1, 64, 64, true));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->getPixelFormat(), EPF_COMPRESSED_RGB_S3TC_DXT1);
    fill(*texture, true);
    CapturingLogger logger;
    calls().resetCounts();
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_COMPRESSED_TEX_IMAGE_2D), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_GENERATE_MIPMAP), 0u);
    EXPECT_EQ(texture->getMinFilter(), ETFT_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texture->getState() & ITexture::ESF_BIND_FAILED, 0);
    const std::vector<CapturingLogger::Line> expected = {
        {"texture t: mipmap filtering with level 0 only data and compressed pixel format not "
         "supported; using Nearest instead",
         ferrix::ELL_ERROR},
        {"texture t: mipmap generation with compressed pixel format not supported; provide full "
         "data",
         ferrix::ELL_WARNING}};
    EXPECT_EQ(logger.lines, expected);
}

TEST_F(CCommonGLDriverBase_texturesTest, OnlyChangedLevelsAreSentAndUnbindingSendsThemAllAgain)
{
    const boost::intrusive_ptr<GLTexture> texture =
        create(driver(), describe(EPF_R8G8B8A8, 8, 8, true));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->getLevelCount(), 4u);
    fill(*texture, false);
    ASSERT_TRUE(driver().setTexture(1, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_IMAGE_2D), 4u);

    ASSERT_NE(texture->mapImpl(1, ETCMF_POSITIVE_X, 2), nullptr);
    calls().resetCounts();
    EXPECT_TRUE(driver().setTexture(1, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_SUB_IMAGE_2D), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_IMAGE_2D), 0u);
    EXPECT_FALSE(texture->isLevelChanged(0, 2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    calls().resetCounts();
    texture->unbindImpl();
    EXPECT_EQ(calls().getCallCount(gl::EGC_DELETE_TEXTURES), 1u);
    EXPECT_EQ(texture->getGLName(), 0u);
    EXPECT_EQ(texture->getState() & ITexture::ESF_HAS_GL_OBJECT, 0);
    EXPECT_EQ(driver().getBoundTexture(1, ETT_2D), nullptr);
    EXPECT_EQ(texture->getChanges(), ITexture::ECF_INITIAL);

    EXPECT_TRUE(driver().setTexture(1, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_GEN_TEXTURES), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_IMAGE_2D), 4u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_SUB_IMAGE_2D), 0u);
}

TEST_F(CCommonGLDriverBase_texturesTest, UploadedPixelsReachGL)
{
    // Three RGB pixels make a row of 9 bytes: only an unpack alignment of 1 reads it right.
    const boost::intrusive_ptr<GLTexture> texture = create(driver(), describe(EPF_R8G8B8, 3, 2));
    ASSERT_TRUE(texture);
    fill(*texture, false, 13);
    std::vector<u8> expected(texture->getData(), texture->getData() + 18);
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture->getGLName(), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    u8 read[3 * 2 * 4] = {};
    glReadPixels(0, 0, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, read);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glDeleteFramebuffers(1, &framebuffer);
    for (u32 pixel = 0; pixel < 6; ++pixel)
    {
        for (u32 channel = 0; channel < 3; ++channel)
        {
            EXPECT_EQ(read[pixel * 4 + channel], expected[pixel * 3 + channel]) << pixel;
        }
        EXPECT_EQ(read[pixel * 4 + 3], 255) << pixel;
    }
}

TEST_F(CCommonGLDriverBase_texturesTest, UnpackAlignmentFollowsTheRowPitchAndIsSentOnChange)
{
    struct Case
    {
        u8 format;
        int width;
        GLint alignment;
    };
    const Case cases[] = {{EPF_R8G8B8, 3, 1}, {EPF_R5G6B5, 1, 2}, {EPF_L8, 4, 4}, {EPF_L8A8, 3, 2}};
    for (const Case& c : cases)
    {
        const boost::intrusive_ptr<GLTexture> texture =
            create(driver(), describe(c.format, c.width, 2));
        ASSERT_TRUE(texture);
        fill(*texture, false);
        ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << getPixelFormatName(c.format);

        // The same pitch again needs no new alignment.
        calls().resetCounts();
        ASSERT_NE(texture->mapImpl(1, ETCMF_POSITIVE_X, 0), nullptr);
        ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
        EXPECT_EQ(calls().getCallCount(gl::EGC_PIXEL_STORE), 0u);
        EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_SUB_IMAGE_2D), 1u);
    }
}

TEST_F(CCommonGLDriverBase_texturesTest, ParametersAreSentOnlyWhenChanged)
{
    const boost::intrusive_ptr<GLTexture> texture =
        create(driver(), describe(EPF_R8G8B8A8, 4, 4, true));
    ASSERT_TRUE(texture);
    texture->setMinFilter(ETFT_LINEAR);
    texture->setWrapS(ETC_CLAMP_TO_EDGE);
    texture->setWrapT(ETC_MIRROR);
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    // The first upload filters between levels; the texture's own filter follows at the next bind.
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(texture->getMinFilter(), ETFT_LINEAR);
    EXPECT_EQ(texture->getChanges(), ITexture::ECF_MIN_FILTER);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    // OpenGL ES 2.0 repeats where OpenGL ES 1.1 mirrors.
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

    calls().resetCounts();
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_TEX_PARAMETER), 1u);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    texture->setMagFilter(ETFT_NEAREST);
    calls().resetCounts();
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(), 1u);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(CCommonGLDriverBase_texturesTest, UnitsAreCheckedAndEmptyingOneSendsNothing)
{
    const boost::intrusive_ptr<GLTexture> texture = create(driver(), describe(EPF_R8G8B8A8, 4, 4));
    ASSERT_TRUE(texture);
    const u32 units = driver().getTextureUnitCount();
    EXPECT_FALSE(driver().setTexture(units, texture.get(), ETT_2D));
    EXPECT_EQ(texture->getGLName(), 0u);

    ASSERT_TRUE(driver().setTexture(units - 1, texture.get(), ETT_2D));
    calls().resetCounts();
    EXPECT_TRUE(driver().setTexture(units - 1, nullptr, ETT_2D));
    EXPECT_EQ(calls().getCallCount(), 0u);
    EXPECT_EQ(driver().getBoundTexture(units - 1, ETT_2D), nullptr);

    // Bound again on another unit by name only: the GL object already exists.
    ASSERT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(calls().getCallCount(gl::EGC_BIND_TEXTURE), 1u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_GEN_TEXTURES), 0u);
}

TEST_F(CCommonGLDriverBase_texturesTest, AFailedUploadMarksTheTextureAndDropsItsGLObject)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_LT(largest, 1 << 15);
    {
        // The driver knows the context's largest size and refuses to make such a texture.
        CapturingLogger refusal;
        EXPECT_FALSE(create(driver(), describe(EPF_R8G8B8A8, 1 << 15, 1)));
        ASSERT_EQ(refusal.lines.size(), 1u);
        EXPECT_NE(refusal.lines[0].text.find("beyond the largest texture size"), std::string::npos);
    }
    // Without that limit the texture is made, and GL refuses its storage.
    const ferrix::core::dimension2d<ferrix::core::s32> limit = driver().getMaxTextureSize();
    driver().setMaxTextureSize(ferrix::core::dimension2d<ferrix::core::s32>(0, 0));
    const boost::intrusive_ptr<GLTexture> texture =
        create(driver(), describe(EPF_R8G8B8A8, 1 << 15, 1));
    driver().setMaxTextureSize(limit);
    ASSERT_TRUE(texture);
    CapturingLogger logger;
    calls().resetCounts();
    EXPECT_TRUE(driver().setTexture(0, texture.get(), ETT_2D));
    EXPECT_NE(texture->getState() & ITexture::ESF_BIND_FAILED, 0);
    EXPECT_EQ(texture->getState() & ITexture::ESF_HAS_GL_OBJECT, 0);
    EXPECT_EQ(texture->getGLName(), 0u);
    EXPECT_EQ(calls().getCallCount(gl::EGC_DELETE_TEXTURES), 1u);
    EXPECT_EQ(driver().getBoundTexture(0, ETT_2D), nullptr);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, ferrix::ELL_ERROR);
    EXPECT_FALSE(texture->bind());
}

TEST_F(CCommonGLDriverBase_texturesTest, DiscardingReleasesTheClientCopyOnlyAfterTheUpload)
{
    const boost::intrusive_ptr<GLTexture> texture = create(driver(), describe(EPF_R8G8B8A8, 4, 4));
    ASSERT_TRUE(texture);
    fill(*texture, false);
    EXPECT_TRUE(texture->bind(true));
    EXPECT_EQ(texture->getData(), nullptr);
    EXPECT_EQ(texture->getChanges() & ITexture::ECF_DATA, 0);
    EXPECT_NE(texture->getGLName(), 0u);

    // Its pixels now live only in GL: nothing is left to send.
    calls().resetCounts();
    EXPECT_TRUE(texture->bind());
    EXPECT_EQ(calls().getCallCount(), 0u);
}

TEST(CCommonGLDriverBase_texturesES1Test, MirroredWrapReachesOpenGLES1)
{
    GLDriverFixture fixture(16, 16, 1);
    ASSERT_TRUE(fixture.ready());
    const boost::intrusive_ptr<GLTexture> texture =
        create(*fixture.driver, describe(EPF_R8G8B8A8, 4, 4));
    ASSERT_TRUE(texture);
    texture->setWrap(ETC_MIRROR);
    ASSERT_TRUE(fixture.driver->setTexture(0, texture.get(), ETT_2D));
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(MIRRORED_REPEAT_OES));
}

}  // namespace
