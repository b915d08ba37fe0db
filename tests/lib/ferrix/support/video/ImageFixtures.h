#pragma once

#include "ferrix/core/types.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support
{

/// Three by two pixels, top row first, R G B A; every alpha differs so that a lost or swapped
/// channel shows.
inline const std::vector<ferrix::core::u8> RGBA = {255, 0,  0,   255, 0,   255, 0,   128,
                                                   0,   0,  255, 0,   16,  32,  48,  64,
                                                   80,  96, 112, 255, 255, 255, 255, 254};

/// A test of one image format: its loader, its writer when it has one, and a logger that
/// catches what they log.
template <boost::intrusive_ptr<ferrix::video::IImageLoader> (*CreateLoader)(),
          boost::intrusive_ptr<ferrix::video::IImageWriter> (*CreateWriter)() = nullptr>
class ImageCodecTest : public ::testing::Test
{
protected:
    boost::intrusive_ptr<ferrix::video::IImageLoader> loader = CreateLoader();
    boost::intrusive_ptr<ferrix::video::IImageWriter> writer =
        CreateWriter != nullptr ? CreateWriter() : nullptr;
    CapturingLogger logger;
};

/// Whether ImageMagick's convert can be run; tests that need it skip without it.
inline bool hasImageMagick()
{
    return std::system("convert -version >/dev/null 2>&1") == 0;
}

/// Writes value little-endian at offset of bytes.
inline void putU32(std::string& bytes, std::size_t offset, ferrix::core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

/// File and info headers of a bitmap whose pixel data starts after paletteBytes.
inline std::string bmpHeader(ferrix::core::s32 width, ferrix::core::s32 height,
                             ferrix::core::u16 bits, ferrix::core::u32 compression,
                             ferrix::core::u32 paletteBytes, ferrix::core::u32 dataSize = 0)
{
    std::string h(54, '\0');
    h[0] = 'B';
    h[1] = 'M';
    putU32(h, 10, 54 + paletteBytes);
    putU32(h, 14, 40);
    putU32(h, 18, static_cast<ferrix::core::u32>(width));
    putU32(h, 22, static_cast<ferrix::core::u32>(height));
    h[26] = 1;
    h[28] = static_cast<char>(bits);
    putU32(h, 30, compression);
    putU32(h, 34, dataSize);
    return h;
}

/// A PVR header followed by dataBytes bytes of pixel data.
inline std::string pvrFile(ferrix::core::u32 width, ferrix::core::u32 height,
                           ferrix::core::u32 flags, ferrix::core::u32 mipmaps,
                           ferrix::core::u32 faceBytes, ferrix::core::u32 surfaces,
                           std::size_t dataBytes)
{
    std::string bytes(52, '\0');
    putU32(bytes, 0, 52);
    putU32(bytes, 4, height);
    putU32(bytes, 8, width);
    putU32(bytes, 12, mipmaps);
    putU32(bytes, 16, flags);
    putU32(bytes, 20, faceBytes);
    bytes.replace(44, 4, "PVR!");
    putU32(bytes, 48, surfaces);
    for (std::size_t i = 0; i < dataBytes; ++i)
    {
        bytes.push_back(static_cast<char>(i * 13));
    }
    return bytes;
}

/// The 18-byte header of a true-colour TGA image of the given type (2 plain, 10 run-length).
inline std::string tgaHeader(ferrix::core::u8 type, ferrix::core::u16 width,
                             ferrix::core::u16 height, ferrix::core::u8 depth,
                             ferrix::core::u8 descriptor)
{
    std::string h(18, '\0');
    h[2] = static_cast<char>(type);
    h[12] = static_cast<char>(width & 0xff);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 0xff);
    h[15] = static_cast<char>(height >> 8);
    h[16] = static_cast<char>(depth);
    h[17] = static_cast<char>(descriptor);
    return h;
}

/// Writes a PAM file of width × height pixels of channels bytes (3 RGB, 4 RGBA, 1 grey), top row
/// first: the lossless source every producer is fed with.
inline void writePam(const std::string& path, unsigned width, unsigned height, unsigned channels,
                     const std::vector<ferrix::core::u8>& pixels)
{
    const char* tuple = channels == 4 ? "RGB_ALPHA" : channels == 3 ? "RGB" : "GRAYSCALE";
    std::string bytes = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                        std::to_string(height) + "\nDEPTH " + std::to_string(channels) +
                        "\nMAXVAL 255\nTUPLTYPE " + tuple + "\nENDHDR\n";
    bytes.append(pixels.begin(), pixels.end());
    writeBytes(path, bytes);
}

/// A memory read file over bytes (kept alive by the caller) named name.
inline boost::intrusive_ptr<ferrix::io::IReadFile> memoryFile(const std::string& bytes,
                                                              const char* name)
{
    return ferrix::io::createMemoryReadFile(const_cast<char*>(bytes.data()),
                                            static_cast<long>(bytes.size()), name, false);
}

/// Loads bytes with loader; null when the loader refuses.
inline boost::intrusive_ptr<ferrix::video::CImage> loadBytes(
    const ferrix::video::IImageLoader& loader, const std::string& bytes, const char* name)
{
    const auto file = memoryFile(bytes, name);
    return loader.loadImage(file.get());
}

/// Level 0 of image as R8G8B8A8 bytes, top row first; empty when it cannot be converted.
inline std::vector<ferrix::core::u8> rgbaPixels(
    const boost::intrusive_ptr<ferrix::video::CImage>& image)
{
    if (!image)
    {
        return {};
    }
    const boost::intrusive_ptr<ferrix::video::CImage> rgba(
        new ferrix::video::CImage(ferrix::video::EPF_R8G8B8A8, image));
    if (rgba->getData() == nullptr)
    {
        return {};
    }
    return std::vector<ferrix::core::u8>(rgba->getData(), rgba->getData() + rgba->getDataSize());
}

}  // namespace testing_support
