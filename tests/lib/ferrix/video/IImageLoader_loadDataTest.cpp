#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using Bytes = std::vector<core::u8>;

/// A memory file that counts its reads.
class CountingFile : public io::IReadFile
{
public:
    explicit CountingFile(const std::string& bytes)
        : m_bytes(bytes), m_file(testing_support::memoryFile(m_bytes, "tex.bin"))
    {
    }
    core::s32 read(void* buffer, core::u32 count) override
    {
        ++reads;
        return m_file->read(buffer, count);
    }
    bool readAsync(void*, core::u32, io::AsyncReadCallback, void*) override { return false; }
    bool readAsync(void*, core::u32, long, io::AsyncReadCallback, void*) override { return false; }
    bool seek(long position, bool relative = false) override
    {
        return m_file->seek(position, relative);
    }
    boost::intrusive_ptr<IReadFile> clone() const override { return nullptr; }
    long getSize() const override { return m_file->getSize(); }
    long getPos() const override { return m_file->getPos(); }
    const char* getFileName() const override { return "tex.bin"; }
    const char* getFullPath() const override { return "tex.bin"; }

    int reads = 0;

private:
    std::string m_bytes;
    boost::intrusive_ptr<io::IReadFile> m_file;
};

class DataInfo : public IImageLoader::IDataInfo
{
public:
    DataInfo(core::u32 size, core::u32 pitch = 0, bool littleEndian = true)
        : m_size(size), m_pitch(pitch), m_littleEndian(littleEndian)
    {
    }
    core::u32 getFileDataSize() const override { return m_size; }
    core::u32 getFilePitch(core::u8 level) const override { return level == 0 ? m_pitch : 0; }
    bool isLittleEndian() const override { return m_littleEndian; }
    bool needsFlip() const override { return false; }

private:
    core::u32 m_size;
    core::u32 m_pitch;
    bool m_littleEndian;
};

STextureDesc description(E_TEXTURE_TYPE type, E_PIXEL_FORMAT format, core::s32 width,
                         core::s32 height, bool mipmaps)
{
    STextureDesc desc;
    desc.Type = static_cast<core::u8>(type);
    desc.PixelFormat = static_cast<core::u8>(format);
    desc.Width = width;
    desc.Height = height;
    desc.HasMipmaps = mipmaps;
    return desc;
}

/// count bytes counting up from start (wrapping at 256).
std::string ramp(std::size_t count, int start = 0)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<char>((start + i * 7 + i / 251) & 0xff);
    }
    return bytes;
}

boost::intrusive_ptr<ITexture> makeTexture(const STextureDesc& desc)
{
    return new (memory::EMH_DEFAULT) ITexture("t", nullptr, desc);
}

Bytes textureBytes(const ITexture& texture, core::u32 face, core::u32 level, core::u32 size)
{
    const core::u8* start = texture.getData() + texture.getDataOffset(face, level);
    return Bytes(start, start + size);
}

Bytes bytesOf(const std::string& text, std::size_t offset, std::size_t size)
{
    return Bytes(text.begin() + static_cast<long>(offset),
                 text.begin() + static_cast<long>(offset + size));
}

TEST(IImageLoader_loadDataTest, StrategiesReadInAsFewPiecesAsTheTextureAllows)
{
    struct Case
    {
        const char* what;
        E_TEXTURE_TYPE type;
        E_PIXEL_FORMAT format;
        core::s32 width;
        core::s32 height;
        bool fileMipmaps;
        // Bytes of one face's level 0 and of one face's chain in the file.
        core::u32 levelBytes;
        core::u32 faceBytes;
        int reads;
        bool warns;
    };
    const Case cases[] = {
        {"2D, sizes match: one read", ETT_2D, EPF_R8G8B8A8, 8, 8, false, 256, 256, 1, false},
        {"PVRTC kept compressed: one read", ETT_2D, EPF_COMPRESSED_RGBA_PVRTC_4BPP, 8, 8, false, 32,
         32, 1, false},
        {"cube of 4000-byte faces: one read per face", ETT_CUBE_MAP, EPF_R8G8B8A8, 10, 100, false,
         4000, 4000, 6, false},
        {"cube of 4096-byte faces: one read", ETT_CUBE_MAP, EPF_R8G8B8A8, 32, 32, false, 4096, 4096,
         1, false},
        {"file mipmaps into one level: level 0 only", ETT_2D, EPF_R8G8B8A8, 8, 8, true, 256, 340, 1,
         true},
        {"cube with file mipmaps into one level", ETT_CUBE_MAP, EPF_L8, 8, 8, true, 64, 85, 6,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testing_support::CapturingLogger logger;
        const core::u32 faces = c.type == ETT_CUBE_MAP ? 6 : 1;
        const std::string data = ramp(static_cast<std::size_t>(faces) * c.faceBytes);
        CountingFile file(data);
        const auto texture = makeTexture(description(c.type, c.format, c.width, c.height, false));
        const STextureDesc fileDesc =
            description(c.type, c.format, c.width, c.height, c.fileMipmaps);
        ASSERT_TRUE(IImageLoader::loadData(&file, DataInfo(static_cast<core::u32>(data.size())),
                                           fileDesc, texture));
        EXPECT_EQ(c.reads, file.reads);
        for (core::u32 face = 0; face < faces; ++face)
        {
            EXPECT_EQ(bytesOf(data, face * c.faceBytes, c.levelBytes),
                      textureBytes(*texture, face, 0, c.levelBytes))
                << "face " << face;
        }
        EXPECT_EQ(c.warns ? 1u : 0u, logger.lines.size());
        if (c.warns && !logger.lines.empty())
        {
            EXPECT_EQ(
                "loading tex.bin: superfluous texture data (texture file has mipmaps but "
                "texture requests none)",
                logger.lines[0].text);
        }
        EXPECT_EQ(0, texture->getMapping().Count) << "the mapping is ended";
        EXPECT_NE(0, texture->getChanges() & ITexture::ECF_DATA);
    }
}

TEST(IImageLoader_loadDataTest, MipmapChainsLandAtTheirLevels)
{
    // 4 x 4 L8 with three levels (16 + 4 + 1 bytes), into a texture that keeps them.
    const std::string data = ramp(21);
    CountingFile file(data);
    const STextureDesc desc = description(ETT_2D, EPF_L8, 4, 4, true);
    const auto texture = makeTexture(desc);
    ASSERT_TRUE(IImageLoader::loadData(&file, DataInfo(21), desc, texture));
    EXPECT_EQ(bytesOf(data, 16, 4), textureBytes(*texture, 0, 1, 4));
    EXPECT_EQ(bytesOf(data, 20, 1), textureBytes(*texture, 0, 2, 1));
    EXPECT_EQ(1, file.reads);
}

TEST(IImageLoader_loadDataTest, ConversionsByteSwapsAndFilePitches)
{
    struct Case
    {
        const char* what;
        E_PIXEL_FORMAT fileFormat;
        E_PIXEL_FORMAT textureFormat;
        core::s32 width;
        core::u32 filePitch;
        bool littleEndian;
        std::string file;
        Bytes expected;
    };
    const Case cases[] = {
        {"big-endian 16-bit words are swapped",
         EPF_R5G6B5,
         EPF_R5G6B5,
         2,
         0,
         false,
         std::string("\xf8\x00\x00\x1f", 4),
         {0x00, 0xf8, 0x1f, 0x00}},
        {"bytes are never swapped",
         EPF_R8G8B8A8,
         EPF_R8G8B8A8,
         1,
         0,
         false,
         std::string("\x01\x02\x03\x04", 4),
         {1, 2, 3, 4}},
        {"same size, other format: converted in place",
         EPF_R8G8B8A8,
         EPF_B8G8R8A8,
         1,
         0,
         true,
         std::string("\x01\x02\x03\x04", 4),
         {3, 2, 1, 4}},
        {"other size: converted from a buffer",
         EPF_R8G8B8,
         EPF_R8G8B8A8,
         1,
         0,
         true,
         std::string("\x01\x02\x03", 3),
         {1, 2, 3, 255}},
        {"padded file rows",
         EPF_L8,
         EPF_L8,
         2,
         4,
         true,
         std::string("\x01\x02\x00\x00\x03\x04\x00\x00", 8),
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingFile file(c.file);
        const core::s32 height = c.filePitch != 0 ? 2 : 1;
        const auto texture =
            makeTexture(description(ETT_2D, c.textureFormat, c.width, height, false));
        ASSERT_TRUE(IImageLoader::loadData(
            &file, DataInfo(static_cast<core::u32>(c.file.size()), c.filePitch, c.littleEndian),
            description(ETT_2D, c.fileFormat, c.width, height, false), texture));
        EXPECT_EQ(c.expected,
                  textureBytes(*texture, 0, 0, static_cast<core::u32>(c.expected.size())));
    }
}

TEST(IImageLoader_loadDataTest, ShortFilesFailWithAReadError)
{
    struct Case
    {
        const char* what;
        E_PIXEL_FORMAT fileFormat;
        core::u32 claimed;
    };
    const Case cases[] = {
        {"read in place", EPF_R8G8B8A8, 64},
        // The buffer is never allocated for a size the file does not hold.
        {"through a buffer", EPF_R8G8B8, 0x7fffffff},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testing_support::CapturingLogger logger;
        CountingFile file(ramp(40));
        const auto texture = makeTexture(description(ETT_2D, EPF_R8G8B8A8, 4, 4, false));
        EXPECT_FALSE(IImageLoader::loadData(
            &file, DataInfo(c.claimed), description(ETT_2D, c.fileFormat, 4, 4, false), texture));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ("loading tex.bin: read error", logger.lines[0].text);
        EXPECT_EQ(0, texture->getMapping().Count);
    }
}

}  // namespace
