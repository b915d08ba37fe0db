#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IReadFile;
}

namespace ferrix::video
{

class CImage;
class ITexture;
struct STextureDesc;

/// Reads one image file format into a CPU image and, for formats that allow it, straight into a
/// texture. Holds no state between calls; main thread only.
class IImageLoader : public IReferenceCounted
{
public:
    /// What a loader tells the texture data streaming about its file's pixel data.
    class IDataInfo
    {
    public:
        virtual ~IDataInfo() = default;
        /// Bytes of pixel data in the file from the current position.
        virtual core::u32 getFileDataSize() const = 0;
        /// Row pitch of level in the file; 0 is the natural pitch of the file's format.
        virtual core::u32 getFilePitch(core::u8 level) const = 0;
        /// Byte order of multi-byte pixel words in the file.
        virtual bool isLittleEndian() const = 0;
        /// Rows are stored bottom-up and must be flipped.
        virtual bool needsFlip() const = 0;
    };

    explicit IImageLoader(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Whether the file name looks like this loader's format (see each loader's rule).
    virtual bool isALoadableFileExtension(const char* fileName) const = 0;
    /// Whether the file's content is this loader's format; may move the file position (the
    /// caller restores it). False for a null file.
    virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
    /// Reads the file from its start into a new image; null (logged) when it cannot be read,
    /// is malformed, truncated or too large.
    virtual boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const = 0;

    /// True for loaders that can fill a texture directly (loadTextureHeader, loadTextureData).
    virtual bool hasTextureLoadInterface() { return false; }
    /// Fills desc from the file's header; false (logged) when the file cannot be a texture.
    [[nodiscard]] virtual bool loadTextureHeader(io::IReadFile* /*file*/,
                                                 STextureDesc& /*desc*/) const
    {
        return false;
    }
    /// Streams the file's pixel data into texture, which was created from desc (the description
    /// loadTextureHeader gave); false (logged) on failure.
    [[nodiscard]] virtual bool loadTextureData(io::IReadFile* /*file*/,
                                               const boost::intrusive_ptr<ITexture>& /*texture*/,
                                               const STextureDesc& /*desc*/) const
    {
        return false;
    }

    /// Streams the pixel data of file (positioned at its first byte, described by info and by
    /// fileDesc) into texture, converting when the formats differ; false (logged) on failure.
    [[nodiscard]] static bool loadData(io::IReadFile* file, const IDataInfo& info,
                                       const STextureDesc& fileDesc,
                                       const boost::intrusive_ptr<ITexture>& texture);

    /// Decoded images larger than this many bytes are refused before anything is allocated.
    static constexpr core::u64 MAX_IMAGE_BYTES = core::u64(1) << 30;
};

/// Windows bitmaps (1, 4, 8, 16, 24, 32 bits; RLE4, RLE8, bit fields). Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderBMP();
/// JPEG files through libjpeg, as R8G8B8 images. Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderJPG();
/// Truevision TGA (true colour 16, 24, 32 bits, plain or run-length). Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderTGA();
/// PNG files through libpng, as R8G8B8 or R8G8B8A8 images. Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderPNG();
/// DirectDraw surfaces: DXT images, and textures through the texture interface. Count 1; the
/// caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderDDS();
/// PVR version 2 files, plain or behind the BTEX prefix: images of a few formats, and textures
/// of every format the header names through the texture interface. Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageLoader> createImageLoaderPVR();

}  // namespace ferrix::video
