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

constexpr core::u32 DDS_HEADER_BYTES = 124;
/// The magic "DDS " and the header.
constexpr core::u32 DATA_OFFSET = 4 + DDS_HEADER_BYTES;

constexpr core::u32 DDSD_CAPS = 0x1;
constexpr core::u32 DDSD_PITCH = 0x8;
constexpr core::u32 DDSD_PIXELFORMAT = 0x1000;
constexpr core::u32 DDSD_LINEARSIZE = 0x80000;
constexpr core::u32 DDSD_DEPTH = 0x800000;
constexpr core::u32 DDPF_ALPHAPIXELS = 0x1;
constexpr core::u32 DDPF_ALPHA = 0x2;
constexpr core::u32 DDPF_FOURCC = 0x4;
constexpr core::u32 DDPF_RGB = 0x40;
constexpr core::u32 DDPF_LUMINANCE = 0x20000;
constexpr core::u32 DDSCAPS_MIPMAP = 0x400000;
constexpr core::u32 DDSCAPS2_CUBEMAP = 0x200;
constexpr core::u32 DDSCAPS2_CUBEMAP_ALL_FACES = 0xfc00;
constexpr core::u32 DDSCAPS2_VOLUME = 0x200000;

/// The fields of the header that are used, in file order.
struct SHeader
{
    core::u32 size;
    core::u32 flags;
    core::u32 height;
    core::u32 width;
    core::u32 pitchOrLinearSize;
    core::u32 depth;
    core::u32 mipMapCount;
    core::u32 formatSize;
    core::u32 formatFlags;
    core::u8 fourCC[4];
    core::u32 rgbBitCount;
    core::u32 redMask;
    core::u32 greenMask;
    core::u32 blueMask;
    core::u32 alphaMask;
    core::u32 caps;
    core::u32 caps2;
};

/// Reads the header after the magic; false when fewer bytes than the header's own size field
/// (which must be 124) could be read, or the pixel format record is not 32 bytes.
bool readHeader(io::IReadFile* file, SHeader& header)
{
    core::u8 bytes[DDS_HEADER_BYTES];
    if (!file->seek(4))
    {
        return false;
    }
    const core::s32 read = file->read(bytes, DDS_HEADER_BYTES);
    const auto field = [&bytes](core::u32 offset) { return ReadU32Le(bytes + offset); };
    if (read != static_cast<core::s32>(DDS_HEADER_BYTES))
    {
        return false;
    }
    header.size = field(0);
    header.flags = field(4);
    header.height = field(8);
    header.width = field(12);
    header.pitchOrLinearSize = field(16);
    header.depth = field(20);
    header.mipMapCount = field(24);
    header.formatSize = field(72);
    header.formatFlags = field(76);
    std::memcpy(header.fourCC, bytes + 80, 4);
    header.rgbBitCount = field(84);
    header.redMask = field(88);
    header.greenMask = field(92);
    header.blueMask = field(96);
    header.alphaMask = field(100);
    header.caps = field(104);
    header.caps2 = field(108);
    return header.size == DDS_HEADER_BYTES && header.formatSize == 32;
}

bool isFourCC(const SHeader& header, const char* code)
{
    return std::memcmp(header.fourCC, code, 4) == 0;
}

/// Whether the faces and levels desc describes (level 0 at the header's pitch when it gives one)
/// lie inside the file; logged when not. Sizes are 64-bit.
bool levelsFitFile(io::IReadFile* file, const SHeader& header, const STextureDesc& desc)
{
    const core::u32 levels = desc.HasMipmaps ? header.mipMapCount : 1;
    const core::u32 width = static_cast<core::u32>(desc.Width);
    const core::u32 height = static_cast<core::u32>(desc.Height);
    core::u64 chain = 0;
    for (core::u32 level = 0; level < levels; ++level)
    {
        chain += pixel_format::computeMipmapSizeInBytes(desc.PixelFormat, width, height, desc.Depth,
                                                        static_cast<core::u8>(level), false);
    }
    if ((header.flags & DDSD_PITCH) != 0)
    {
        const core::u64 pitched =
            static_cast<core::u64>(header.pitchOrLinearSize) * height * desc.Depth;
        chain = chain -
                pixel_format::computeSizeInBytes(desc.PixelFormat, width, height, desc.Depth) +
                pitched;
    }
    const core::u64 needed = chain * (desc.Type == ETT_CUBE_MAP ? 6 : 1);
    const long size = file->getSize();
    const core::u64 present = size > static_cast<long>(DATA_OFFSET) ? size - DATA_OFFSET : 0;
    if (needed > present)
    {
        os::Printer::logf(
            ELL_ERROR, "loading %s: %ux%ux%u levels need %llu bytes, the file holds %llu",
            file->getFileName(), width, height, desc.Depth, static_cast<unsigned long long>(needed),
            static_cast<unsigned long long>(present));
        return false;
    }
    return true;
}

/// What the texture data streaming needs to know of a DDS file's pixel data.
class CDataInfo : public IImageLoader::IDataInfo
{
public:
    CDataInfo(core::u32 fileDataSize, core::u32 levelZeroPitch)
        : m_fileDataSize(fileDataSize), m_levelZeroPitch(levelZeroPitch)
    {
    }
    core::u32 getFileDataSize() const override { return m_fileDataSize; }
    core::u32 getFilePitch(core::u8 level) const override
    {
        return level == 0 ? m_levelZeroPitch : 0;
    }
    bool isLittleEndian() const override { return true; }
    bool needsFlip() const override { return false; }

private:
    core::u32 m_fileDataSize;
    core::u32 m_levelZeroPitch;
};

/// DirectDraw surfaces: DXT images through loadImage, any texture through the texture interface.
class CImageLoaderDDS : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".dds");
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        char magic[4];
        return file != nullptr && detail::readExactly(file, magic, 4) &&
               std::memcmp(magic, "DDS ", 4) == 0;
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool hasTextureLoadInterface() override { return true; }
    bool loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const override;
    bool loadTextureData(io::IReadFile* file, const boost::intrusive_ptr<ITexture>& texture,
                         const STextureDesc& desc) const override;
};

boost::intrusive_ptr<CImage> CImageLoaderDDS::loadImage(io::IReadFile* file) const
{
    SHeader header;
    if (file == nullptr || !readHeader(file, header) ||
        (header.flags & (DDSD_PIXELFORMAT | DDSD_CAPS)) != (DDSD_PIXELFORMAT | DDSD_CAPS))
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    if (header.depth != 0 && (header.flags & DDSD_DEPTH) != 0)
    {
        os::Printer::log("UNSUPORTED DDS FORMAT TEXTURE", name, ELL_ERROR);
        return nullptr;
    }
    if ((header.formatFlags & DDPF_FOURCC) == 0)
    {
        os::Printer::log("UNKNOWN DDS FORMAT TEXTURE", name, ELL_ERROR);
        return nullptr;
    }
    E_PIXEL_FORMAT format = EPF_UNKNOWN;
    if (isFourCC(header, "DXT1"))
    {
        format = EPF_COMPRESSED_RGBA_S3TC_DXT1;
        os::Printer::log("DDS : EPF_DXT1 format", ELL_INFORMATION);
    }
    else if (isFourCC(header, "DXT2") || isFourCC(header, "DXT3"))
    {
        format = EPF_COMPRESSED_RGBA_S3TC_DXT3;
        os::Printer::log("DDS : EPF_DXT3 format", ELL_INFORMATION);
    }
    else if (isFourCC(header, "DXT4") || isFourCC(header, "DXT5"))
    {
        format = EPF_COMPRESSED_RGBA_S3TC_DXT5;
        os::Printer::log("DDS : EPF_DXT5 format", ELL_INFORMATION);
    }
    else
    {
        return nullptr;
    }
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffff ||
        header.height > 0x7fffffff)
    {
        os::Printer::log("Bad DDS image size", name, ELL_ERROR);
        return nullptr;
    }
    // The data holds level 0 and the further levels of the count, each at its own size.
    const core::u32 levels = std::max<core::u32>(header.mipMapCount, 1);
    if (levels > detail::fullChainLength(header.width, header.height, 1))
    {
        os::Printer::log("Bad DDS mipmap count", name, ELL_ERROR);
        return nullptr;
    }
    core::u64 dataSize = 0;
    for (core::u32 level = 0; level < levels; ++level)
    {
        dataSize += pixel_format::computeMipmapSizeInBytes(format, header.width, header.height,
                                                           static_cast<core::u8>(level), false);
    }
    if (dataSize > MAX_IMAGE_BYTES || dataSize > detail::remainingBytes(file))
    {
        os::Printer::log("Truncated DDS file", name, ELL_ERROR);
        return nullptr;
    }
    core::u8* data = new (memory::EMH_DEFAULT) core::u8[dataSize];
    if (!detail::readExactly(file, data, dataSize))
    {
        FerrixFree(data);
        os::Printer::log("Truncated DDS file", name, ELL_ERROR);
        return nullptr;
    }
    return new (memory::EMH_DEFAULT)
        CImage(format,
               core::dimension2d<core::s32>(static_cast<core::s32>(header.width),
                                            static_cast<core::s32>(header.height)),
               data, static_cast<core::u32>(dataSize), levels - 1, true, true);
}

bool CImageLoaderDDS::loadTextureHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SHeader header;
    if (file == nullptr || !readHeader(file, header))
    {
        return false;
    }
    const char* name = file->getFileName();
    if ((header.caps2 & DDSCAPS2_CUBEMAP) != 0)
    {
        if ((header.caps2 & DDSCAPS2_CUBEMAP_ALL_FACES) != DDSCAPS2_CUBEMAP_ALL_FACES)
        {
            os::Printer::logf(ELL_ERROR, "loading %s: partial cube map not supported", name);
            return false;
        }
        desc.Type = ETT_CUBE_MAP;
    }
    else
    {
        desc.Type = (header.caps2 & DDSCAPS2_VOLUME) != 0 ? ETT_3D : ETT_2D;
    }
    desc.Layout = 0;
    const core::u32 depth = (header.flags & DDSD_DEPTH) != 0 ? header.depth : 1;
    if (header.width == 0 || header.height == 0 || depth == 0 || header.width > 0x7fffffff ||
        header.height > 0x7fffffff)
    {
        os::Printer::logf(ELL_ERROR, "loading %s: bad image size", name);
        return false;
    }
    desc.Width = static_cast<core::s32>(header.width);
    desc.Height = static_cast<core::s32>(header.height);
    desc.Depth = depth;
    desc.HasMipmaps = (header.caps & DDSCAPS_MIPMAP) != 0;
    if (desc.HasMipmaps)
    {
        const core::u32 expected = detail::fullChainLength(header.width, header.height, depth);
        if (header.mipMapCount != expected)
        {
            os::Printer::logf(ELL_ERROR,
                              "loading %s: only complete mipmap chains are supported; expected "
                              "%u, got %u",
                              name, expected, header.mipMapCount);
            return false;
        }
    }
    if ((header.formatFlags & DDPF_FOURCC) != 0)
    {
        if (isFourCC(header, "DXT1"))
        {
            desc.PixelFormat = EPF_COMPRESSED_RGBA_S3TC_DXT1;
        }
        else if (isFourCC(header, "DXT2") || isFourCC(header, "DXT3"))
        {
            desc.PixelFormat = EPF_COMPRESSED_RGBA_S3TC_DXT3;
        }
        else if (isFourCC(header, "DXT4") || isFourCC(header, "DXT5"))
        {
            desc.PixelFormat = EPF_COMPRESSED_RGBA_S3TC_DXT5;
        }
        else if (isFourCC(header, "PTC2"))
        {
            desc.PixelFormat = EPF_COMPRESSED_RGBA_PVRTC_2BPP;
        }
        else if (isFourCC(header, "PTC4"))
        {
            desc.PixelFormat = EPF_COMPRESSED_RGBA_PVRTC_4BPP;
        }
        else
        {
            desc.PixelFormat = EPF_UNKNOWN;
            os::Printer::logf(ELL_ERROR, "loading %s: unknown FourCC -- %c%c%c%c", name,
                              header.fourCC[0], header.fourCC[1], header.fourCC[2],
                              header.fourCC[3]);
            return false;
        }
        return levelsFitFile(file, header, desc);
    }
    core::u32 red = 0, green = 0, blue = 0, alpha = 0;
    if ((header.formatFlags & DDPF_RGB) != 0)
    {
        red = header.redMask;
        green = header.greenMask;
        blue = header.blueMask;
    }
    else if ((header.formatFlags & DDPF_LUMINANCE) != 0)
    {
        red = green = blue = header.redMask;
    }
    if ((header.formatFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0)
    {
        alpha = header.alphaMask;
    }
    const E_PIXEL_FORMAT format = pixel_format::getFormat(red, green, blue, alpha);
    if (format == EPF_UNKNOWN)
    {
        os::Printer::logf(ELL_ERROR,
                          "loading %s: unknown pixel format (0x%08x, 0x%08x, 0x%08x, 0x%08x)", name,
                          red, green, blue, alpha);
        return false;
    }
    desc.PixelFormat = static_cast<core::u8>(format);
    return levelsFitFile(file, header, desc);
}

bool CImageLoaderDDS::loadTextureData(io::IReadFile* file,
                                      const boost::intrusive_ptr<ITexture>& texture,
                                      const STextureDesc& desc) const
{
    SHeader header;
    if (file == nullptr || !texture || !readHeader(file, header))
    {
        return false;
    }
    if ((header.flags & DDSD_LINEARSIZE) != 0 &&
        desc.PixelFormat == texture->getDescription().PixelFormat &&
        header.pitchOrLinearSize != texture->getLevelSize(0))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: level 0 size mismatch", file->getFileName());
        return false;
    }
    const long size = file->getSize();
    const core::u64 dataSize = size > static_cast<long>(DATA_OFFSET) ? size - DATA_OFFSET : 0;
    const CDataInfo info(static_cast<core::u32>(std::min<core::u64>(dataSize, 0xffffffffu)),
                         (header.flags & DDSD_PITCH) != 0 ? header.pitchOrLinearSize : 0);
    return loadData(file, info, desc, texture);
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderDDS()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderDDS());
}

}  // namespace ferrix::video
