#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"

#include <span>

namespace ferrix::video
{

class COpenGLExtensionSet;

/// What a GL driver creates for one engine pixel format.
struct SOpenGLPixelFormat
{
    /// The format a texture of this format is made in: itself, a substitute, or EPF_UNKNOWN
    /// when no texture can be made.
    core::u16 TextureFormat = EPF_UNKNOWN;
    /// The format a render buffer or render-target texture of this format is made in.
    core::u16 RenderTargetFormat = EPF_UNKNOWN;
    /// glTexImage2D's internalformat, format and type; 0 without a direct upload.
    core::u32 InternalFormat = 0;
    core::u32 Format = 0;
    core::u32 Type = 0;
    /// glRenderbufferStorage's internalformat; 0 when no render buffer of it exists.
    core::u32 RenderBufferFormat = 0;
};

/// The GL formats and substitutes of every engine pixel format, indexed by E_PIXEL_FORMAT.
class COpenGLPixelFormatTable
{
public:
    /// Fills the table from what the context offers; programmable is true on OpenGL ES 2.0,
    /// where 8-bit stencil render buffers always exist. compressed lists the GL formats the
    /// context's glCompressedTexImage2D takes (GL_COMPRESSED_TEXTURE_FORMATS): an S3TC format
    /// is used only when its extension is announced and the format listed.
    void fill(const COpenGLExtensionSet& extensions, bool programmable,
              std::span<const core::s32> compressed);
    /// The entry of format; the empty entry for EPF_UNKNOWN and values beyond the table.
    const SOpenGLPixelFormat& get(core::u32 format) const
    {
        return format < EPF_UNKNOWN ? m_entries[format] : m_none;
    }

private:
    SOpenGLPixelFormat m_entries[EPF_UNKNOWN];
    SOpenGLPixelFormat m_none;
};

}  // namespace ferrix::video
