#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"
#include "video/pngDirectReading.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::loadBytes;
using testing_support::RGBA;
using testing_support::rgbaPixels;

const std::vector<core::u8> GREY = {0x00, 0x40, 0x80, 0xc0, 0xff, 0x10};

std::vector<core::u8> asBytes(const std::string& text)
{
    return std::vector<core::u8>(text.begin(), text.end());
}

class CImageLoaderPngTest : public testing_support::ImageCodecTest<createImageLoaderPNG>
{
};

TEST_F(CImageLoaderPngTest, DecodesEveryColourTypeAsImageMagickDoes)
{
    if (!testing_support::hasImageMagick())
    {
        FAIL() << "ImageMagick's convert is missing; scripts/setup installs it";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "rgba.pam", 3, 2, 4, RGBA);
    testing_support::writePam(dir / "grey.pam", 3, 2, 1, GREY);
    struct Case
    {
        const char* command;
        E_PIXEL_FORMAT format;
    };
    const Case cases[] = {
        {"convert rgba.pam PNG32:out.png", EPF_R8G8B8A8},
        {"convert rgba.pam -alpha off PNG24:out.png", EPF_R8G8B8},
        {"convert rgba.pam -alpha off -type palette PNG8:out.png", EPF_R8G8B8},
        {"convert rgba.pam -channel A -threshold 50% +channel PNG8:out.png", EPF_R8G8B8A8},
        {"convert rgba.pam -interlace PNG PNG32:out.png", EPF_R8G8B8A8},
        {"convert rgba.pam -alpha off PNG48:out.png", EPF_R8G8B8},
        {"convert grey.pam -define png:color-type=0 -define png:bit-depth=8 out.png", EPF_R8G8B8},
        {"convert grey.pam -define png:color-type=0 -define png:bit-depth=2 out.png", EPF_R8G8B8},
        {"convert grey.pam -define png:color-type=0 -define png:bit-depth=16 out.png", EPF_R8G8B8},
        // A grey image with a tRNS chunk gains alpha.
        {"convert grey.pam -transparent 'gray(64)' out.png", EPF_R8G8B8A8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(
            0, testing_support::runIn(dir.path, std::string(c.command) +
                                                    " && convert out.png -depth 8 RGBA:out.rgba"));
        const auto image =
            loadBytes(*loader, testing_support::readBytes(dir / "out.png"), "out.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(c.format, image->getColorFormat());
        EXPECT_EQ(3, image->getDimension().width);
        EXPECT_EQ(2, image->getDimension().height);
        EXPECT_EQ(asBytes(testing_support::readBytes(dir / "out.rgba")), rgbaPixels(image));
    }
}

/// One chunk: length, type, data and CRC.
std::string pngChunk(const char* type, const std::string& data)
{
    std::string out;
    const core::u32 length = static_cast<core::u32>(data.size());
    for (int i = 3; i >= 0; --i)
    {
        out += static_cast<char>(length >> (8 * i));
    }
    const std::string body = std::string(type) + data;
    const auto crc = static_cast<core::u32>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    out += body;
    for (int i = 3; i >= 0; --i)
    {
        out += static_cast<char>(crc >> (8 * i));
    }
    return out;
}

/// A PNG file of width × height 8-bit pixels of colour type 2 (RGB) or 6 (RGBA): signature,
/// IHDR, the compressed rows (each with its filter byte) cut into IDAT chunks of at most
/// idatBytes, IEND.
std::string pngFile(core::u32 width, core::u32 height, const std::string& rows, char colourType = 2,
                    std::size_t idatBytes = 1 << 20)
{
    std::string ihdr;
    for (core::u32 value : {width, height})
    {
        for (int i = 3; i >= 0; --i)
        {
            ihdr += static_cast<char>(value >> (8 * i));
        }
    }
    ihdr += std::string("\x08") + colourType + std::string("\x00\x00\x00", 3);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
    for (std::size_t at = 0; at < packed.size(); at += idatBytes)
    {
        file += pngChunk("IDAT", packed.substr(at, idatBytes));
    }
    return file + pngChunk("IEND", "");
}

/// The same with idatRows rows of zero RGB pixels.
std::string pngFile(core::u32 width, core::u32 height, std::size_t idatRows)
{
    return pngFile(width, height, std::string(idatRows * (1 + 3 * std::size_t(width)), '\0'));
}

/// Filters row (pixel bytes apart, above the row before; null for the first row) as filter
/// type does, in place.
void filterRow(char type, std::string& row, const std::string* above, std::size_t pixel)
{
    const std::string plain = row;
    const auto at = [](const std::string* bytes, std::size_t i, std::size_t back) -> int
    { return bytes != nullptr && i >= back ? static_cast<core::u8>((*bytes)[i - back]) : 0; };
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        const int a = at(&plain, i, pixel);
        const int b = at(above, i, 0);
        const int c = at(above, i, pixel);
        int predicted = 0;
        switch (type)
        {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
            {
                const int p = a + b - c;
                const int pa = std::abs(p - a);
                const int pb = std::abs(p - b);
                const int pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                break;
        }
        row[i] = static_cast<char>(static_cast<core::u8>(plain[i]) - predicted);
    }
}

TEST_F(CImageLoaderPngTest, AHandMadeFileLoads)
{
    const auto image = loadBytes(*loader, pngFile(4, 3, 3), "a.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(EPF_R8G8B8, image->getColorFormat());
    EXPECT_EQ(std::vector<core::u8>(36, 0),
              std::vector<core::u8>(image->getData(), image->getData() + image->getDataSize()));
}

TEST_F(CImageLoaderPngTest, BadFilesFailWithALogLine)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::string good = pngFile(4, 3, 3);
    const Case cases[] = {
        {"shorter than the signature", good.substr(0, 5), "LOAD PNG: can't read file\n: a.png"},
        {"not a png", "GIF89a" + good.substr(6), "LOAD PNG: not really a png\n: a.png"},
        {"cut in the middle", good.substr(0, good.size() - 20), "PNG FATAL ERROR: Read Error"},
        {"fewer rows than the header claims", pngFile(4, 3, 1),
         "PNG FATAL ERROR: Not enough image data"},
        {"huge size", pngFile(100000, 100000, 1), "PNG image larger than its data: a.png"},
        {"zero width", pngFile(0, 3, 1), "PNG FATAL ERROR: Invalid IHDR data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(loadBytes(*loader, c.bytes, "a.png"));
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(c.message, logger.lines.back().text);
        EXPECT_EQ(ELL_ERROR, logger.lines.back().level);
    }
    EXPECT_FALSE(loader->loadImage(nullptr));
}

/// Pixels and their stored rows (each with its filter byte).
struct SFilteredRows
{
    std::string pixels;
    std::string rows;
};

/// width × height pixels of pixel bytes, byte i of row y being value(y, i, r) for the next
/// number r of a pseudo-random sequence from seed, filtered by filter (5: each row by its
/// number modulo 5).
template <class Value>
SFilteredRows filteredRows(core::u32 width, core::u32 height, std::size_t pixel, int filter,
                           unsigned seed, Value value)
{
    SFilteredRows out;
    unsigned state = seed;
    std::string above;
    for (core::u32 y = 0; y < height; ++y)
    {
        std::string row(width * pixel, '\0');
        for (std::size_t i = 0; i < row.size(); ++i)
        {
            state = state * 1103515245u + 12345u;
            row[i] = static_cast<char>(value(y, i, state));
        }
        const char type = static_cast<char>(filter == 5 ? y % 5 : filter);
        std::string stored = row;
        filterRow(type, stored, y == 0 ? nullptr : &above, pixel);
        out.pixels += row;
        out.rows += type + stored;
        above = row;
    }
    return out;
}

/// Rows of noise over the whole byte range, then two of noise in a narrow one (whose
/// predictors often tie), then a gradient, in turn.
unsigned noiseAndGradients(core::u32 y, std::size_t i, unsigned random)
{
    const unsigned noise = y % 4 == 0 ? random >> 24 : random >> 29;
    return y % 4 == 3 ? static_cast<unsigned>(i * 7 + y * 30) : noise;
}

TEST_F(CImageLoaderPngTest, EveryRowFilterDecodesToThePixels)
{
    // Noise and gradients in RGB and RGBA, the rows filtered in turn by None, Sub, Up, Average
    // and Paeth, in one IDAT or in chunks of 7 bytes.
    for (const char colourType : {2, 6})
    {
        for (const std::size_t idatBytes : {std::size_t(1) << 20, std::size_t(7)})
        {
            SCOPED_TRACE(testing::Message() << int(colourType) << " " << idatBytes);
            const std::size_t pixel = colourType == 6 ? 4 : 3;
            const core::u32 width = 13;
            const core::u32 height = 10;
            const SFilteredRows rows = filteredRows(
                width, height, pixel, 5, 7,
                [](core::u32 y, std::size_t i, unsigned random)
                { return y % 2 == 0 ? random >> 24 : static_cast<unsigned>(i * 9 + y * 20); });
            const auto image = loadBytes(
                *loader, pngFile(width, height, rows.rows, colourType, idatBytes), "a.png");
            ASSERT_TRUE(image);
            EXPECT_EQ(colourType == 6 ? EPF_R8G8B8A8 : EPF_R8G8B8, image->getColorFormat());
            EXPECT_EQ(rows.pixels, std::string(reinterpret_cast<const char*>(image->getData()),
                                               image->getDataSize()));
        }
    }
}

TEST_F(CImageLoaderPngTest, DamagedChunksAndRowsAreNamed)
{
    const std::string rows(3 * (1 + 3 * 4), '\0');
    const std::string good = pngFile(4, 3, rows);
    std::string badCrc = good;
    badCrc[badCrc.size() - 13] ^= 1;
    std::string badFilter = rows;
    badFilter[13] = 5;
    std::string extra = rows + std::string(4, '\0');
    const struct
    {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"IDAT checksum wrong", badCrc, "PNG FATAL ERROR: IDAT: CRC error"},
        {"unknown row filter", pngFile(4, 3, badFilter),
         "PNG FATAL ERROR: bad adaptive filter value"},
        {"no IEND", good.substr(0, good.size() - 12), "PNG FATAL ERROR: Read Error"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(loadBytes(*loader, c.bytes, "a.png"));
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(c.message, logger.lines.back().text);
    }
    // Rows with compressed bytes left over still load, as libpng takes them.
    EXPECT_TRUE(loadBytes(*loader, pngFile(4, 3, extra), "a.png"));
}

/// file with before inserted after its IHDR chunk and after before its IEND chunk.
std::string withChunks(const std::string& file, const std::string& before, const std::string& after)
{
    constexpr std::size_t IHDR_END = 8 + 25;
    return file.substr(0, IHDR_END) + before + file.substr(IHDR_END, file.size() - IHDR_END - 12) +
           after + file.substr(file.size() - 12);
}

/// readPlainPng's image of bytes (read from past the signature), or null.
boost::intrusive_ptr<CImage> readDirectly(const std::string& bytes)
{
    const auto file = testing_support::memoryFile(bytes, "a.png");
    return file->seek(8) ? detail::readPlainPng(file.get()) : nullptr;
}

std::string pixelBytes(const CImage& image)
{
    return std::string(reinterpret_cast<const char*>(image.getData()), image.getDataSize());
}

TEST_F(CImageLoaderPngTest, PlainFilesReadDirectlyAsThroughLibpng)
{
    // Every row filter alone and mixed, in RGB and RGBA, at widths of one pixel to many, in one
    // IDAT chunk or many small ones (an empty one among them), with ancillary chunks libpng
    // skips before and after the image data.
    const auto byLibpng = detail::createImageLoaderPNGByLibpng();
    const std::string text = pngChunk("tEXt", std::string("Title\0Hall", 10));
    const std::string gamma = pngChunk("gAMA", std::string("\0\0\xb1\x8f", 4));
    const std::string time = pngChunk("tIME", std::string("\x07\xea\x0c\x12\x08\x00\x00", 7));
    for (const char colourType : {2, 6})
    {
        const std::size_t pixel = colourType == 6 ? 4 : 3;
        for (const int filter : {0, 1, 2, 3, 4, 5})
        {
            for (const core::u32 width : {1u, 2u, 7u, 67u})
            {
                for (const std::size_t idatBytes : {std::size_t(1) << 20, std::size_t(5)})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "colour type " << int(colourType) << ", filter " << filter
                                 << ", width " << width << ", IDAT bytes " << idatBytes);
                    const core::u32 height = filter == 5 ? 11 : 3;
                    const SFilteredRows rows =
                        filteredRows(width, height, pixel, filter, 11, noiseAndGradients);
                    std::string file = pngFile(width, height, rows.rows, colourType, idatBytes);
                    if (idatBytes < 100)
                    {
                        file = withChunks(file, text + gamma + pngChunk("IDAT", ""), time);
                    }
                    const auto direct = readDirectly(file);
                    const auto reference = loadBytes(*byLibpng, file, "a.png");
                    ASSERT_TRUE(direct);
                    ASSERT_TRUE(reference);
                    EXPECT_EQ(reference->getColorFormat(), direct->getColorFormat());
                    EXPECT_EQ(reference->getDimension(), direct->getDimension());
                    EXPECT_EQ(rows.pixels, pixelBytes(*reference));
                    EXPECT_EQ(pixelBytes(*reference), pixelBytes(*direct));
                }
            }
        }
    }
}

TEST_F(CImageLoaderPngTest, FilesOutOfThePlainAreLeftToLibpng)
{
    // The direct reader gives up on each of these, and the loader then gives what libpng gives:
    // the same pixels, or the same refusal with the same last log line.
    const SFilteredRows rows = filteredRows(5, 4, 3, 5, 11, noiseAndGradients);
    const std::string good = pngFile(5, 4, rows.rows);
    const auto header = [&](std::size_t at, char value)
    {
        std::string ihdr = good.substr(16, 13);
        ihdr[at] = value;
        return good.substr(0, 8) + pngChunk("IHDR", ihdr) + good.substr(33);
    };
    const auto flipped = [&](std::size_t at)
    {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        return bytes;
    };
    std::string badFilter = rows.rows;
    badFilter[1 + 15] = 7;
    std::string badText = pngChunk("tEXt", "Title");
    badText.back() = static_cast<char>(badText.back() ^ 1);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"grey", header(9, 0)},
        {"palette", header(9, 3)},
        {"16 bits", header(8, 16)},
        {"interlaced", header(12, 1)},
        {"IHDR checksum", flipped(29)},
        {"IDAT checksum", flipped(good.size() - 13)},
        {"IEND checksum", flipped(good.size() - 1)},
        {"ancillary checksum", withChunks(good, badText, "")},
        {"transparency", withChunks(good, pngChunk("tRNS", std::string(6, '\0')), "")},
        {"suggested palette", withChunks(good, pngChunk("PLTE", std::string(6, '\0')), "")},
        {"unknown critical chunk", withChunks(good, pngChunk("ZZZZ", ""), "")},
        {"chunk type of other than letters", withChunks(good, pngChunk("t3Xt", ""), "")},
        {"IDAT after the image", withChunks(good, "", pngChunk("IDAT", ""))},
        {"IEND with data", withChunks(good, "", pngChunk("IEND", "x"))},
        {"bad row filter", pngFile(5, 4, badFilter)},
        {"rows left over", pngFile(5, 4, rows.rows + std::string(16, '\0'))},
        {"rows missing", pngFile(5, 4, rows.rows.substr(0, 32))},
        {"cut in the middle", good.substr(0, good.size() - 20)},
        {"no IEND", good.substr(0, good.size() - 12)},
    };
    const auto byLibpng = detail::createImageLoaderPNGByLibpng();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readDirectly(c.bytes));
        logger.lines.clear();
        const auto reference = loadBytes(*byLibpng, c.bytes, "a.png");
        const std::vector<testing_support::CapturingLogger::Line> referenceLines = logger.lines;
        logger.lines.clear();
        const auto loaded = loadBytes(*loader, c.bytes, "a.png");
        ASSERT_EQ(reference != nullptr, loaded != nullptr);
        if (loaded != nullptr)
        {
            EXPECT_EQ(pixelBytes(*reference), pixelBytes(*loaded));
        }
        EXPECT_TRUE(referenceLines == logger.lines);
    }
}

TEST_F(CImageLoaderPngTest, RecognisesSignatureAndExtension)
{
    EXPECT_TRUE(
        loader->isALoadableFileFormat(testing_support::memoryFile(pngFile(1, 1, 1), "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(testing_support::memoryFile("\x89PNG", "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(nullptr));
    EXPECT_TRUE(loader->isALoadableFileExtension("a.b.png"));
    EXPECT_TRUE(loader->isALoadableFileExtension("A.PNG"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.PnG"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.png.bmp"));
    EXPECT_FALSE(loader->isALoadableFileExtension("png"));
}

}  // namespace
