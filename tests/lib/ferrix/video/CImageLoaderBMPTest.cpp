#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::bmpHeader;
using testing_support::loadBytes;
using testing_support::putU32;
using testing_support::RGBA;
using testing_support::rgbaPixels;

/// The value a channel of bits bits reads back as at 8 bits (its top bits repeated).
core::u8 quantise(core::u8 value, unsigned bits)
{
    const unsigned top = value >> (8 - bits);
    unsigned out = 0;
    for (int filled = 0; filled < 8; filled += static_cast<int>(bits))
    {
        out = (out << bits) | top;
    }
    return static_cast<core::u8>(out >> (((8 + bits - 1) / bits) * bits - 8));
}

/// ImageMagick's own decoding of a bitmap as our loader gives it: colour channels cut to
/// red/green/blue bits and widened by repeating their bits, alpha kept or made opaque.
std::vector<core::u8> expected(const std::string& decoded, unsigned red, unsigned green,
                               unsigned blue, bool keepAlpha)
{
    std::vector<core::u8> out(decoded.begin(), decoded.end());
    for (std::size_t i = 0; i + 3 < out.size(); i += 4)
    {
        out[i] = quantise(out[i], red);
        out[i + 1] = quantise(out[i + 1], green);
        out[i + 2] = quantise(out[i + 2], blue);
        out[i + 3] = keepAlpha ? out[i + 3] : 255;
    }
    return out;
}

class CImageLoaderBMPTest : public testing_support::ImageCodecTest<createImageLoaderBMP>
{
};

TEST_F(CImageLoaderBMPTest, LoadsWhatImageMagickWrites)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgba.pam", 3, 2, 4, RGBA);
    struct Case
    {
        const char* options;
        E_PIXEL_FORMAT format;
        unsigned bits[3];
        bool alpha;
    };
    const Case cases[] = {
        {"BMP3:out.bmp", EPF_R8G8B8, {8, 8, 8}, false},
        // Version 5 headers: the bit-field masks follow the 40-byte info header.
        {"out.bmp", EPF_B8G8R8A8, {8, 8, 8}, true},
        {"-alpha off -define bmp:subtype=RGB565 out.bmp", EPF_R5G6B5, {5, 6, 5}, false},
        {"-alpha off -define bmp:subtype=RGB555 out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
        {"-type palette -alpha off BMP3:out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
        // Version 5 header: the palette follows the 124-byte info header.
        {"-type palette -alpha off out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
        {"-type palette -alpha off -compress RLE out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
        {"-type palette -alpha off -compress RLE BMP3:out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
        {"-monochrome BMP3:out.bmp", EPF_R5G5B5A1, {5, 5, 5}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(0, testing_support::runIn(dir.path, std::string("convert rgba.pam ") + c.options +
                                                          " && convert out.bmp -depth 8 "
                                                          "RGBA:out.rgba"));
        const auto image =
            loadBytes(*loader, testing_support::readBytes(dir / "out.bmp"), "out.bmp");
        ASSERT_TRUE(image);
        EXPECT_EQ(c.format, image->getColorFormat());
        EXPECT_EQ(expected(testing_support::readBytes(dir / "out.rgba"), c.bits[0], c.bits[1],
                           c.bits[2], c.alpha),
                  rgbaPixels(image));
    }
}

TEST_F(CImageLoaderBMPTest, OneBitImagesAreBlackAndWhiteWhateverThePalette)
{
    // Palette: red and green; rows (bottom-up) 0b01000000 and 0b10000000 (two pixels wide).
    std::string bytes = bmpHeader(2, 2, 1, 0, 8);
    bytes += std::string("\x00\x00\xff\x00\x00\xff\x00\x00", 8);
    bytes += std::string("\x40\x00\x00\x00\x80\x00\x00\x00", 8);
    const auto image = loadBytes(*loader, bytes, "a.bmp");
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<core::u8>{255, 255, 255, 255, 0, 0, 0, 255,  //
                                     0, 0, 0, 255, 255, 255, 255, 255}),
              rgbaPixels(image));
}

TEST_F(CImageLoaderBMPTest, PaddedEightBitRowsLoadWithoutSkew)
{
    // Ten pixels wide: rows of 12 bytes; index k in column k, palette entry k grey 8 × k.
    std::string palette;
    for (int k = 0; k < 10; ++k)
    {
        palette += std::string(3, static_cast<char>(8 * k)) + std::string(1, '\0');
    }
    std::string rows;
    for (int row = 0; row < 2; ++row)
    {
        for (int k = 0; k < 10; ++k)
        {
            rows += static_cast<char>(k);
        }
        rows += std::string("\x09\x09", 2);
    }
    const auto image = loadBytes(*loader, bmpHeader(10, 2, 8, 0, 40) + palette + rows, "a.bmp");
    ASSERT_TRUE(image);
    for (core::u32 y = 0; y < 2; ++y)
    {
        for (core::u32 x = 0; x < 10; ++x)
        {
            EXPECT_EQ(rgbaPixels(image)[4 * (10 * y + x)],
                      quantise(static_cast<core::u8>(8 * x), 5));
        }
    }
}

TEST_F(CImageLoaderBMPTest, PlainThirtyTwoBitsKeepTheFourthByteAsAlpha)
{
    const std::string bytes = bmpHeader(1, 1, 32, 0, 0) + std::string("\x10\x20\x30\x00", 4);
    const auto image = loadBytes(*loader, bytes, "a.bmp");
    ASSERT_TRUE(image);
    EXPECT_EQ(EPF_B8G8R8A8, image->getColorFormat());
    EXPECT_EQ((std::vector<core::u8>{0x30, 0x20, 0x10, 0}), rgbaPixels(image));
}

TEST_F(CImageLoaderBMPTest, RunLengthCodesAndCutRuns)
{
    // RLE4, 4 × 2, rows of 4 bytes: a run of 4 nibbles (1, 2, 1, 2), end of line, an absolute
    // run of 3 nibbles (3, 4, 5) and the end of the bitmap.
    std::string palette;
    for (int k = 0; k < 16; ++k)
    {
        palette += std::string(3, static_cast<char>(16 * k)) + std::string(1, '\0');
    }
    const std::string data("\x04\x12\x00\x00\x00\x03\x34\x50\x00\x01", 10);
    const auto image = loadBytes(*loader, bmpHeader(4, 2, 4, 2, 64) + palette + data, "a.bmp");
    ASSERT_TRUE(image);
    const std::vector<core::u8> pixels = rgbaPixels(image);
    // Bottom row (stored first) is 1 2 1 2, the top row 3 4 5 0.
    const int top[4] = {3, 4, 5, 0};
    const int bottom[4] = {1, 2, 1, 2};
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(quantise(static_cast<core::u8>(16 * top[x]), 5), pixels[4 * x]);
        EXPECT_EQ(quantise(static_cast<core::u8>(16 * bottom[x]), 5), pixels[4 * (4 + x)]);
    }
}

TEST_F(CImageLoaderBMPTest, BadFilesFailWithALogLine)
{
    std::string grey;
    for (int k = 0; k < 256; ++k)
    {
        grey += std::string(3, static_cast<char>(k)) + std::string(1, '\0');
    }
    std::string shortInfo = bmpHeader(1, 1, 24, 0, 0) + std::string(4, '\0');
    putU32(shortInfo, 14, 12);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"short header", bmpHeader(2, 2, 24, 0, 0).substr(0, 30), "Truncated BMP file: a.bmp"},
        {"rows cut short", bmpHeader(2, 2, 24, 0, 0) + std::string(15, '\0'),
         "Truncated BMP file: a.bmp"},
        {"header claims more pixels than the file holds",
         bmpHeader(60000, 60000, 24, 0, 0) + std::string(64, '\0'), "BMP image too large: a.bmp"},
        {"more rows than the file holds", bmpHeader(4, 1000, 24, 0, 0) + std::string(64, '\0'),
         "Truncated BMP file: a.bmp"},
        {"palette past the end", bmpHeader(1, 1, 8, 0, 1024) + std::string(8, '\0'),
         "Truncated BMP file: a.bmp"},
        {"zero width", bmpHeader(0, 2, 24, 0, 0) + std::string(16, '\0'),
         "BMP size not supported: a.bmp"},
        {"top-down", bmpHeader(1, -1, 24, 0, 0) + std::string(4, '\0'),
         "BMP size not supported: a.bmp"},
        {"compression 4", bmpHeader(1, 1, 24, 4, 0) + std::string(4, '\0'),
         "Compression mode not supported.: a.bmp"},
        {"bit fields without masks", bmpHeader(1, 1, 16, 3, 0) + std::string(4, '\0'),
         "BMP format not supported: a.bmp"},
        {"masks of no format",
         bmpHeader(1, 1, 16, 3, 12) + std::string(12, '\x11') + std::string(4, '\0'),
         "BMP format not supported: a.bmp"},
        {"2 bits per pixel", bmpHeader(1, 1, 2, 0, 0) + std::string(4, '\0'),
         "BMP format not supported: a.bmp"},
        {"RLE8 run past its row",
         bmpHeader(2, 1, 8, 1, 1024) + grey + std::string("\x05\x01\x00\x01", 4),
         "BMP run-length data runs past the image or ends before its last row: a.bmp"},
        {"RLE8 delta past the last row",
         bmpHeader(2, 2, 8, 1, 1024) + grey + std::string("\x00\x02\x00\x05\x00\x01", 6),
         "BMP run-length data runs past the image or ends before its last row: a.bmp"},
        {"RLE8 data ending early",
         bmpHeader(2, 2, 8, 1, 1024) + grey + std::string("\x02\x01\x00\x00", 4),
         "BMP run-length data runs past the image or ends before its last row: a.bmp"},
        {"RLE8 end of bitmap on the first of 8000 rows",
         bmpHeader(8000, 8000, 8, 1, 1024) + grey + std::string("\x02\x01\x00\x01", 4),
         "BMP run-length data runs past the image or ends before its last row: a.bmp"},
        {"RLE8 with 24 bits per pixel", bmpHeader(2, 2, 24, 1, 0) + std::string("\x00\x01", 2),
         "BMP format not supported: a.bmp"},
        {"index beyond a palette of two",
         bmpHeader(1, 1, 8, 0, 8) + std::string(8, '\x40') + std::string("\x05\0\0\0", 4),
         "BMP pixel index beyond the palette: a.bmp"},
        {"info header of 12 bytes", shortInfo, "BMP info header not supported: a.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(loadBytes(*loader, c.bytes, "a.bmp"));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
    }
    // Not a bitmap: refused without a message.
    logger.lines.clear();
    EXPECT_FALSE(loadBytes(*loader, "XM" + bmpHeader(1, 1, 24, 0, 0).substr(2), "a.bmp"));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(CImageLoaderBMPTest, RecognisesMagicAndExtension)
{
    EXPECT_TRUE(loader->isALoadableFileFormat(testing_support::memoryFile("BMxx", "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(testing_support::memoryFile("MB", "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(testing_support::memoryFile("B", "a").get()));
    EXPECT_TRUE(loader->isALoadableFileExtension("x.bmp.png"));
    EXPECT_TRUE(loader->isALoadableFileExtension("X.BMP"));
    EXPECT_FALSE(loader->isALoadableFileExtension("x.Bmp"));
}

}  // namespace
