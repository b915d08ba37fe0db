#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// Six pixels of format whose bytes count up from 0x11 in steps of 0x17.
boost::intrusive_ptr<CImage> counting(E_PIXEL_FORMAT format)
{
    const boost::intrusive_ptr<CImage> image(
        new CImage(format, core::dimension2d<core::s32>(3, 2)));
    for (core::u32 i = 0; i < image->getDataSize(); ++i)
    {
        image->getData()[i] = static_cast<core::u8>(0x11 + 0x17 * i);
    }
    return image;
}

class CImageWriterPNGTest
    : public testing_support::ImageCodecTest<createImageLoaderPNG, createImageWriterPNG>
{
};

TEST_F(CImageWriterPNGTest, WritesEveryFixedFormatInPngOrder)
{
    const bool magick = testing_support::hasImageMagick();
    testing_support::TempDir dir;
    struct Case
    {
        E_PIXEL_FORMAT format;
        const char* type;
    };
    // The file's colour type as ImageMagick names it, and (through the loader) the pixels.
    const Case cases[] = {
        {EPF_R8G8B8, "srgb"},    {EPF_B8G8R8, "srgb"},    {EPF_R8G8B8A8, "srgba"},
        {EPF_A8R8G8B8, "srgba"}, {EPF_B8G8R8A8, "srgba"}, {EPF_A8B8G8R8, "srgba"},
        {EPF_L8, "gray"},        {EPF_L8A8, "graya"},     {EPF_A8L8, "graya"},
        {EPF_R5G6B5, "srgb"},    {EPF_A4R4G4B4, "srgba"}, {EPF_A2B10G10R10, "srgba"},
        {EPF_A8, "srgba"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(getPixelFormatName(c.format));
        const auto image = counting(c.format);
        testing_support::ShortWriteFile file(1 << 20);
        ASSERT_TRUE(writer->writeImage(&file, image));
        const auto loaded = testing_support::loadBytes(*loader, file.bytes, "out.png");
        ASSERT_TRUE(loaded);
        // Grey images come back as RGB with the grey in every channel.
        const boost::intrusive_ptr<CImage> reference =
            c.format == EPF_A8 ? new CImage(EPF_R8G8B8A8, image) : image;
        EXPECT_EQ(testing_support::rgbaPixels(reference), testing_support::rgbaPixels(loaded));
        if (magick)
        {
            testing_support::writeBytes(dir / "out.png", file.bytes);
            ASSERT_EQ(0, testing_support::runIn(
                             dir.path,
                             "pngcheck -q out.png && identify -format '%m %w %h %[channels]' "
                             "out.png > id.txt"));
            EXPECT_EQ(std::string("PNG 3 2 ") + c.type, testing_support::readBytes(dir / "id.txt"));
        }
    }
}

TEST_F(CImageWriterPNGTest, SixteenBitGreyIsWrittenBigEndian)
{
    const auto image = counting(EPF_L16);
    testing_support::ShortWriteFile file(1 << 20);
    ASSERT_TRUE(writer->writeImage(&file, image));
    const auto loaded = testing_support::loadBytes(*loader, file.bytes, "out.png");
    ASSERT_TRUE(loaded);
    // The loader keeps the high byte of each sample: the second byte of each L16 pixel.
    for (core::u32 i = 0; i < 6; ++i)
    {
        EXPECT_EQ(image->getData()[2 * i + 1], loaded->getData()[3 * i]) << i;
    }
}

TEST_F(CImageWriterPNGTest, RefusesWhatItCannotWrite)
{
    testing_support::ShortWriteFile file(1 << 20);
    for (E_PIXEL_FORMAT format :
         {EPF_RGBA16F, EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_DEPTH16, EPF_STENCIL8})
    {
        SCOPED_TRACE(getPixelFormatName(format));
        logger.lines.clear();
        EXPECT_FALSE(writer->writeImage(&file, counting(format)));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ("PGNWriter: can only handle fixed bit width RGB/L+A formats: short.out",
                  logger.lines[0].text);
    }
    EXPECT_FALSE(writer->writeImage(nullptr, counting(EPF_R8G8B8)));
    EXPECT_FALSE(writer->writeImage(&file, nullptr));
    EXPECT_TRUE(file.bytes.empty());

    logger.lines.clear();
    testing_support::ShortWriteFile full(40);
    EXPECT_FALSE(writer->writeImage(&full, counting(EPF_R8G8B8)));
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ("PNG FATAL ERROR: Write Error", logger.lines.back().text);
}

TEST_F(CImageWriterPNGTest, Extensions)
{
    EXPECT_TRUE(writer->isAWriteableFileExtension("a.png"));
    EXPECT_TRUE(writer->isAWriteableFileExtension("a.png.bak"));
    EXPECT_TRUE(writer->isAWriteableFileExtension("A.PNG"));
    EXPECT_FALSE(writer->isAWriteableFileExtension("a.PnG"));
}

}  // namespace
