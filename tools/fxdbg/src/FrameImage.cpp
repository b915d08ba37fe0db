// The stopped frame's images as the game sends them, and the colour image as a PNG file.
#include "fxdbg/FrameImage.h"

#include "fxdbg/Decode.h"

#include <png.h>

#include <cstdio>

namespace fxdbg
{
namespace
{

constexpr std::uint32_t BYTES_PER_PIXEL = 4;

/// The width, height and pixel size that open both images; false unless the pixel size is 4
/// and the rest of the payload (after extraBytes more) is exactly width × height × 4 bytes.
bool readImageHeader(PayloadReader& reader, std::size_t size, std::size_t extraBytes,
                     std::uint32_t& width, std::uint32_t& height)
{
    std::uint32_t pixelBytes = 0;
    const std::size_t headerBytes = 12 + extraBytes;
    return reader.u32(width) && reader.u32(height) && reader.u32(pixelBytes) &&
           pixelBytes == BYTES_PER_PIXEL && size >= headerBytes &&
           static_cast<std::uint64_t>(width) * height * BYTES_PER_PIXEL == size - headerBytes;
}

}  // namespace

bool decodeColorBuffer(const Message& message, FrameImage& image)
{
    PayloadReader reader(message.payload);
    if (message.type != COLOR_BUFFER ||
        !readImageHeader(reader, message.payload.size(), 0, image.width, image.height))
    {
        return false;
    }
    image.rgba = reader.rest();
    return true;
}

bool decodeDepthBuffer(const Message& message, std::uint32_t& width, std::uint32_t& height)
{
    PayloadReader reader(message.payload);
    return message.type == DEPTH_BUFFER &&
           readImageHeader(reader, message.payload.size(), 8, width, height);
}

bool writePng(const std::string& path, const FrameImage& image)
{
    if (image.width == 0 || image.height == 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    {
        std::fprintf(stderr, "fxdbg: no image to write to %s\n", path.c_str());
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0)
    {
        std::fprintf(stderr, "fxdbg: cannot write %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace fxdbg
