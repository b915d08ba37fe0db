// Tiny files whose headers claim huge images, loaded as textures through the texture manager of
// each GL driver in a child process with capped memory: every one is refused with a message
// naming what is wrong, before anything of the claimed size is allocated.
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::bmpHeader;
using testing_support::putU32;
using testing_support::pvrFile;

/// The address space a child may add: the GL context and the files, far below any claimed size.
constexpr std::size_t MEMORY_CAP = std::size_t(192) << 20;

void putU32BigEndian(std::string& bytes, std::size_t offset, core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

core::u32 crc32(const std::string& bytes)
{
    core::u32 crc = 0xffffffffu;
    for (const char c : bytes)
    {
        crc ^= static_cast<core::u8>(c);
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string pngChunk(const char* type, const std::string& data)
{
    std::string chunk(4, '\0');
    putU32BigEndian(chunk, 0, static_cast<core::u32>(data.size()));
    const std::string body = std::string(type, 4) + data;
    std::string crc(4, '\0');
    putU32BigEndian(crc, 0, crc32(body));
    return chunk + body + crc;
}

/// A PNG of width × height RGBA pixels whose data is one small (broken) deflate block.
std::string pngFile(core::u32 width, core::u32 height)
{
    std::string header(13, '\0');
    putU32BigEndian(header, 0, width);
    putU32BigEndian(header, 4, height);
    header[8] = 8;
    header[9] = 6;
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string("\x78\x9c\x63\x60\x00\x00", 6)) + pngChunk("IEND", "");
}

/// A baseline grey JPEG of width × height whose Huffman tables code every value in one bit, with
/// a few bytes of scan data.
std::string jpegFile(core::u16 width, core::u16 height)
{
    const auto segment = [](char marker, const std::string& body)
    {
        const std::size_t length = body.size() + 2;
        return std::string("\xff", 1) + marker + static_cast<char>(length >> 8) +
               static_cast<char>(length & 0xff) + body;
    };
    const std::string frame = std::string("\x08", 1) + static_cast<char>(height >> 8) +
                              static_cast<char>(height & 0xff) + static_cast<char>(width >> 8) +
                              static_cast<char>(width & 0xff) + std::string("\x01\x01\x11\x00", 4);
    const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + '\0';
    return std::string("\xff\xd8", 2) +
           segment('\xe0', std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)) +
           segment('\xdb', std::string(1, '\0') + std::string(64, '\x01')) +
           segment('\xc0', frame) + segment('\xc4', std::string(1, '\x00') + oneCode) +
           segment('\xc4', std::string(1, '\x10') + oneCode) +
           segment('\xda', std::string("\x01\x01\x00\x00\x3f\x00", 6)) + std::string(64, '\0') +
           std::string("\xff\xd9", 2);
}

/// A DDS header of width × height DXT1 without a linear size, and dataBytes of data.
std::string ddsFile(core::u32 width, core::u32 height, std::size_t dataBytes)
{
    std::string bytes = "DDS " + std::string(124, '\0');
    putU32(bytes, 4, 124);
    putU32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000);
    putU32(bytes, 12, height);
    putU32(bytes, 16, width);
    putU32(bytes, 4 + 72, 32);
    putU32(bytes, 4 + 76, 0x4);
    bytes.replace(4 + 80, 4, "DXT1");
    putU32(bytes, 4 + 104, 0x1000);
    return bytes + std::string(dataBytes, '\0');
}

struct HostileFile
{
    const char* name;
    std::string bytes;
    /// Text the refusal's log line holds.
    const char* message;
};

std::vector<HostileFile> hostileFiles()
{
    std::string grey;
    for (int k = 0; k < 256; ++k)
    {
        grey += std::string(3, static_cast<char>(k)) + std::string(1, '\0');
    }
    std::string rle8 = bmpHeader(8000, 8000, 8, 1, 1024) + grey;
    rle8 += std::string(2818 - rle8.size() - 2, '\0') + std::string("\x00\x01", 2);
    const std::string pvr = pvrFile(32768, 32768, 18, 0, 16, 1, 16);
    return {
        {"huge.pvr", pvr, "data size 16 is not the 4294967296 bytes"},
        {"huge.btex", std::string("BTEXpvr\0", 8) + pvr, "data size 16 is not the 4294967296"},
        {"wide.pvr", pvrFile(32768, 1, 22, 0, 32768, 1, 32768), "beyond the largest texture size"},
        {"huge.dds", ddsFile(65536, 65536, 8), "65536x65536x1 levels need 2147483648 bytes"},
        {"huge_rle8.bmp", rle8, "ends before its last row"},
        {"huge.bmp", bmpHeader(16000, 16000, 24, 0, 0) + std::string(64, '\0'),
         "Truncated BMP file"},
        {"huge.tga", testing_support::tgaHeader(2, 16000, 16000, 32, 0) + std::string(64, '\0'),
         "Truncated TGA file"},
        {"huge_rle.tga",
         testing_support::tgaHeader(10, 16000, 16000, 32, 0) + std::string(64, '\0'),
         "Truncated TGA file"},
        {"huge.png", pngFile(16000, 16000), "PNG image larger than its data"},
        {"huge.jpg", jpegFile(16000, 16000), "JPEG image larger than its data"},
    };
}

/// Loads every hostile file through driver's texture manager; reports to stderr and returns
/// false when one is taken or refused without its message.
bool refusesEveryHostileFile(IVideoDriver& driver)
{
    bool passed = true;
    for (const HostileFile& file : hostileFiles())
    {
        testing_support::CapturingLogger logger;
        const auto bytes = testing_support::memoryFile(file.bytes, file.name);
        const boost::intrusive_ptr<ITexture> texture =
            driver.getTextureManager()->getTexture(bytes.get(), file.name, false);
        const std::string log = logger.text();
        if (texture || log.find(file.message) == std::string::npos)
        {
            std::fprintf(stderr, "%s (%zu bytes): %s; log:\n%s", file.name, file.bytes.size(),
                         texture ? "loaded" : "refused without the message", log.c_str());
            passed = false;
        }
    }
    return passed;
}

class HostileTextureFilesTest : public ::testing::TestWithParam<int>
{
};

TEST_P(HostileTextureFilesTest, AreRefusedWithAMessageInLittleMemory)
{
    const int version = GetParam();
    // The table must run wherever the suite runs: without a GL context it fails, never skips.
    ASSERT_TRUE(testing_support::MapGLDriverBeforeFork()) << "no headless OpenGL ES context";
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        MEMORY_CAP,
        [version]
        {
            testing_support::GLDriverOnContext gl(version);
            return gl.driver != nullptr && refusesEveryHostileFile(*gl.driver) ? "refused"
                                                                               : "failed";
        });
    EXPECT_EQ(outcome.text, "refused") << outcome.ending;
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, HostileTextureFilesTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("ES2") : std::string("ES1"); });

}  // namespace
