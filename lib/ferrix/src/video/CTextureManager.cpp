// The texture cache: names, ids, placeholders and the bookkeeping around them. Loading from
// files and images lives in CTextureManager_loading.cpp.
#include "ferrix/video/CTextureManager.h"

#include "ferrix/IDevice.h"
#include "ferrix/core/createUniqueName.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/SExcessProcessBuffer.h"
#include "video/textureData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace ferrix::video
{

namespace
{

/// Sets the printer's level for a scope.
class SScopedLogLevel
{
public:
    explicit SScopedLogLevel(ELOG_LEVEL level) : m_previous(os::Printer::getLogLevel())
    {
        os::Printer::setLogLevel(level);
    }
    ~SScopedLogLevel() { os::Printer::setLogLevel(m_previous); }
    SScopedLogLevel(const SScopedLogLevel&) = delete;
    SScopedLogLevel& operator=(const SScopedLogLevel&) = delete;

private:
    ELOG_LEVEL m_previous;
};

}  // namespace

const char* const CTextureManager::PlaceHolderBasename[EPH_COUNT] = {"ferrix::texture-not-found",
                                                                     "ferrix::texture-bind-failed"};

const core::u8 CTextureManager::PlaceHolderColor[EPH_COUNT][4] = {{255, 0, 128, 255},
                                                                  {55, 215, 55, 255}};

// ---- Construction ----

CTextureManager::CTextureManager(IVideoDriver* driver) : m_driver(driver)
{
    IDevice* device = driver != nullptr ? driver->getDevice() : nullptr;
    if (device != nullptr)
    {
        m_fileSystem = device->getFileSystem();
    }
    m_loaders = {createImageLoaderBMP(), createImageLoaderJPG(), createImageLoaderTGA(),
                 createImageLoaderPNG(), createImageLoaderDDS(), createImageLoaderPVR()};
    m_writers = {createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG()};
}

CTextureManager::~CTextureManager()
{
    clearPlaceHolders();
    (void)removeAll(false);
    m_loaders.clear();
    m_writers.clear();
    m_fileSystem.reset();
}

// ---- Names ----

CTextureManager::SResolvedName CTextureManager::resolveName(const char* name, bool returnExisting,
                                                            char* uniqueBuffer) const
{
    if (name == nullptr)
    {
        return {nullptr, nullptr};
    }
    const core::u16 id = m_textures.getId(name);
    if (id == INVALID_ID)
    {
        return {nullptr, name};
    }
    if (returnExisting)
    {
        os::Printer::logf(ELL_INFORMATION, "adding texture %s: name exists already", name);
        return {m_textures.get(id), name};
    }
    const auto isTaken = [this](const char* candidate)
    { return m_textures.getId(candidate) != INVALID_ID; };
    if (core::detail::createUniqueName(name, uniqueBuffer, MAX_UNIQUE_NAME_LENGTH, isTaken))
    {
        return {nullptr, uniqueBuffer};
    }
    os::Printer::logf(ELL_ERROR, "adding texture %s: Could not generate a unique name", name);
    return {m_textures.get(id), name};
}

core::u16 CTextureManager::insert(const boost::intrusive_ptr<ITexture>& texture,
                                  E_PIXEL_FORMAT format)
{
    const core::u16 id = m_textures.insert(texture->getName().c_str(), texture);
    if (id == INVALID_ID)
    {
        os::Printer::logf(ELL_ERROR, "adding texture %s: the texture cache is full",
                          texture->getName().c_str());
        return id;
    }
    m_textures.getProperties(id)->PixelFormat = format;
    texture->setId(id);
    return id;
}

core::u8 CTextureManager::getLayoutHint() const
{
    if ((m_flags & EF_SWIZZLED_HINT) != 0)
    {
        return ETL_SWIZZLED;
    }
    return (m_flags & EF_UNIFORM_PITCH_HINT) != 0 ? ETL_LINEAR_UNIFORM_PITCH : ETL_LINEAR;
}

bool CTextureManager::remove(core::u16 id, bool force)
{
    ITexture* texture = m_textures.get(id).get();
    // A forced removal may leave the texture alive elsewhere: it is no longer cached then.
    const boost::intrusive_ptr<ITexture> survivor = force ? m_textures.get(id) : nullptr;
    if (!m_textures.remove(id, force))
    {
        return false;
    }
    m_listedTextures.erase(std::remove(m_listedTextures.begin(), m_listedTextures.end(), texture),
                           m_listedTextures.end());
    if (survivor)
    {
        survivor->setId(INVALID_ID);
    }
    return true;
}

core::u16 CTextureManager::getId(const ITexture* texture) const
{
    if (texture == nullptr)
    {
        return INVALID_ID;
    }
    const core::u16 id = m_textures.getId(texture->getName().c_str());
    return m_textures.get(id).get() == texture ? id : INVALID_ID;
}

// ---- Adding and removing ----

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(const char* name,
                                                           const STextureDesc& desc,
                                                           bool returnExisting)
{
    const detail::SExcessProcessBuffer unique(MAX_UNIQUE_NAME_LENGTH + 1);
    const SResolvedName resolved =
        resolveName(name, returnExisting, reinterpret_cast<char*>(unique.get()));
    if (resolved.Existing || resolved.Name == nullptr)
    {
        return resolved.Existing;
    }
    boost::intrusive_ptr<ITexture> texture = m_driver->createTexture(resolved.Name, desc);
    if (!texture)
    {
        return nullptr;
    }
    (void)insert(texture, static_cast<E_PIXEL_FORMAT>(desc.PixelFormat));
    if (desc.Listed && std::find(m_listedTextures.begin(), m_listedTextures.end(), texture.get()) ==
                           m_listedTextures.end())
    {
        m_listedTextures.push_back(texture.get());
    }
    return texture;
}

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(const core::dimension2d<core::s32>& size,
                                                           const char* name, E_PIXEL_FORMAT format,
                                                           bool returnExisting)
{
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = static_cast<core::u8>(format);
    desc.Layout = ETL_LINEAR;
    desc.Width = size.width;
    desc.Height = size.height;
    desc.Depth = 1;
    desc.HasMipmaps = (m_driver->getOptions() & EDO_TEXTURE_OPTION) != 0;
    desc.IsRenderTarget = false;
    desc.LayoutHint = getLayoutHint();
    return addTexture(name, desc, returnExisting);
}

boost::intrusive_ptr<ITexture> CTextureManager::addTexture(
    const char* name, const boost::intrusive_ptr<CImage>& image, bool returnExisting,
    core::u32 layout)
{
    if (!image)
    {
        return nullptr;
    }
    const detail::SExcessProcessBuffer unique(MAX_UNIQUE_NAME_LENGTH + 1);
    const SResolvedName resolved =
        resolveName(name, returnExisting, reinterpret_cast<char*>(unique.get()));
    if (resolved.Existing || resolved.Name == nullptr)
    {
        return resolved.Existing;
    }
    boost::intrusive_ptr<ITexture> texture = createTextureFromImage(resolved.Name, image, layout);
    if (texture)
    {
        (void)insert(texture, image->getColorFormat());
    }
    return texture;
}

bool CTextureManager::removeTexture(ITexture* texture)
{
    if (texture == nullptr)
    {
        return false;
    }
    // Read before the removal, which may destroy the texture.
    const core::u32 type = texture->getType();
    if (!remove(getId(texture), false))
    {
        return false;
    }
    clearPlaceHolder(type, texture);
    return true;
}

bool CTextureManager::removeTexture(boost::intrusive_ptr<ITexture>& texture)
{
    if (!texture)
    {
        return false;
    }
    // The caller's reference may be the last one of an uncached texture: take what the
    // removal needs before dropping it.
    const ITexture* raw = texture.get();
    const core::u16 id = getId(raw);
    const core::u32 type = raw->getType();
    texture.reset();
    if (!remove(id, false))
    {
        return false;
    }
    clearPlaceHolder(type, raw);
    return true;
}

// ---- Placeholders ----

ITexture* CTextureManager::getPlaceHolder(E_PLACE_HOLDER kind, core::u32 type)
{
    if (kind < 0 || kind >= EPH_COUNT || type >= ETT_COUNT)
    {
        return nullptr;
    }
    ITexture*& slot = m_placeHolders[kind][type];
    if (slot != nullptr)
    {
        return slot;
    }
    const SScopedLogLevel quiet(ELL_NONE);
    char name[64];
    std::snprintf(name, sizeof(name), "%s-%s", PlaceHolderBasename[kind], getTextureTypeName(type));
    for (char* c = name; *c != '\0'; ++c)
    {
        const auto letter = static_cast<unsigned char>(*c);
        *c = std::isblank(letter) ? '-' : static_cast<char>(std::tolower(letter));
    }
    // One linear R8G8B8A8 texel.
    STextureDesc desc;
    desc.Type = static_cast<core::u8>(type);
    desc.Width = 1;
    desc.Height = 1;
    const core::u16 before = m_textures.size();
    const boost::intrusive_ptr<ITexture> texture = addTexture(name, desc, true);
    if (!texture)
    {
        return nullptr;
    }
    if (m_textures.size() > before)
    {
        core::u8* data = detail::texturedata::allocateClientData(*texture, false);
        if (data != nullptr)
        {
            for (core::u32 face = 0; face < detail::texturedata::getFaceCount(*texture); ++face)
            {
                std::memcpy(data + texture->getDataOffset(face, 0), PlaceHolderColor[kind], 4);
            }
        }
        texture->setMinFilter(ETFT_NEAREST);
        texture->setMagFilter(ETFT_NEAREST);
    }
    slot = texture.get();
    return slot;
}

void CTextureManager::clearPlaceHolder(core::u32 type, const ITexture* texture)
{
    if (type >= ETT_COUNT)
    {
        return;
    }
    for (auto& slots : m_placeHolders)
    {
        if (slots[type] == texture)
        {
            slots[type] = nullptr;
        }
    }
}

void CTextureManager::clearPlaceHolders()
{
    for (auto& slots : m_placeHolders)
    {
        for (ITexture*& slot : slots)
        {
            if (slot != nullptr && slot->getReferenceCount() == 1)
            {
                slot = nullptr;
            }
        }
    }
}

// ---- Colour keys ----

void CTextureManager::makeColorKeyTexture(ITexture* texture, SColor color) const
{
    detail::texturedata::makeColorKey(texture, &color, nullptr);
}

void CTextureManager::makeColorKeyTexture(ITexture* texture,
                                          const core::position2d<core::s32>& position) const
{
    detail::texturedata::makeColorKey(texture, nullptr, &position);
}

// ---- Cache ----

core::u32 CTextureManager::removeAll(bool force)
{
    core::u32 removed = 0;
    for (const core::u16 id : m_textures.getIdsByName())
    {
        if (remove(id, force))
        {
            ++removed;
        }
    }
    return removed;
}

void CTextureManager::clearDriverSpecificResources()
{
    for (const core::u16 id : m_textures.getIdsByName())
    {
        const boost::intrusive_ptr<ITexture>& texture = m_textures.get(id);
        if (texture && (texture->getState() & ITexture::ESF_HAS_GL_OBJECT) != 0)
        {
            texture->unbindImpl();
        }
    }
}

}  // namespace ferrix::video
