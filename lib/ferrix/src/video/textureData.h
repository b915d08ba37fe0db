#pragma once

#include "ferrix/core/position2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::video
{
class CImage;
class ITexture;
}  // namespace ferrix::video

namespace ferrix::video::detail::texturedata
{

/// Faces of texture: 6 for a cube map, else 1.
core::u32 getFaceCount(const ITexture& texture);

/// Gives texture a new zeroed client buffer (owned by the texture) for every face, holding
/// level 0 only when level0Only and the texture has further levels, and returns it; every
/// stored face and level is marked changed. Null, logged, when it cannot be allocated.
core::u8* allocateClientData(ITexture& texture, bool level0Only);

/// Gives texture a new client copy (see allocateClientData) filled from image: level 0 only
/// when level0Only, else every level of face 0 from the image's mip levels, converting the
/// pixel format when they differ. False (logged where known) when the buffer cannot be
/// allocated, the image lacks a level or the conversion fails.
bool copyImage(ITexture& texture, const CImage& image, bool level0Only);

/// Makes the pixels of level 0 of texture equal to the key transparent black and every other
/// one opaque. The key is color, or the pixel at *position when color is null. Only A1R5G5B5
/// and A8R8G8B8 textures with a client copy; others are refused with a logged error.
void makeColorKey(ITexture* texture, const SColor* color,
                  const core::position2d<core::s32>* position);

}  // namespace ferrix::video::detail::texturedata
