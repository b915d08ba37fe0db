// Design note. Loaders with the texture interface stream a file's pixel data straight into the
// texture's client copy. When the file's pixels have the texture's size and row pitch, the data
// is read where it belongs (and converted or byte-swapped there when the formats differ);
// otherwise the whole file data is read into one buffer and every level is converted from it.
// Three strategies share the per-level pass: one read of everything, one read per face (the
// texture pads faces to 128 bytes, files do not), and level by level through separate mappings
// (when the file holds levels the texture does not take). Every size is computed from the
// header's description and checked against the bytes the file holds before anything is read or
// allocated; every level taken from the buffer is checked to lie inside it.
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/imageFileReading.h"
#include "video/mipmapSide.h"

#include <algorithm>
#include <memory>

namespace ferrix::video
{

namespace
{

using core::u32;
using core::u64;
using core::u8;

/// Map accesses of the client copy: write only, read and write.
constexpr u32 ACCESS_WRITE_LOCAL = 4;
constexpr u32 ACCESS_READ_WRITE_LOCAL = 5;

struct SArrayDeleter
{
    void operator()(u8* block) const { FerrixFree(block); }
};

/// The state of one loadData call.
struct SLoadInfo
{
    ITexture* Texture = nullptr;
    u8* Mapped = nullptr;
    std::unique_ptr<u8[], SArrayDeleter> Buffer;
    u64 BufferSize = 0;
    bool NeedsConversion = false;
    bool SwapBytes = false;
    u32 Access = ACCESS_WRITE_LOCAL;
};

/// Base of the strategies: the per-level pass and the reads.
class ITextureDataLoading
{
public:
    ITextureDataLoading(io::IReadFile* file, const IImageLoader::IDataInfo& info,
                        const STextureDesc& fileDesc, SLoadInfo& load)
        : m_file(file),
          m_info(info),
          m_fileDesc(fileDesc),
          m_load(load),
          m_texture(*load.Texture),
          m_start(file->getPos())
    {
    }
    virtual ~ITextureDataLoading() = default;
    ITextureDataLoading(const ITextureDataLoading&) = delete;
    ITextureDataLoading& operator=(const ITextureDataLoading&) = delete;

    /// Runs the strategy; false (logged where the cause is known) on failure.
    bool load();

protected:
    /// True: go on with the per-level pass.
    virtual bool preprocess() = 0;
    /// True: the data of face and level now lies at m_source.
    virtual bool process(u32 face, u32 level) = 0;

    /// Reads size bytes into destination, swapping bytes when the file asks for it.
    bool read(void* destination, u64 size);
    /// Reads the whole file data into the buffer.
    bool readBuffer() { return read(m_load.Buffer.get(), m_load.BufferSize); }
    /// Points m_source at face and level in the buffer with its pitch; false (logged) when the
    /// level does not lie inside the buffer.
    bool sourceFromBuffer(u32 face, u32 level);

    E_PIXEL_FORMAT fileFormat() const
    {
        return static_cast<E_PIXEL_FORMAT>(m_fileDesc.PixelFormat);
    }
    E_PIXEL_FORMAT textureFormat() const
    {
        return static_cast<E_PIXEL_FORMAT>(m_texture.getPixelFormat());
    }
    u32 textureWidth() const { return static_cast<u32>(std::max(m_texture.getWidth(), 1)); }
    /// The texture's row pitch of level.
    u32 texturePitch(u32 level) const
    {
        const bool uniform = m_texture.getDescription().Layout == ETL_LINEAR_UNIFORM_PITCH;
        return pixel_format::computePitch(
            textureFormat(), uniform ? textureWidth() : mipmapSide(textureWidth(), level));
    }
    /// Levels the file holds per face.
    u32 fileLevels() const;
    /// Bytes of level of one face in the file, and of one face's chain.
    u64 fileLevelBytes(u32 level) const;
    u64 fileFaceBytes() const;
    /// Offset of face and level within the file data.
    u64 fileOffset(u32 face, u32 level) const;
    u32 faceCount() const { return m_texture.getType() == ETT_CUBE_MAP ? ITexture::MAX_FACES : 1; }
    bool generatesLevels() const { return (m_texture.getState() & ITexture::ESF_LEVEL0_ONLY) != 0; }
    const char* fileName() const { return m_file->getFileName(); }

    io::IReadFile* m_file;
    const IImageLoader::IDataInfo& m_info;
    const STextureDesc& m_fileDesc;
    SLoadInfo& m_load;
    ITexture& m_texture;
    long m_start;
    const u8* m_source = nullptr;
    u8* m_destination = nullptr;
    u32 m_sourcePitch = 0;
    bool m_failed = false;
    u32 m_levelsToLoad = 1;
    bool m_pitchFromFormat = false;
};

bool ITextureDataLoading::read(void* destination, u64 size)
{
    if (size > detail::remainingBytes(m_file) || !detail::readExactly(m_file, destination, size))
    {
        m_failed = true;
        os::Printer::logf(ELL_ERROR, "loading %s: read error", fileName());
        return false;
    }
    if (m_load.SwapBytes && size <= 0xffffffffu)
    {
        (void)pixel_format::swapBytes(fileFormat(), destination, static_cast<u32>(size),
                                      m_info.isLittleEndian(), destination);
    }
    return true;
}

u32 ITextureDataLoading::fileLevels() const
{
    if (!m_fileDesc.HasMipmaps)
    {
        return 1;
    }
    const auto width = static_cast<u32>(std::max(m_fileDesc.Width, 1));
    const auto height = static_cast<u32>(std::max(m_fileDesc.Height, 1));
    return detail::fullChainLength(width, height, m_fileDesc.Depth);
}

u64 ITextureDataLoading::fileLevelBytes(u32 level) const
{
    const auto width = static_cast<u32>(std::max(m_fileDesc.Width, 1));
    const auto height = static_cast<u32>(std::max(m_fileDesc.Height, 1));
    const u32 depth = std::max(m_fileDesc.Depth, 1u);
    const u32 pitch = m_info.getFilePitch(static_cast<u8>(level));
    if (pitch == 0)
    {
        return pixel_format::computeMipmapSizeInBytes(
            fileFormat(), width, height, depth, static_cast<u8>(level),
            m_fileDesc.Layout == ETL_LINEAR_UNIFORM_PITCH);
    }
    // A given pitch is per row of blocks for compressed formats.
    const u32 blockHeight = std::max<u32>(pixel_format::getDesc(fileFormat()).BlockHeight, 1);
    const u64 rows = (mipmapSide(height, level) + blockHeight - 1) / blockHeight;
    return static_cast<u64>(pitch) * rows * mipmapSide(depth, level);
}

u64 ITextureDataLoading::fileFaceBytes() const
{
    u64 bytes = 0;
    for (u32 level = 0; level < fileLevels(); ++level)
    {
        bytes += fileLevelBytes(level);
    }
    return bytes;
}

u64 ITextureDataLoading::fileOffset(u32 face, u32 level) const
{
    u64 offset = face * fileFaceBytes();
    for (u32 l = 0; l < level; ++l)
    {
        offset += fileLevelBytes(l);
    }
    return offset;
}

bool ITextureDataLoading::sourceFromBuffer(u32 face, u32 level)
{
    const u64 offset = fileOffset(face, level);
    if (offset + fileLevelBytes(level) > m_load.BufferSize)
    {
        m_failed = true;
        os::Printer::logf(ELL_ERROR, "loading %s: read error", fileName());
        return false;
    }
    m_source = m_load.Buffer.get() + offset;
    const u32 pitch = m_info.getFilePitch(static_cast<u8>(level));
    m_pitchFromFormat = pitch == 0;
    m_sourcePitch =
        pitch != 0
            ? pitch
            : pixel_format::computePitch(
                  fileFormat(), mipmapSide(static_cast<u32>(std::max(m_fileDesc.Width, 1)), level));
    return true;
}

bool ITextureDataLoading::load()
{
    m_destination = m_load.Mapped;
    if (m_load.Buffer)
    {
        if (!sourceFromBuffer(0, 0))
        {
            return false;
        }
    }
    else
    {
        m_source = m_load.Mapped;
        m_sourcePitch = texturePitch(0);
    }
    if (m_fileDesc.HasMipmaps)
    {
        m_levelsToLoad = m_texture.getLevelCount() >= 2
                             ? (generatesLevels() ? 1 : m_texture.getLevelCount())
                             : fileLevels();
    }
    if (!preprocess())
    {
        return !m_failed;
    }
    const u32 levels = std::min(m_texture.getLevelCount(), m_levelsToLoad);
    const auto width = textureWidth();
    const auto height = static_cast<u32>(std::max(m_texture.getHeight(), 1));
    const u32 depth =
        m_texture.getType() == ETT_3D ? std::max(m_texture.getDescription().Depth, 1u) : 1u;
    for (u32 face = 0; face < faceCount(); ++face)
    {
        for (u32 level = 0; level < levels; ++level)
        {
            if (process(face, level) && m_load.NeedsConversion &&
                !pixel_format::convert(fileFormat(), m_source, m_sourcePitch, textureFormat(),
                                       m_destination, texturePitch(level), mipmapSide(width, level),
                                       mipmapSide(height, level) * mipmapSide(depth, level),
                                       m_info.needsFlip()))
            {
                m_failed = true;
            }
            if (m_failed)
            {
                return false;
            }
        }
    }
    return !m_failed;
}

// ---- Strategies on a mapping of the whole data ----

class IMappedWholeLoading : public ITextureDataLoading
{
public:
    using ITextureDataLoading::ITextureDataLoading;

protected:
    bool preprocess() override
    {
        m_texture.markDataChanged();
        return true;
    }

    bool process(u32 face, u32 level) override
    {
        if (face == 0 && level == 0)
        {
            return true;
        }
        m_destination = m_load.Mapped + m_texture.getDataOffset(face, level);
        if (!m_load.Buffer)
        {
            m_source = m_destination;
            m_sourcePitch = texturePitch(level);
            return true;
        }
        return sourceFromBuffer(face, level);
    }
};

/// Everything in one read.
class CWholeLoading : public IMappedWholeLoading
{
public:
    using IMappedWholeLoading::IMappedWholeLoading;

protected:
    bool preprocess() override
    {
        (void)IMappedWholeLoading::preprocess();
        const bool read =
            m_load.Buffer ? readBuffer() : this->read(m_load.Mapped, m_texture.getDataSize());
        return read && m_load.NeedsConversion;
    }
};

/// One read per face into the face's padded place; the rest of a face's chain that the texture
/// does not take is skipped in the file.
class CPerFaceLoading : public IMappedWholeLoading
{
public:
    using IMappedWholeLoading::IMappedWholeLoading;

protected:
    bool preprocess() override
    {
        (void)IMappedWholeLoading::preprocess();
        const u32 stored = generatesLevels() ? m_texture.getLevelSize(0)
                                             : m_texture.getLevelOffset(m_texture.getLevelCount());
        const u64 fileFace = fileFaceBytes();
        for (u32 face = 0; face < faceCount(); ++face)
        {
            if (!m_file->seek(static_cast<long>(m_start + face * fileFace)) ||
                !read(m_load.Mapped + m_texture.getDataOffset(face, 0), stored))
            {
                m_failed = true;
                return false;
            }
        }
        return m_load.NeedsConversion;
    }
};

// ---- Level by level ----

/// Maps each face and level on its own; the file's levels the texture does not take are
/// skipped.
class CPerLevelRemapLoading : public ITextureDataLoading
{
public:
    using ITextureDataLoading::ITextureDataLoading;

protected:
    bool preprocess() override
    {
        const bool read =
            m_load.Buffer ? readBuffer() : this->read(m_load.Mapped, m_texture.getLevelSize(0));
        return read;
    }

    bool process(u32 face, u32 level) override
    {
        if (face == 0 && level == 0)
        {
            return true;
        }
        m_texture.unmap();
        m_load.Mapped = nullptr;
        void* mapped = m_texture.map(m_load.Access, static_cast<E_TEXTURE_CUBE_MAP_FACE>(face),
                                     static_cast<u8>(level));
        if (mapped == nullptr)
        {
            m_failed = true;
            os::Printer::logf(ELL_ERROR, "loading %s: map failed", fileName());
            return false;
        }
        m_load.Mapped = static_cast<u8*>(mapped);
        m_destination = m_load.Mapped;
        if (m_load.Buffer)
        {
            return sourceFromBuffer(face, level);
        }
        if (!m_file->seek(static_cast<long>(m_start + fileOffset(face, level))))
        {
            m_failed = true;
            os::Printer::logf(ELL_ERROR, "loading %s: read error", fileName());
            return false;
        }
        if (!read(m_destination, m_texture.getLevelSize(level)))
        {
            return false;
        }
        m_source = m_destination;
        m_sourcePitch = texturePitch(level);
        return true;
    }
};

}  // namespace

bool IImageLoader::loadData(io::IReadFile* file, const IDataInfo& info,
                            const STextureDesc& fileDesc,
                            const boost::intrusive_ptr<ITexture>& texture)
{
    if (file == nullptr || !texture)
    {
        return false;
    }
    const char* name = file->getFileName();
    const auto fileFormat = static_cast<E_PIXEL_FORMAT>(fileDesc.PixelFormat);
    const auto textureFormat = static_cast<E_PIXEL_FORMAT>(texture->getPixelFormat());
    const pixel_format::SPixelFormatDesc& fileFormatDesc = pixel_format::getDesc(fileFormat);

    SLoadInfo load;
    load.Texture = texture.get();
    load.SwapBytes = !info.isLittleEndian() && (fileFormatDesc.Flags & EPFF_COMPRESSED) == 0 &&
                     fileFormatDesc.Unit != pixel_format::EU_U8;

    const u32 filePitch = info.getFilePitch(0);
    const u32 textureWidth = static_cast<u32>(std::max(texture->getWidth(), 1));
    const bool readInPlace =
        pixel_format::getBitsPerPixel(textureFormat) == fileFormatDesc.BitsPerPixel &&
        (filePitch == 0 || filePitch == pixel_format::computePitch(textureFormat, textureWidth));
    bool sizesMatch = true;
    if (readInPlace)
    {
        load.NeedsConversion = fileFormat != textureFormat;
        sizesMatch = texture->getDataSize() == info.getFileDataSize();
    }
    else
    {
        // The size comes from the file's header: it must be there before it is allocated.
        load.BufferSize = info.getFileDataSize();
        if (load.BufferSize > detail::remainingBytes(file))
        {
            os::Printer::logf(ELL_ERROR, "loading %s: read error", name);
            return false;
        }
        load.Buffer.reset(new (memory::EMH_DEFAULT) u8[std::max<u64>(load.BufferSize, 1)]);
        if (!load.Buffer)
        {
            os::Printer::logf(ELL_ERROR, "loading %s: out of memory", name);
            return false;
        }
        load.NeedsConversion = true;
    }

    const bool superfluousLevels = texture->getLevelCount() == 1 && fileDesc.HasMipmaps;
    load.Access = (load.NeedsConversion && !load.Buffer) || load.SwapBytes ? ACCESS_READ_WRITE_LOCAL
                                                                           : ACCESS_WRITE_LOCAL;
    load.Mapped =
        static_cast<u8*>(texture->map(load.Access, static_cast<E_TEXTURE_CUBE_MAP_FACE>(0), 0));
    if (load.Mapped == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "loading %s: map failed", name);
        return false;
    }

    std::unique_ptr<ITextureDataLoading> strategy;
    if (texture->isWholeDataMapped() && !superfluousLevels)
    {
        if (sizesMatch)
        {
            strategy = std::make_unique<CWholeLoading>(file, info, fileDesc, load);
        }
        else
        {
            strategy = std::make_unique<CPerFaceLoading>(file, info, fileDesc, load);
        }
    }
    else
    {
        if (superfluousLevels)
        {
            os::Printer::logf(ELL_WARNING,
                              "loading %s: superfluous texture data (texture file has mipmaps but "
                              "texture requests none)",
                              name);
        }
        strategy = std::make_unique<CPerLevelRemapLoading>(file, info, fileDesc, load);
    }
    const bool loaded = strategy->load();
    if (load.Mapped != nullptr)
    {
        texture->unmap();
    }
    return loaded;
}

}  // namespace ferrix::video
