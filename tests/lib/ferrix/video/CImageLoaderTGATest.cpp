#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::loadBytes;
using testing_support::RGBA;
using testing_support::rgbaPixels;
using testing_support::tgaHeader;

std::vector<core::u8> opaque(std::vector<core::u8> pixels)
{
    for (std::size_t i = 3; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
    }
    return pixels;
}

const std::string FOOTER = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');

class CImageLoaderTGATest : public testing_support::ImageCodecTest<createImageLoaderTGA>
{
};

TEST_F(CImageLoaderTGATest, LoadsWhatImageMagickWrites)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgba.pam", 3, 2, 4, RGBA);
    // ImageMagick 6 stores rows in its own order and only labels the origin, so a bottom-up
    // file is made by flipping first.
    struct Case
    {
        const char* options;
        E_PIXEL_FORMAT format;
        bool alpha;
    };
    const Case cases[] = {
        {"-flip", EPF_B8G8R8A8, true},
        {"-orient TopLeft", EPF_B8G8R8A8, true},
        {"-flip -compress RLE", EPF_B8G8R8A8, true},
        {"-orient TopLeft -compress RLE", EPF_B8G8R8A8, true},
        {"-flip -alpha off", EPF_R8G8B8, false},
        {"-orient TopLeft -alpha off -compress RLE", EPF_R8G8B8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(0, testing_support::runIn(
                         dir.path, std::string("convert rgba.pam ") + c.options + " out.tga"));
        const auto image =
            loadBytes(*loader, testing_support::readBytes(dir / "out.tga"), "out.tga");
        ASSERT_TRUE(image);
        EXPECT_EQ(c.format, image->getColorFormat());
        EXPECT_EQ(3, image->getDimension().width);
        EXPECT_EQ(2, image->getDimension().height);
        EXPECT_EQ(c.alpha ? RGBA : opaque(RGBA), rgbaPixels(image));
    }
}

TEST_F(CImageLoaderTGATest, SixteenBitPixelsKeepTheirLayout)
{
    // Two pixels, bottom-up: a red opaque pixel above a blue transparent one.
    const std::string bytes =
        tgaHeader(2, 1, 2, 16, 0x01) + std::string("\x1f\x00", 2) + std::string("\x00\xfc", 2);
    const auto image = loadBytes(*loader, bytes, "a.tga");
    ASSERT_TRUE(image);
    EXPECT_EQ(EPF_A1R5G5B5, image->getColorFormat());
    EXPECT_EQ(SColor(255, 255, 0, 0), image->getPixel(0, 0));
    EXPECT_EQ(SColor(0, 0, 0, 255), image->getPixel(0, 1));
}

TEST_F(CImageLoaderTGATest, SkipsTheIdFieldAndColourMap)
{
    std::string bytes = tgaHeader(2, 1, 1, 24, 0x20);
    bytes[0] = 3;  // id length
    bytes[1] = 1;  // colour map present: 2 entries of 24 bits
    bytes[5] = 2;
    bytes[7] = 24;
    bytes += "abc" + std::string(6, 'x') + std::string("\x01\x02\x03", 3);
    const auto image = loadBytes(*loader, bytes, "a.tga");
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<core::u8>{3, 2, 1}),
              std::vector<core::u8>(image->getData(), image->getData() + 3));
}

TEST_F(CImageLoaderTGATest, RunLengthPacketsPastTheLastPixelAreCut)
{
    // A run of 128 pixels and a literal packet of 2 for a 2 × 1 image: the run fills it.
    const std::string bytes = tgaHeader(10, 2, 1, 24, 0x20) + std::string("\xff\x01\x02\x03", 4);
    const auto image = loadBytes(*loader, bytes, "a.tga");
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<core::u8>{3, 2, 1, 3, 2, 1}),
              std::vector<core::u8>(image->getData(), image->getData() + 6));
}

TEST_F(CImageLoaderTGATest, RunLengthPacketsRunOnIntoTheNextRow)
{
    // 3 × 2, bottom-up: a run of 4 pixels covers the bottom row and starts the top one, a
    // literal of 2 ends it.
    const std::string bytes = tgaHeader(10, 3, 2, 24, 0x00) + std::string("\x83\x01\x02\x03", 4) +
                              std::string("\x01\x04\x05\x06\x07\x08\x09", 7);
    const auto image = loadBytes(*loader, bytes, "a.tga");
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<core::u8>{3, 2, 1, 6, 5, 4, 9, 8, 7, 3, 2, 1, 3, 2, 1, 3, 2, 1}),
              std::vector<core::u8>(image->getData(), image->getData() + 18));
}

TEST_F(CImageLoaderTGATest, PacketsOfEveryPixelSizeFillTheirPixelsAcrossRows)
{
    // 5 × 3, top row first: a run of 7 (row 0 and into row 1), a literal of 4 (the end of row 1
    // and into row 2), a run of 1 and a run of 3. Each pixel's bytes are its index times 16 plus
    // the byte's place, so a misplaced or repeated byte shows; 24-bit pixels come out red first.
    const int sizes[] = {2, 3, 4};
    const int packets[][2] = {{1, 7}, {0, 4}, {1, 1}, {1, 3}};
    for (const int bytesPerPixel : sizes)
    {
        SCOPED_TRACE(bytesPerPixel);
        std::string file = tgaHeader(10, 5, 3, bytesPerPixel * 8, 0x20);
        std::vector<core::u8> expected;
        int pixel = 0;
        const auto bytesOf = [&](int index)
        {
            std::string bytes;
            for (int b = 0; b < bytesPerPixel; ++b)
            {
                bytes += static_cast<char>(index * 16 + b);
            }
            return bytes;
        };
        const auto expect = [&](const std::string& stored)
        {
            std::string out = stored;
            if (bytesPerPixel == 3)
            {
                std::swap(out[0], out[2]);
            }
            expected.insert(expected.end(), out.begin(), out.end());
        };
        for (const auto& [isRun, count] : packets)
        {
            file += static_cast<char>((isRun ? 0x80 : 0) | (count - 1));
            if (isRun)
            {
                file += bytesOf(pixel);
            }
            for (int i = 0; i < count; ++i)
            {
                const std::string stored = bytesOf(isRun ? pixel : pixel + i);
                if (!isRun)
                {
                    file += stored;
                }
                expect(stored);
            }
            pixel += count;
        }
        const auto image = loadBytes(*loader, file, "a.tga");
        ASSERT_TRUE(image);
        ASSERT_EQ(image->getDataSize(), expected.size());
        EXPECT_EQ(expected,
                  std::vector<core::u8>(image->getData(), image->getData() + expected.size()));
    }
}

TEST_F(CImageLoaderTGATest, LargeImagesMatchImageMagicksDecoding)
{
    // Wide enough that rows are read in many pieces and packets straddle the read buffer.
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    constexpr unsigned WIDTH = 301;
    constexpr unsigned HEIGHT = 97;
    std::vector<core::u8> rgba(WIDTH * HEIGHT * 4);
    unsigned state = 5;
    for (std::size_t i = 0; i < rgba.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        // Noise in the left third of each row, flat colour runs in the rest.
        const std::size_t x = (i / 4) % WIDTH;
        rgba[i] = static_cast<core::u8>(x < WIDTH / 3 ? state >> 16 : (i / 4) / 40 * 7 + i % 4);
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "big.pam", WIDTH, HEIGHT, 4, rgba);
    for (const char* options : {"-flip -compress RLE", "-orient TopLeft -compress RLE",
                                "-flip -alpha off -compress RLE", "-flip -alpha off"})
    {
        SCOPED_TRACE(options);
        ASSERT_EQ(0, testing_support::runIn(
                         dir.path, std::string("convert big.pam ") + options + " out.tga"));
        const auto image =
            loadBytes(*loader, testing_support::readBytes(dir / "out.tga"), "out.tga");
        ASSERT_TRUE(image);
        const bool alpha = std::string(options).find("alpha off") == std::string::npos;
        EXPECT_EQ(alpha ? rgba : opaque(rgba), rgbaPixels(image));
    }
}

TEST_F(CImageLoaderTGATest, RecognisesTheFooterAndTheExtension)
{
    const std::string plain = tgaHeader(2, 1, 1, 24, 0) + "abc";
    EXPECT_TRUE(
        loader->isALoadableFileFormat(testing_support::memoryFile(plain + FOOTER, "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(testing_support::memoryFile(plain, "a").get()));
    EXPECT_FALSE(
        loader->isALoadableFileFormat(testing_support::memoryFile(FOOTER.substr(1), "a").get()));
    std::string unterminated = plain + FOOTER;
    unterminated.back() = '!';
    EXPECT_FALSE(
        loader->isALoadableFileFormat(testing_support::memoryFile(unterminated, "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(nullptr));

    EXPECT_TRUE(loader->isALoadableFileExtension("data/3d/textures/splash_final.tga"));
    EXPECT_TRUE(loader->isALoadableFileExtension("A.TGA"));
    EXPECT_TRUE(loader->isALoadableFileExtension("a.tga.png"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.Tga"));
    EXPECT_FALSE(loader->isALoadableFileExtension(nullptr));
}

TEST_F(CImageLoaderTGATest, BadFilesFailWithALogLine)
{
    const std::string pixels(2 * 2 * 3, '\x7f');
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"short header", tgaHeader(2, 2, 2, 24, 0).substr(0, 10), "Truncated TGA file: a.tga"},
        {"data cut short", tgaHeader(2, 2, 2, 24, 0) + pixels.substr(1),
         "Truncated TGA file: a.tga"},
        {"header claims more pixels than the file holds",
         tgaHeader(2, 65535, 65535, 32, 0) + pixels, "Truncated TGA file: a.tga"},
        {"run-length data cut short", tgaHeader(10, 2, 2, 24, 0) + std::string("\x83\x01\x02", 3),
         "Truncated TGA file: a.tga"},
        {"run-length literal cut short",
         tgaHeader(10, 2, 2, 24, 0) + std::string("\x03\x01\x02\x03", 4),
         "Truncated TGA file: a.tga"},
        {"zero width", tgaHeader(2, 0, 2, 24, 0) + pixels, "Empty TGA image: a.tga"},
        {"8-bit depth", tgaHeader(2, 2, 2, 8, 0) + pixels, "Unsupported TGA format: a.tga"},
        {"colour-mapped", tgaHeader(1, 2, 2, 24, 0) + pixels, "Unsupported TGA file type: a.tga"},
        {"colour map past the end",
         []
         {
             std::string h = tgaHeader(2, 1, 1, 24, 0);
             h[1] = 1;
             h[5] = static_cast<char>(0xff);
             h[6] = static_cast<char>(0xff);
             h[7] = 32;
             return h + "abc";
         }(),
         "Truncated TGA file: a.tga"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(loadBytes(*loader, c.bytes, "a.tga"));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
        EXPECT_EQ(ELL_ERROR, logger.lines[0].level);
    }
    EXPECT_FALSE(loader->loadImage(nullptr));
}

}  // namespace
