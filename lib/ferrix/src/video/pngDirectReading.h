#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{
class IReadFile;
}

namespace ferrix::video
{
class CImage;
class IImageLoader;
}  // namespace ferrix::video

namespace ferrix::video::detail
{

/// The most bytes deflate can make of one byte of input.
constexpr core::u64 MAX_DEFLATE_RATIO = 1032;

/// Decodes the plain kind of PNG file, 8-bit RGB or RGBA without interlacing, palette or
/// transparency chunk, read from just past its signature, without libpng. Null, silently, for
/// any other file and for anything out of the ordinary in one (a checksum, a chunk, the stream's
/// length): libpng then reads the file again and decides. Main thread only.
[[nodiscard]] boost::intrusive_ptr<CImage> readPlainPng(io::IReadFile* file);

/// The PNG loader reading every file through libpng, readPlainPng never: the reference the
/// direct reading must match.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderPNGByLibpng();

}  // namespace ferrix::video::detail
