#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A 40 × 24 image in format: flat quadrants, so that the colours survive compression closely.
boost::intrusive_ptr<CImage> quadrants(E_PIXEL_FORMAT format)
{
    const boost::intrusive_ptr<CImage> rgba(
        new CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(40, 24)));
    for (core::u32 y = 0; y < 24; ++y)
    {
        for (core::u32 x = 0; x < 40; ++x)
        {
            core::u8* p = rgba->getData() + 4 * (40 * y + x);
            p[0] = x < 20 ? 30 : 220;
            p[1] = y < 12 ? 40 : 200;
            p[2] = (x < 20) == (y < 12) ? 250 : 10;
            p[3] = 255;
        }
    }
    return new CImage(format, rgba);
}

std::string write(const IImageWriter& writer, const boost::intrusive_ptr<CImage>& image,
                  unsigned quality)
{
    testing_support::ShortWriteFile file(1 << 22);
    EXPECT_TRUE(writer.writeImage(&file, image, quality));
    return file.bytes;
}

class CImageWriterJPGTest
    : public testing_support::ImageCodecTest<createImageLoaderJPG, createImageWriterJPG>
{
};

TEST_F(CImageWriterJPGTest, RoundTripsClosely)
{
    const bool magick = testing_support::hasImageMagick();
    testing_support::TempDir dir;
    for (E_PIXEL_FORMAT format : {EPF_R8G8B8, EPF_B8G8R8A8, EPF_A8R8G8B8, EPF_R5G6B5})
    {
        SCOPED_TRACE(getPixelFormatName(format));
        const auto image = quadrants(format);
        const std::string bytes = write(*writer, image, 95);
        EXPECT_TRUE(loader->isALoadableFileFormat(testing_support::memoryFile(bytes, "a").get()));
        const auto loaded = testing_support::loadBytes(*loader, bytes, "a.jpg");
        ASSERT_TRUE(loaded);
        const auto expected = testing_support::rgbaPixels(image);
        const auto got = testing_support::rgbaPixels(loaded);
        ASSERT_EQ(expected.size(), got.size());
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            worst = std::max(worst, std::abs(expected[i] - got[i]));
        }
        // Chroma is subsampled at the quadrant edges.
        EXPECT_LE(worst, 40);
        if (magick)
        {
            testing_support::writeBytes(dir / "a.jpg", bytes);
            ASSERT_EQ(0,
                      testing_support::runIn(dir.path,
                                             "djpeg a.jpg > /dev/null && identify -format '%m %w "
                                             "%h %Q' a.jpg > id.txt"));
            EXPECT_EQ("JPEG 40 24 95", testing_support::readBytes(dir / "id.txt"));
        }
    }
}

TEST_F(CImageWriterJPGTest, QualityZeroMeansSeventyFive)
{
    const auto image = quadrants(EPF_R8G8B8);
    EXPECT_EQ(write(*writer, image, 75), write(*writer, image, 0));
    EXPECT_NE(write(*writer, image, 75), write(*writer, image, 50));
}

TEST_F(CImageWriterJPGTest, FailedWritesAndCompressedImagesFail)
{
    const auto image = quadrants(EPF_R8G8B8);
    // A full disk is a library error: the writer reports it and fails, the process goes on.
    for (std::size_t capacity : {std::size_t(0), std::size_t(100)})
    {
        logger.lines.clear();
        testing_support::ShortWriteFile file(capacity);
        EXPECT_FALSE(writer->writeImage(&file, image, 90));
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(0u, logger.lines.back().text.rfind("JPEG FATAL ERROR: ", 0));
    }
    testing_support::ShortWriteFile file(1 << 20);
    const boost::intrusive_ptr<CImage> dxt(
        new CImage(EPF_COMPRESSED_RGBA_S3TC_DXT1, core::dimension2d<core::s32>(4, 4)));
    EXPECT_FALSE(writer->writeImage(&file, dxt, 90));
    EXPECT_FALSE(writer->writeImage(&file, nullptr, 90));
    EXPECT_FALSE(writer->writeImage(nullptr, image, 90));
}

TEST_F(CImageWriterJPGTest, Extensions)
{
    for (const char* name : {"a.jpg", "a.jpeg", "A.JPG", "A.JPEG", "a.png.jpg"})
    {
        EXPECT_TRUE(writer->isAWriteableFileExtension(name)) << name;
    }
    for (const char* name : {"a.Jpg", "a.jpg.png", "jpg", "a.jpe"})
    {
        EXPECT_FALSE(writer->isAWriteableFileExtension(name)) << name;
    }
}

}  // namespace
