// Hostile input for every image loader: random bytes behind each format's signature, and valid
// files cut short or with bytes changed. A refusal must come with a log line; nothing may read
// or write outside its buffers (the sanitizers watch).
#include "ferrix/video/IImageLoader.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A small valid image file written by writer.
std::string written(const boost::intrusive_ptr<IImageWriter>& writer)
{
    const boost::intrusive_ptr<CImage> image =
        new CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(9, 7));
    for (core::u32 i = 0; i < image->getDataSize(); ++i)
    {
        image->getData()[i] = static_cast<core::u8>(i * 37);
    }
    testing_support::ShortWriteFile file(1 << 20);
    EXPECT_TRUE(writer->writeImage(&file, image, 80));
    return file.bytes;
}

/// An 8-bit run-length bitmap of 4 × 2 pixels with a 4-entry palette.
std::string runLengthBitmap()
{
    std::string bytes = "BM" + std::string(52, '\0');
    const auto put = [&bytes](std::size_t offset, core::u32 value)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
        }
    };
    put(10, 54 + 16);
    put(14, 40);
    put(18, 4);
    put(22, 2);
    bytes[26] = 1;
    bytes[28] = 8;
    put(30, 1);
    bytes += std::string("\x10\x20\x30\x00\x40\x50\x60\x00\x70\x80\x90\x00\xa0\xb0\xc0\x00", 16);
    bytes += std::string("\x04\x01\x00\x00\x00\x04\x00\x01\x02\x03\x00\x01", 12);
    return bytes;
}

/// A PVR file of 4 × 4 R5G6B5 pixels with its chain.
std::string pvrFile()
{
    std::string bytes(52, '\0');
    const core::u32 fields[] = {52, 4, 4, 2, 19 | 0x100, 42};
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes[4 * f + i] = static_cast<char>(fields[f] >> (8 * i));
        }
    }
    bytes.replace(44, 4, "PVR!");
    bytes[48] = 1;
    return bytes + std::string(42, '\x5a');
}

struct SFormat
{
    const char* name;
    boost::intrusive_ptr<IImageLoader> (*create)();
    std::string sample;
};

/// Loads bytes as an image and, for loaders with the texture interface, as a texture; a
/// refusal must log.
void loadHostile(IImageLoader& loader, const std::string& bytes, const char* name)
{
    testing_support::CapturingLogger logger;
    const auto file = testing_support::memoryFile(bytes, name);
    const bool loaded = loader.loadImage(file.get()) != nullptr;
    const bool signature = loader.isALoadableFileFormat(file.get());
    if (!loaded && signature && std::string(name) != "f.dds" && std::string(name) != "f.pvr")
    {
        // DDS and PVR refuse some headers without a message (the texture manager logs then).
        EXPECT_FALSE(logger.lines.empty()) << "refused without a message";
    }
    if (!loader.hasTextureLoadInterface())
    {
        return;
    }
    STextureDesc desc;
    if (loader.loadTextureHeader(file.get(), desc) && desc.Width <= 4096 && desc.Height <= 4096)
    {
        const boost::intrusive_ptr<ITexture> texture =
            new (memory::EMH_DEFAULT) ITexture("t", nullptr, desc);
        (void)loader.loadTextureData(file.get(), texture, desc);
    }
}

TEST(IImageLoaderTest, HostileBytesAreRefusedSafely)
{
    const SFormat formats[] = {
        {"f.bmp", createImageLoaderBMP, runLengthBitmap()},
        {"f.jpg", createImageLoaderJPG, written(createImageWriterJPG())},
        {"f.tga", createImageLoaderTGA, written(createImageWriterTGA())},
        {"f.png", createImageLoaderPNG, written(createImageWriterPNG())},
        {"f.dds", createImageLoaderDDS, std::string("DDS ", 4) + std::string(124, '\0')},
        {"f.pvr", createImageLoaderPVR, pvrFile()},
    };
    std::mt19937 random(20261214);
    for (const SFormat& format : formats)
    {
        SCOPED_TRACE(format.name);
        const boost::intrusive_ptr<IImageLoader> loader = format.create();
        const std::string& sample = format.sample;
        ASSERT_FALSE(sample.empty());
        for (int round = 0; round < 100; ++round)
        {
            // Random bytes behind the sample's first 8 bytes.
            std::string noise = sample.substr(0, 8);
            const std::size_t length = random() % 600;
            for (std::size_t i = 0; i < length; ++i)
            {
                noise.push_back(static_cast<char>(random()));
            }
            loadHostile(*loader, noise, format.name);
            // The sample cut short, and with a few bytes changed.
            loadHostile(*loader, sample.substr(0, random() % sample.size()), format.name);
            std::string changed = sample;
            for (int k = 0; k < 3; ++k)
            {
                changed[random() % changed.size()] = static_cast<char>(random());
            }
            loadHostile(*loader, changed, format.name);
        }
    }
}

}  // namespace
