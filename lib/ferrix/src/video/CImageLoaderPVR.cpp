// Design note. PVR version 2 files are a 52-byte little-endian header and the pixel data of
// each face, full mipmap chains without padding. BTEX files are the same behind the 8 bytes
// "BTEXpvr\0". The header's counts are checked against each other and the file size against the
// data size before anything is allocated; sizes are computed in 64 bits.
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/ITexture.h"
#include "video/imageFileReading.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

namespace
{

using core::u32;
using core::u64;
using core::u8;

constexpr u32 PVR_HEADER_BYTES = 52;
constexpr u32 BTEX_PREFIX_BYTES = 8;
constexpr char BTEX_PREFIX[BTEX_PREFIX_BYTES] = {'B', 'T', 'E', 'X', 'p', 'v', 'r', '\0'};
constexpr char PVR_TAG[4] = {'P', 'V', 'R', '!'};

constexpr u32 FLAG_PIXEL_TYPE = 0xff;
constexpr u32 FLAG_MIPMAPS = 0x100;
constexpr u32 FLAG_TWIDDLED = 0x200;
constexpr u32 FLAG_CUBE_MAP = 0x1000;
constexpr u32 FLAG_VOLUME = 0x4000;
constexpr u32 FLAG_ALPHA = 0x8000;

// ---- Header ----

struct SPVRHeader
{
    u32 HeaderSize;
    u32 Height;
    u32 Width;
    u32 MipMapCount;
    u32 Flags;
    u32 DataSize;
    u32 SurfaceCount;
};

/// One pixel type: the texture format, with the alpha variant when the alpha flag asks for
/// it, and whether loadImage takes it.
struct SPixelType
{
    u8 Type;
    E_PIXEL_FORMAT Format;
    E_PIXEL_FORMAT AlphaFormat;
    bool Image;
};

constexpr SPixelType PIXEL_TYPES[] = {
    {0, EPF_A4R4G4B4, EPF_A4R4G4B4, false},
    {1, EPF_A1R5G5B5, EPF_A1R5G5B5, true},
    {2, EPF_R5G6B5, EPF_R5G6B5, false},
    {4, EPF_R8G8B8, EPF_R8G8B8, false},
    {5, EPF_B8G8R8A8, EPF_B8G8R8A8, false},
    {7, EPF_L8, EPF_L8, false},
    {8, EPF_L8A8, EPF_L8A8, false},
    {12, EPF_COMPRESSED_RGB_PVRTC_2BPP, EPF_COMPRESSED_RGBA_PVRTC_2BPP, false},
    {13, EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_COMPRESSED_RGBA_PVRTC_4BPP, false},
    {16, EPF_R4G4B4A4, EPF_R4G4B4A4, true},
    {17, EPF_R5G5B5A1, EPF_R5G5B5A1, true},
    {18, EPF_R8G8B8A8, EPF_R8G8B8A8, true},
    {19, EPF_R5G6B5, EPF_R5G6B5, true},
    {21, EPF_R8G8B8, EPF_R8G8B8, true},
    {22, EPF_L8, EPF_L8, true},
    {23, EPF_L8A8, EPF_L8A8, true},
    {24, EPF_COMPRESSED_RGB_PVRTC_2BPP, EPF_COMPRESSED_RGBA_PVRTC_2BPP, true},
    {25, EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_COMPRESSED_RGBA_PVRTC_4BPP, true},
    {26, EPF_B8G8R8A8, EPF_B8G8R8A8, false},
    {32, EPF_COMPRESSED_RGB_S3TC_DXT1, EPF_COMPRESSED_RGBA_S3TC_DXT1, false},
    {33, EPF_COMPRESSED_RGBA_S3TC_DXT3, EPF_COMPRESSED_RGBA_S3TC_DXT3, false},
    {34, EPF_COMPRESSED_RGBA_S3TC_DXT3, EPF_COMPRESSED_RGBA_S3TC_DXT3, false},
    {35, EPF_COMPRESSED_RGBA_S3TC_DXT5, EPF_COMPRESSED_RGBA_S3TC_DXT5, false},
    {36, EPF_COMPRESSED_RGBA_S3TC_DXT5, EPF_COMPRESSED_RGBA_S3TC_DXT5, false},
    {42, EPF_A2B10G10R10, EPF_A2B10G10R10, false},
    {57, EPF_A8, EPF_A8, false},
    {59, EPF_L16, EPF_L16, false},
    {80, EPF_RGBA32F, EPF_RGBA32F, false},
    {83, EPF_RGB32F, EPF_RGB32F, false},
    {86, EPF_RGBA16F, EPF_RGBA16F, false},
};

/// The pixel type of flags, or null for an unknown one.
const SPixelType* findPixelType(u32 flags)
{
    const u32 type = flags & FLAG_PIXEL_TYPE;
    for (const SPixelType& entry : PIXEL_TYPES)
    {
        if (entry.Type == type)
        {
            return &entry;
        }
    }
    return nullptr;
}

E_PIXEL_FORMAT formatOf(const SPixelType& type, u32 flags)
{
    return (flags & FLAG_ALPHA) != 0 ? type.AlphaFormat : type.Format;
}

/// Reads the header from the start of file and leaves the file at the pixel data. False (logged
/// only for an incomplete mipmap chain) when the header is short or inconsistent.
bool readPVRHeader(io::IReadFile* file, SPVRHeader& header, bool& btex)
{
    u8 bytes[BTEX_PREFIX_BYTES + PVR_HEADER_BYTES];
    if (!file->seek(0) || !detail::readExactly(file, bytes, BTEX_PREFIX_BYTES))
    {
        return false;
    }
    btex = std::memcmp(bytes, BTEX_PREFIX, BTEX_PREFIX_BYTES) == 0;
    const u8* h = btex ? bytes + BTEX_PREFIX_BYTES : bytes;
    const u32 rest = btex ? PVR_HEADER_BYTES : PVR_HEADER_BYTES - BTEX_PREFIX_BYTES;
    if (!detail::readExactly(file, bytes + BTEX_PREFIX_BYTES, rest))
    {
        return false;
    }
    const auto field = [h](u32 offset) { return ReadU32Le(h + offset); };
    header = {field(0), field(4), field(8), field(12), field(16), field(20), field(48)};
    if (header.HeaderSize != PVR_HEADER_BYTES || std::memcmp(h + 44, PVR_TAG, 4) != 0)
    {
        return false;
    }
    if (((header.Flags & FLAG_MIPMAPS) != 0 && header.MipMapCount == 0) ||
        ((header.Flags & FLAG_CUBE_MAP) != 0 && header.SurfaceCount != 6))
    {
        return false;
    }
    if (header.Width == 0 || header.Height == 0 || header.Width > 0x8000 ||
        header.Height > 0x8000 || header.SurfaceCount > 0x8000)
    {
        return false;
    }
    if ((header.Flags & FLAG_MIPMAPS) == 0)
    {
        return true;
    }
    const u32 volumeLevels = (header.Flags & FLAG_VOLUME) != 0
                                 ? detail::floorLog2(std::max(header.SurfaceCount, 1u))
                                 : 0;
    if (header.MipMapCount !=
        std::max({detail::floorLog2(header.Width), detail::floorLog2(header.Height), volumeLevels}))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: incomplete mipmap chain not supported",
                          file->getFileName());
        return false;
    }
    return true;
}

/// The pixel data of a PVR or BTEX file: everything after the header, natural pitches,
/// little-endian, top row first.
class CPvrDataInfo : public IImageLoader::IDataInfo
{
public:
    explicit CPvrDataInfo(u32 fileDataSize) : m_fileDataSize(fileDataSize) {}
    u32 getFileDataSize() const override { return m_fileDataSize; }
    u32 getFilePitch(u8) const override { return 0; }
    bool isLittleEndian() const override { return true; }
    bool needsFlip() const override { return false; }

private:
    u32 m_fileDataSize;
};

// ---- Loader ----

/// PVR version 2 files, plain or behind the BTEX prefix.
class CImageLoaderPVR : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".pvr", ".btex");
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        if (file == nullptr)
        {
            return false;
        }
        const long position = file->getPos();
        u8 bytes[PVR_HEADER_BYTES] = {};
        const bool whole = detail::readExactly(file, bytes, PVR_HEADER_BYTES);
        (void)file->seek(position);
        if (whole && ReadU32Le(bytes) == PVR_HEADER_BYTES &&
            std::memcmp(bytes + 44, PVR_TAG, 4) == 0)
        {
            return true;
        }
        return std::memcmp(bytes, BTEX_PREFIX, BTEX_PREFIX_BYTES) == 0;
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool hasTextureLoadInterface() override { return true; }
    bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const override;
    bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
                         const STextureDesc& desc) const override;
};

boost::intrusive_ptr<CImage> CImageLoaderPVR::loadImage(io::IReadFile* file) const
{
    SPVRHeader header;
    bool btex = false;
    if (file == nullptr || !readPVRHeader(file, header, btex))
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    const SPixelType* type = findPixelType(header.Flags);
    if (type == nullptr || !type->Image)
    {
        os::Printer::log("PVR loader", "unsupported format", ELL_ERROR);
        return nullptr;
    }
    const E_PIXEL_FORMAT format = formatOf(*type, header.Flags);
    // The image's levels must lie inside the data read.
    const u32 levels = (header.Flags & FLAG_MIPMAPS) != 0 ? header.MipMapCount + 1 : 1;
    u64 needed = 0;
    for (u32 level = 0; level < levels; ++level)
    {
        needed += pixel_format::computeMipmapSizeInBytes(format, header.Width, header.Height,
                                                         static_cast<u8>(level), false);
    }
    if (header.DataSize < needed || header.DataSize > MAX_IMAGE_BYTES ||
        header.DataSize > detail::remainingBytes(file))
    {
        os::Printer::log("corrupt PVR file", name, ELL_ERROR);
        return nullptr;
    }
    auto* data = new (memory::EMH_DEFAULT) u8[std::max(header.DataSize, 1u)];
    if (!detail::readExactly(file, data, header.DataSize))
    {
        FerrixFree(data);
        os::Printer::log("corrupt PVR file", name, ELL_ERROR);
        return nullptr;
    }
    return new (memory::EMH_DEFAULT)
        CImage(format,
               core::dimension2d<core::s32>(static_cast<core::s32>(header.Width),
                                            static_cast<core::s32>(header.Height)),
               data, header.DataSize, levels - 1, true, true);
}

bool CImageLoaderPVR::loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SPVRHeader header;
    bool btex = false;
    if (file == nullptr || !readPVRHeader(file, header, btex))
    {
        return false;
    }
    const char* name = file->getFileName();
    const bool cube = (header.Flags & FLAG_CUBE_MAP) != 0;
    const bool volume = !cube && (header.Flags & FLAG_VOLUME) != 0;
    desc.Type = cube ? ETT_CUBE_MAP : volume ? ETT_3D : ETT_2D;
    desc.Layout = ETL_LINEAR;
    desc.Width = static_cast<core::s32>(header.Width);
    desc.Height = static_cast<core::s32>(header.Height);
    desc.Depth = volume ? header.SurfaceCount : 1;
    desc.HasMipmaps = (header.Flags & FLAG_MIPMAPS) != 0;
    const u64 prefix = PVR_HEADER_BYTES + (btex ? BTEX_PREFIX_BYTES : 0);
    const u64 fileSize = static_cast<u64>(std::max(file->getSize(), 0L));
    if (fileSize < prefix ||
        fileSize - prefix != static_cast<u64>(header.DataSize) * (cube ? 6 : 1))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: file size mismatches header info", name);
        return false;
    }
    const SPixelType* type = findPixelType(header.Flags);
    if (type == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "loading %s: pixel format 0x%02x not supported", name,
                          header.Flags & FLAG_PIXEL_TYPE);
        return false;
    }
    const E_PIXEL_FORMAT format = formatOf(*type, header.Flags);
    // The data size of one face must be exactly the chain its header describes.
    const u32 levels = desc.HasMipmaps ? header.MipMapCount + 1 : 1;
    u64 chain = 0;
    for (u32 level = 0; level < levels; ++level)
    {
        chain += pixel_format::computeMipmapSizeInBytes(format, header.Width, header.Height,
                                                        desc.Depth, static_cast<u8>(level), false);
    }
    if (chain != header.DataSize)
    {
        os::Printer::logf(ELL_ERROR,
                          "loading %s: data size %u is not the %llu bytes of a %ux%ux%u %s chain",
                          name, header.DataSize, static_cast<unsigned long long>(chain),
                          header.Width, header.Height, desc.Depth, getPixelFormatName(format));
        return false;
    }
    if ((header.Flags & FLAG_TWIDDLED) != 0 && !pixel_format::isCompressed(format))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: twiddled format not supported", name);
        return false;
    }
    desc.PixelFormat = static_cast<u8>(format);
    return true;
}

bool CImageLoaderPVR::loadTextureData(io::IReadFile* file,
                                      const boost::intrusive_ptr<ITexture>& texture,
                                      const STextureDesc& desc) const
{
    SPVRHeader header;
    bool btex = false;
    if (file == nullptr || !texture || !readPVRHeader(file, header, btex))
    {
        return false;
    }
    const u64 remaining = detail::remainingBytes(file);
    const CPvrDataInfo info(static_cast<u32>(std::min<u64>(remaining, 0xffffffffu)));
    return loadData(file, info, desc, texture);
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderPVR()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderPVR());
}

}  // namespace ferrix::video
