#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "support/video/ImageFixtures.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A 3 × 2 image of format with distinct pixels from an R8G8B8A8 pattern.
boost::intrusive_ptr<CImage> pattern(E_PIXEL_FORMAT format)
{
    std::vector<core::u8> rgba = {255, 0,  0,  255, 0,  255, 0,   128, 0,   0,   255, 0,
                                  16,  32, 48, 64,  80, 96,  112, 255, 255, 255, 255, 254};
    const boost::intrusive_ptr<CImage> source(
        new CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(3, 2), rgba.data(), false, true));
    return new CImage(format, source);
}

std::string write(const IImageWriter& writer, const boost::intrusive_ptr<CImage>& image)
{
    testing_support::ShortWriteFile file(1 << 20);
    EXPECT_TRUE(writer.writeImage(&file, image));
    return file.bytes;
}

class CImageWriterTGATest
    : public testing_support::ImageCodecTest<createImageLoaderTGA, createImageWriterTGA>
{
};

TEST_F(CImageWriterTGATest, RoundTripsThroughTheLoaderAndImageMagick)
{
    const bool magick = testing_support::hasImageMagick();
    testing_support::TempDir dir;
    struct Case
    {
        E_PIXEL_FORMAT format;
        E_PIXEL_FORMAT loaded;
        const char* channels;
    };
    const Case cases[] = {
        {EPF_B8G8R8A8, EPF_B8G8R8A8, "srgba"}, {EPF_R8G8B8A8, EPF_B8G8R8A8, "srgba"},
        {EPF_A8R8G8B8, EPF_B8G8R8A8, "srgba"}, {EPF_R8G8B8, EPF_R8G8B8, "srgb"},
        {EPF_A1R5G5B5, EPF_A1R5G5B5, "srgba"}, {EPF_R5G6B5, EPF_A1R5G5B5, "srgba"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(getPixelFormatName(c.format));
        const auto image = pattern(c.format);
        const std::string bytes = write(*writer, image);
        const auto file = testing_support::memoryFile(bytes, "out.tga");
        EXPECT_TRUE(loader->isALoadableFileFormat(file.get()));
        const auto loaded = testing_support::loadBytes(*loader, bytes, "out.tga");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(c.loaded, loaded->getColorFormat());
        // R5G6B5 is written as A1R5G5B5: compare with the same image taken through that format.
        const auto reference =
            c.format == EPF_R5G6B5 ? new CImage(EPF_A1R5G5B5, image) : image.get();
        const boost::intrusive_ptr<CImage> held(reference);
        EXPECT_EQ(testing_support::rgbaPixels(held), testing_support::rgbaPixels(loaded));
        if (magick)
        {
            testing_support::writeBytes(dir / "out.tga", bytes);
            ASSERT_EQ(0, testing_support::runIn(
                             dir.path,
                             "identify -format '%w %h %[channels]' out.tga > id.txt && "
                             "convert out.tga -depth 8 RGBA:out.rgba"));
            EXPECT_EQ(std::string("3 2 ") + c.channels, testing_support::readBytes(dir / "id.txt"));
            // ImageMagick widens 5-bit channels by scaling, the engine by repeating bits: they
            // may differ by one.
            const std::string decoded = testing_support::readBytes(dir / "out.rgba");
            const std::vector<core::u8> ours = testing_support::rgbaPixels(loaded);
            ASSERT_EQ(ours.size(), decoded.size());
            for (std::size_t i = 0; i < ours.size(); ++i)
            {
                EXPECT_NEAR(ours[i], static_cast<core::u8>(decoded[i]), 1) << i;
            }
        }
    }
}

TEST_F(CImageWriterTGATest, FailsOnShortWritesAndImagesItCannotWrite)
{
    const auto image = pattern(EPF_B8G8R8A8);
    const std::size_t whole = write(*writer, image).size();
    EXPECT_EQ(18u + 24u + 26u, whole);
    for (std::size_t capacity : {std::size_t(0), std::size_t(10), std::size_t(30), whole - 1})
    {
        SCOPED_TRACE(capacity);
        testing_support::ShortWriteFile file(capacity);
        EXPECT_FALSE(writer->writeImage(&file, image));
    }
    testing_support::ShortWriteFile file(1 << 20);
    EXPECT_FALSE(writer->writeImage(&file, nullptr));
    EXPECT_FALSE(writer->writeImage(nullptr, image));
    const boost::intrusive_ptr<CImage> empty(
        new CImage(EPF_B8G8R8A8, core::dimension2d<core::s32>(0, 0)));
    EXPECT_FALSE(writer->writeImage(&file, empty));
    const boost::intrusive_ptr<CImage> wide(
        new CImage(EPF_L8, core::dimension2d<core::s32>(70000, 1)));
    EXPECT_FALSE(writer->writeImage(&file, wide));
}

TEST_F(CImageWriterTGATest, Extensions)
{
    EXPECT_TRUE(writer->isAWriteableFileExtension("shot.tga"));
    EXPECT_TRUE(writer->isAWriteableFileExtension("SHOT.TGA"));
    EXPECT_FALSE(writer->isAWriteableFileExtension("shot.Tga"));
    EXPECT_FALSE(writer->isAWriteableFileExtension("shot.png"));
}

}  // namespace
