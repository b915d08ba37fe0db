#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::loadBytes;

/// An 8 × 8 image of four flat quadrants, so that JPEG keeps the colours closely.
std::vector<core::u8> quadrants()
{
    std::vector<core::u8> rgb;
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const bool right = x >= 4;
            const bool bottom = y >= 4;
            rgb.push_back(right ? 200 : 20);
            rgb.push_back(bottom ? 180 : 60);
            rgb.push_back(right == bottom ? 240 : 10);
        }
    }
    return rgb;
}

class CImageLoaderJPGTest : public testing_support::ImageCodecTest<createImageLoaderJPG>
{
};

TEST_F(CImageLoaderJPGTest, DecodesWhatImageMagickWrites)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgb.pam", 8, 8, 3, quadrants());
    for (const char* options : {"-quality 95 -sampling-factor 1x1", "-quality 90",
                                "-colorspace Gray -quality 95", "-quality 95 -interlace JPEG"})
    {
        SCOPED_TRACE(options);
        ASSERT_EQ(0, testing_support::runIn(dir.path, std::string("convert rgb.pam ") + options +
                                                          " out.jpg && convert out.jpg -depth 8 "
                                                          "RGB:out.rgb"));
        const std::string file = testing_support::readBytes(dir / "out.jpg");
        const auto image = loadBytes(*loader, file, "out.jpg");
        ASSERT_TRUE(image);
        EXPECT_EQ(EPF_R8G8B8, image->getColorFormat());
        ASSERT_EQ(8, image->getDimension().width);
        ASSERT_EQ(8, image->getDimension().height);
        const std::string reference = testing_support::readBytes(dir / "out.rgb");
        ASSERT_EQ(reference.size(), image->getDataSize());
        int worst = 0;
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            worst = std::max(worst, std::abs(static_cast<int>(image->getData()[i]) -
                                             static_cast<core::u8>(reference[i])));
        }
        // Upsampling and rounding may differ from ImageMagick's decoder by a few steps.
        EXPECT_LE(worst, 12);
        EXPECT_TRUE(loader->isALoadableFileFormat(testing_support::memoryFile(file, "a").get()));
    }
}

TEST_F(CImageLoaderJPGTest, BrokenFilesFailWithALogLine)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgb.pam", 8, 8, 3, quadrants());
    ASSERT_EQ(0, testing_support::runIn(dir.path, "convert rgb.pam out.jpg"));
    const std::string file = testing_support::readBytes(dir / "out.jpg");
    for (std::size_t cut : {file.size() / 2, std::size_t(20), std::size_t(2)})
    {
        SCOPED_TRACE(cut);
        logger.lines.clear();
        EXPECT_FALSE(loadBytes(*loader, file.substr(0, cut), "a.jpg"));
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(0u, logger.lines.back().text.rfind("JPEG FATAL ERROR: ", 0));
    }
    // Cut inside the scan and closed with an end marker: the library would only warn and fill
    // the rest with grey.
    logger.lines.clear();
    const std::size_t scan = file.find("\xff\xda");
    ASSERT_NE(std::string::npos, scan);
    EXPECT_FALSE(loadBytes(*loader, file.substr(0, scan + 18) + "\xff\xd9", "a.jpg"));
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(0u, logger.lines.back().text.rfind("JPEG FATAL ERROR: ", 0));
    logger.lines.clear();
    EXPECT_FALSE(loadBytes(*loader, "not a jpeg at all", "a.jpg"));
    EXPECT_FALSE(logger.lines.empty());
    EXPECT_FALSE(loadBytes(*loader, "", "a.jpg"));
    EXPECT_FALSE(loader->loadImage(nullptr));
}

TEST_F(CImageLoaderJPGTest, SizesAreCheckedBeforeDecodingAndWideRowsFit)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgb.pam", 8, 8, 3, quadrants());
    ASSERT_EQ(0,
              testing_support::runIn(dir.path, "convert rgb.pam -interlace JPEG progressive.jpg"));
    // A progressive file whose frame header claims 65500 × 65500 pixels: the library would
    // allocate its coefficient buffers for all of them when decoding starts.
    std::string huge = testing_support::readBytes(dir / "progressive.jpg");
    const std::size_t frame = huge.find("\xff\xc2");
    ASSERT_NE(std::string::npos, frame);
    huge.replace(frame + 5, 4, "\xff\xdc\xff\xdc");
    EXPECT_FALSE(loadBytes(*loader, huge, "a.jpg"));
    ASSERT_EQ(1u, logger.lines.size());
    EXPECT_EQ("JPEG image empty or too large: a.jpg", logger.lines[0].text);

    // Rows of more than 65535 bytes, written by our own writer (ImageMagick's policy stops at
    // 16384 pixels).
    const boost::intrusive_ptr<CImage> source =
        new CImage(EPF_R8G8B8, core::dimension2d<core::s32>(21846, 2));
    for (core::u32 i = 0; i < source->getDataSize(); i += 3)
    {
        source->getData()[i] = 0x20;
        source->getData()[i + 1] = 0xC0;
        source->getData()[i + 2] = 0x40;
    }
    testing_support::ShortWriteFile file(1 << 22);
    const boost::intrusive_ptr<IImageWriter> writer = createImageWriterJPG();
    ASSERT_TRUE(writer->writeImage(&file, source, 95));
    const auto wide = loadBytes(*loader, file.bytes, "w.jpg");
    ASSERT_TRUE(wide);
    ASSERT_EQ(21846, wide->getDimension().width);
    const core::u8* last = wide->getData() + wide->getPitch() * 2 - 3;
    EXPECT_NEAR(0x20, last[0], 6);
    EXPECT_NEAR(0xC0, last[1], 6);
    EXPECT_NEAR(0x40, last[2], 6);
}

TEST_F(CImageLoaderJPGTest, RecognisesJfifAndExtension)
{
    EXPECT_TRUE(loader->isALoadableFileFormat(
        testing_support::memoryFile(std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10), "a").get()));
    EXPECT_TRUE(loader->isALoadableFileFormat(
        testing_support::memoryFile(std::string("\xff\xd8\xff\xe0\x00\x10"
                                                "FIFJ",
                                                10),
                                    "a")
            .get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(
        testing_support::memoryFile(std::string("\xff\xd8\xff\xe1\x00\x10"
                                                "Exif",
                                                10),
                                    "a")
            .get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(testing_support::memoryFile("\xff\xd8", "a").get()));
    EXPECT_TRUE(loader->isALoadableFileExtension("a.jpg"));
    EXPECT_TRUE(loader->isALoadableFileExtension("A.JPG"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.jpeg"));
}

}  // namespace
