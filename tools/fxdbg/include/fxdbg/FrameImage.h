#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// The colour image of a stopped frame: RGBA bytes, top row first.
struct FrameImage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

/// The image of a COLOR_BUFFER message; false when it is not one or its pixels do not fill
/// exactly width × height × 4 bytes.
[[nodiscard]] bool decodeColorBuffer(const Message& message, FrameImage& image);
/// The sizes of a DEPTH_BUFFER message; false when it is not one or its values do not fill
/// exactly width × height floats.
[[nodiscard]] bool decodeDepthBuffer(const Message& message, std::uint32_t& width,
                                     std::uint32_t& height);
/// Writes image as an 8-bit RGBA PNG file at path; false, with the cause on stderr, when it
/// cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const FrameImage& image);

}  // namespace fxdbg
