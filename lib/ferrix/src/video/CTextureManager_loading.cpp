// Textures from files and CPU images: choosing a loader, unwrapping zipped texture files, the
// file naming flags, and making a driver texture with its pixels.
#include "ferrix/io/IFileArchive.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/textureData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace ferrix::video
{

namespace
{

/// Driver feature: a texture needs driver storage before its data is streamed in.
constexpr core::u32 BIND_BEFORE_DATA_FEATURE = 0x2000;
/// The bytes a zip file begins with.
constexpr core::u8 ZIP_SIGNATURE[4] = {0x50, 0x4B, 0x03, 0x04};

}  // namespace

// ---- Getting textures ----

core::stringc CTextureManager::nameForPath(const char* path) const
{
    if ((m_flags & EF_USE_OPENED_FILE_NAME) != 0 && m_fileSystem)
    {
        const boost::intrusive_ptr<io::IReadFile> file = m_fileSystem->createAndOpenFile(path);
        if (file == nullptr)
        {
            return path;
        }
        return file->getFileName();
    }
    if ((m_flags & EF_USE_ABSOLUTE_PATH) != 0 && m_fileSystem)
    {
        return m_fileSystem->getAbsolutePath(path);
    }
    return path;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* path, const char* name)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    const core::stringc derived = name != nullptr ? core::stringc() : nameForPath(path);
    const char* key = name != nullptr ? name : derived.c_str();
    const core::u16 id = m_textures.getId(key);
    if (id != INVALID_ID)
    {
        return m_textures.get(id);
    }
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem ? m_fileSystem->createAndOpenFile(path) : nullptr;
    if (file == nullptr)
    {
        os::Printer::log("Could not find texture file", path, ELL_ERROR);
        return nullptr;
    }
    return getTextureInternal(file.get(), key);
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(io::IReadFile* file, const char* name,
                                                           bool)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const core::stringc derived =
        name != nullptr ? core::stringc() : nameForPath(file->getFileName());
    const char* key = name != nullptr ? name : derived.c_str();
    const core::u16 id = m_textures.getId(key);
    if (id != INVALID_ID)
    {
        return m_textures.get(id);
    }
    return getTextureInternal(file, key);
}

boost::intrusive_ptr<ITexture> CTextureManager::getTextureInternal(io::IReadFile* file,
                                                                   const char* name)
{
    io::IReadFile* source = file;
    boost::intrusive_ptr<io::IReadFile> member;
    core::u8 signature[4] = {};
    if (file->read(signature, sizeof(signature)) == sizeof(signature) &&
        std::memcmp(signature, ZIP_SIGNATURE, sizeof(signature)) == 0)
    {
        (void)file->seek(0);
        if (const boost::intrusive_ptr<io::IFileArchive> archive =
                io::createZipArchive(file, true, true))
        {
            member = archive->openFile(file->getFileName());
        }
        source = member.get();
    }
    else
    {
        (void)file->seek(0);
    }

    E_PIXEL_FORMAT sourceFormat = EPF_UNKNOWN;
    boost::intrusive_ptr<ITexture> texture =
        source != nullptr ? loadTextureFromFile(source, name, sourceFormat) : nullptr;
    if (!texture)
    {
        os::Printer::log("Could not load texture", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
    const core::u16 id = insert(texture, sourceFormat);
    if (id != INVALID_ID && source->getFileName() != nullptr)
    {
        m_textures.getProperties(id)->Path = source->getFileName();
    }
    return texture;
}

boost::intrusive_ptr<ITexture> CTextureManager::loadTextureFromFile(io::IReadFile* file,
                                                                    const char* name,
                                                                    E_PIXEL_FORMAT& sourceFormat)
{
    IImageLoader* loader = getImageLoader(file);
    if (loader == nullptr)
    {
        return nullptr;
    }
    if (!loader->hasTextureLoadInterface())
    {
        const boost::intrusive_ptr<CImage> image = loader->loadImage(file);
        if (!image)
        {
            return nullptr;
        }
        sourceFormat = image->getColorFormat();
        return createTextureFromImage(name, image, ETL_LINEAR);
    }

    // The loader's header fills in what the file holds.
    STextureDesc desc;
    desc.PixelFormat = EPF_A8R8G8B8;
    desc.Width = 1;
    desc.Height = 1;
    if (!loader->loadTextureHeader(file, desc))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: corrupt header", file->getFileName());
        return nullptr;
    }
    sourceFormat = static_cast<E_PIXEL_FORMAT>(desc.PixelFormat);
    const bool fileMipmaps = desc.HasMipmaps;
    const bool useFileMipmaps = fileMipmaps && (m_flags & EF_USE_FILE_MIPMAPS) != 0;
    desc.HasMipmaps = (m_driver->getOptions() & EDO_TEXTURE_OPTION) != 0 || useFileMipmaps;
    desc.LayoutHint = getLayoutHint();
    boost::intrusive_ptr<ITexture> texture = m_driver->createTexture(name, desc);
    if (!texture)
    {
        return nullptr;
    }
    // The data loader reads the levels the file holds.
    desc.HasMipmaps = fileMipmaps;
    texture->setData(nullptr, true, !useFileMipmaps);

    const bool bindOnCreation = (m_flags & EF_BIND_ON_CREATION) != 0;
    const bool keepData = (m_flags & EF_KEEP_IMAGE_DATA) != 0;
    if ((m_driver->getFeatures() & BIND_BEFORE_DATA_FEATURE) != 0 && bindOnCreation && !keepData)
    {
        const bool forceCommit = (m_driver->getOptions() & EDO_FORCE_COMMIT_TEXTURE) != 0;
        m_driver->setOption(EDO_FORCE_COMMIT_TEXTURE, false);
        (void)texture->bind(false);
        m_driver->setOption(EDO_FORCE_COMMIT_TEXTURE, forceCommit);
    }
    if (!loader->loadTextureData(file, texture, desc))
    {
        os::Printer::logf(ELL_ERROR, "loading %s: failed to load data", file->getFileName());
        return nullptr;
    }
    const bool hasStorage = (texture->getState() & ITexture::ESF_HAS_GL_OBJECT) != 0;
    if (!hasStorage && bindOnCreation)
    {
        (void)texture->bind(!keepData);
    }
    else if (hasStorage && texture->getData() != nullptr && !keepData)
    {
        (void)texture->bind(true);
    }
    return refuseFailedUpload(texture, file->getFileName());
}

boost::intrusive_ptr<ITexture> CTextureManager::refuseFailedUpload(
    boost::intrusive_ptr<ITexture> texture, const char* name)
{
    if ((texture->getState() & ITexture::ESF_BIND_FAILED) == 0)
    {
        return texture;
    }
    os::Printer::logf(ELL_ERROR, "loading %s: the driver refused the texture's data", name);
    return nullptr;
}

// ---- Textures from images ----

boost::intrusive_ptr<ITexture> CTextureManager::createTextureFromImage(
    const char* name, const boost::intrusive_ptr<CImage>& image, core::u32 layout)
{
    const E_PIXEL_FORMAT imageFormat = image->getColorFormat();
    const core::s32 width = image->getDimension().width;
    const core::s32 height = image->getDimension().height;
    const bool imageMipmaps = image->getMipLevelCount() != 0;
    const bool useFileMipmaps = (m_flags & EF_USE_FILE_MIPMAPS) != 0;
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = static_cast<core::u8>(imageFormat);
    desc.Layout = ETL_LINEAR;
    desc.Width = width;
    desc.Height = height;
    desc.Depth = 1;
    desc.HasMipmaps =
        (m_driver->getOptions() & EDO_TEXTURE_OPTION) != 0 || (imageMipmaps && useFileMipmaps);
    desc.IsRenderTarget = false;
    desc.LayoutHint = getLayoutHint();
    if (layout == ETL_LINEAR_UNIFORM_PITCH && !imageMipmaps)
    {
        desc.Layout = ETL_LINEAR_UNIFORM_PITCH;
    }
    else if (layout == ETL_LINEAR_UNIFORM_PITCH)
    {
        os::Printer::logf(ELL_WARNING,
                          "adding texture %s: ignoring layout override %s (not supported when "
                          "creating textures from images with mipmaps)",
                          name, getTextureLayoutName(layout));
    }
    else if (layout != ETL_LINEAR)
    {
        os::Printer::logf(ELL_WARNING,
                          "adding texture %s: ignoring layout override %s (not supported when "
                          "creating textures from images)",
                          name, getTextureLayoutName(layout));
    }
    boost::intrusive_ptr<ITexture> texture = m_driver->createTexture(name, desc);
    if (!texture)
    {
        return nullptr;
    }
    // The image's levels are taken only when they form the whole chain.
    const core::u32 largest = static_cast<core::u32>(std::max(width, height));
    const bool wholeChain = image->getMipLevelCount() == std::bit_width(largest) - 1u;
    const bool generate = !(wholeChain && imageMipmaps && useFileMipmaps);
    const bool keepData = (m_flags & EF_KEEP_IMAGE_DATA) != 0;
    const bool bindOnCreation = (m_flags & EF_BIND_ON_CREATION) != 0;
    core::u8* pixels = image->getData();
    bool direct = false;
    if (pixels == nullptr)
    {
        texture->setData(nullptr, false, generate);
    }
    else
    {
        const core::u32 textureFormat = texture->getPixelFormat();
        const core::u32 pitch =
            pixel_format::computePitch(textureFormat, static_cast<core::u32>(width));
        const bool sizesMatch =
            texture->getLevelCount() <= 1 || generate ||
            texture->getLevelOffset(texture->getLevelCount()) == image->getDataSize();
        direct = textureFormat == imageFormat && !keepData && bindOnCreation &&
                 pitch == image->getPitch() && sizesMatch;
        if (direct)
        {
            texture->setData(pixels, false, generate);
        }
        else
        {
            if (textureFormat != imageFormat)
            {
                os::Printer::logf(ELL_WARNING,
                                  "adding texture %s: slow path pixel format conversion from %s "
                                  "to %s",
                                  name, getPixelFormatName(imageFormat),
                                  getPixelFormatName(textureFormat));
            }
            else if (!keepData && (pitch != image->getPitch() || !sizesMatch))
            {
                os::Printer::logf(ELL_WARNING, "adding texture %s: repacking", name);
            }
            if (!detail::texturedata::copyImage(*texture, *image, generate))
            {
                return nullptr;
            }
        }
    }
    if (bindOnCreation)
    {
        (void)texture->bind(!keepData);
        if (!refuseFailedUpload(texture, name))
        {
            return nullptr;
        }
    }
    if (direct && texture->getData() == pixels)
    {
        // The upload kept the client copy (or there was none to upload to): the texture must
        // not go on pointing into the image, which it does not hold.
        if (!detail::texturedata::copyImage(*texture, *image, generate))
        {
            return nullptr;
        }
    }
    return texture;
}

// ---- Images ----

IImageLoader* CTextureManager::getImageLoader(io::IReadFile* file) const
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const long position = file->getPos();
    for (const boost::intrusive_ptr<IImageLoader>& loader : m_loaders)
    {
        const bool loadable = loader->isALoadableFileFormat(file);
        (void)file->seek(position);
        if (loadable)
        {
            return loader.get();
        }
    }
    const char* fileName = file->getFileName();
    if (fileName == nullptr)
    {
        return nullptr;
    }
    for (const boost::intrusive_ptr<IImageLoader>& loader : m_loaders)
    {
        if (loader->isALoadableFileExtension(fileName))
        {
            return loader.get();
        }
    }
    return nullptr;
}

IImageWriter* CTextureManager::getImageWriter(const char* fileName) const
{
    if (fileName == nullptr)
    {
        return nullptr;
    }
    for (const boost::intrusive_ptr<IImageWriter>& writer : m_writers)
    {
        if (writer->isAWriteableFileExtension(fileName))
        {
            return writer.get();
        }
    }
    return nullptr;
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(io::IReadFile* file)
{
    IImageLoader* loader = getImageLoader(file);
    return loader != nullptr ? loader->loadImage(file) : nullptr;
}

boost::intrusive_ptr<CImage> CTextureManager::createImageFromFile(const char* path)
{
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem && path != nullptr ? m_fileSystem->createAndOpenFile(path) : nullptr;
    if (file == nullptr)
    {
        os::Printer::log("Could not open file of image", path != nullptr ? path : "", ELL_WARNING);
        return nullptr;
    }
    return createImageFromFile(file.get());
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(E_PIXEL_FORMAT format,
                                                          const core::dimension2d<core::s32>& size)
{
    return new (memory::EMH_DEFAULT) CImage(format, size);
}

}  // namespace ferrix::video
