#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/SIDedCollection.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{
class IFileSystem;
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::video
{

class IVideoDriver;

namespace detail::texturemanager
{

/// What the texture cache keeps beside each texture.
struct STextureProperties
{
    /// The file the texture was loaded from; empty for textures made otherwise.
    core::stringc Path;
    /// The pixel format of the source file, image or description.
    E_PIXEL_FORMAT PixelFormat = EPF_UNKNOWN;
};

}  // namespace detail::texturemanager

/// The texture cache of one driver: textures by id and unique name with the file and pixel
/// format they came from, the image loaders and writers, the placeholder textures and the
/// behaviour flags. Made by the driver when none is given and deleted with it; main thread only.
class CTextureManager
{
public:
    /// Behaviour flags (getFlags); 0x42 at construction.
    enum E_FLAGS : core::u32
    {
        /// Textures keep their CPU copy after upload.
        EF_KEEP_IMAGE_DATA = 0x01,
        /// Textures made from images and files are uploaded as soon as they are filled.
        EF_BIND_ON_CREATION = 0x02,
        /// Textures loaded by path are named by the file system's absolute path.
        EF_USE_ABSOLUTE_PATH = 0x04,
        /// Textures loaded by path are named by the name of the file opened for the path.
        EF_USE_OPENED_FILE_NAME = 0x08,
        /// New textures get the layout hint Linear Uniform Pitch.
        EF_UNIFORM_PITCH_HINT = 0x10,
        /// New textures get the layout hint Swizzled (wins over EF_UNIFORM_PITCH_HINT).
        EF_SWIZZLED_HINT = 0x20,
        /// Mipmap levels stored in files and images are used; otherwise they are generated.
        EF_USE_FILE_MIPMAPS = 0x40
    };

    /// Kinds of placeholder texture.
    enum E_PLACE_HOLDER
    {
        EPH_TEXTURE_NOT_FOUND = 0,
        EPH_TEXTURE_BIND_FAILED = 1,
        EPH_COUNT = 2
    };

    using Collection = core::detail::SIDedCollection<boost::intrusive_ptr<ITexture>, core::u16,
                                                     detail::texturemanager::STextureProperties>;

    /// The id of no texture.
    static constexpr core::u16 INVALID_ID = Collection::INVALID_ID;
    /// Longest name made unique by appending letters.
    static constexpr core::u32 MAX_UNIQUE_NAME_LENGTH = 1015;
    /// Name stems of the placeholders per kind: "ferrix::texture-not-found",
    /// "ferrix::texture-bind-failed".
    static const char* const PlaceHolderBasename[EPH_COUNT];
    /// The single pixel of each placeholder kind, bytes R, G, B, A.
    static const core::u8 PlaceHolderColor[EPH_COUNT][4];

    /// For driver (not held): takes the file system of the driver's device (held; none without
    /// a device) and registers the image loaders and writers.
    explicit CTextureManager(IVideoDriver* driver);
    /// Clears the placeholders, removes the textures nobody else holds, drops the rest.
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    /// The driver the manager was made for.
    IVideoDriver* getDriver() const { return m_driver; }
    /// The file system paths are opened through; null without a device.
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    /// E_FLAGS bits.
    core::u32 getFlags() const { return m_flags; }
    /// Sets (on) or clears the E_FLAGS bits of flags.
    void setFlags(core::u32 flags, bool on)
    {
        m_flags = on ? (m_flags | flags) : (m_flags & ~flags);
    }

    // ---- Getting textures ----
    /// The texture called name (null: named after path by the naming flags), loaded from path
    /// through the file system when there is none yet. Null, logged, when the file cannot be
    /// opened or loaded.
    boost::intrusive_ptr<ITexture> getTexture(const char* path, const char* name = nullptr);
    /// The texture called name (null: the file's name), loaded from file (not held) when there
    /// is none yet. Null for a null file or when it cannot be loaded (logged).
    boost::intrusive_ptr<ITexture> getTexture(io::IReadFile* file, const char* name, bool flag);

    // ---- Adding textures ----
    /// A new texture without data made by the driver from desc. When name is taken, the
    /// existing texture with returnExisting, else a new one under a unique name ("nameA",
    /// "nameB", ...). Null, logged, for a null name or when the driver refuses desc.
    boost::intrusive_ptr<ITexture> addTexture(const char* name, const STextureDesc& desc,
                                              bool returnExisting);
    /// As above for a 2D texture of size and format, layout Linear, mipmaps when the driver's
    /// option 0x10 is on.
    boost::intrusive_ptr<ITexture> addTexture(const core::dimension2d<core::s32>& size,
                                              const char* name, E_PIXEL_FORMAT format,
                                              bool returnExisting);
    /// A texture made from image (see createTextureFromImage); layout 1 (Linear Uniform Pitch)
    /// is taken for images without mipmaps, others but 0 are ignored with a warning. Null for a
    /// null image or on failure.
    boost::intrusive_ptr<ITexture> addTexture(const char* name,
                                              const boost::intrusive_ptr<CImage>& image,
                                              bool returnExisting, core::u32 layout = 0);
    /// Forgets texture unless someone else holds it; clears the placeholder slots pointing at
    /// it. False for null or a texture not removed.
    [[nodiscard]] bool removeTexture(ITexture* texture);
    /// As above; the caller's reference is dropped (nulled) first.
    [[nodiscard]] bool removeTexture(boost::intrusive_ptr<ITexture>& texture);

    // ---- Placeholders ----
    /// The 1 × 1 placeholder of kind and texture type, made on first request; not held by the
    /// caller (the cache holds it). Null when it cannot be made.
    ITexture* getPlaceHolder(E_PLACE_HOLDER kind, core::u32 type);
    /// Forgets texture in the slots of type of both kinds.
    void clearPlaceHolder(core::u32 type, const ITexture* texture);
    /// Forgets every placeholder held by nobody but the cache; the textures stay cached.
    void clearPlaceHolders();

    // ---- Images ----
    /// The loader taking file (not held): content signatures first, then the file name's
    /// extension, each in registration order. Null for a null file or when none fits.
    IImageLoader* getImageLoader(io::IReadFile* file) const;
    /// The image of file (not held); null when no loader fits or it fails.
    [[nodiscard]] boost::intrusive_ptr<CImage> createImageFromFile(io::IReadFile* file);
    /// The image of the file at path; null, logged, when it cannot be opened or loaded.
    [[nodiscard]] boost::intrusive_ptr<CImage> createImageFromFile(const char* path);
    /// A new image of format and size.
    [[nodiscard]] boost::intrusive_ptr<CImage> createImage(
        E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size);
    /// The registered loaders, in trial order.
    core::u32 getImageLoaderCount() const { return static_cast<core::u32>(m_loaders.size()); }
    /// The writer whose extension test takes fileName, in registration order (not held); null
    /// for a null name or when none takes it.
    IImageWriter* getImageWriter(const char* fileName) const;
    /// The registered writers.
    core::u32 getImageWriterCount() const { return static_cast<core::u32>(m_writers.size()); }

    // ---- Colour keys ----
    /// Makes every pixel of level 0 equal to color (alpha ignored) transparent black and every
    /// other one opaque. Only A1R5G5B5 and A8R8G8B8 textures; others are refused (logged).
    void makeColorKeyTexture(ITexture* texture, SColor color) const;
    /// As above with the key taken from the pixel at position.
    void makeColorKeyTexture(ITexture* texture, const core::position2d<core::s32>& position) const;

    // ---- Cache ----
    /// The id of name, INVALID_ID when absent.
    core::u16 getId(const char* name) const { return m_textures.getId(name); }
    /// The texture of id, or null.
    const boost::intrusive_ptr<ITexture>& get(core::u16 id) const { return m_textures.get(id); }
    /// The cache id of texture, INVALID_ID when it is not the cached texture of its name.
    core::u16 getId(const ITexture* texture) const;
    /// The path and source format of id, or null.
    const detail::texturemanager::STextureProperties* getProperties(core::u16 id) const
    {
        const Collection::SEntry& entry = m_textures.getEntry(id);
        return entry.Name != nullptr ? &entry.Name->second.Props : nullptr;
    }
    /// Forgets the texture of id; unless force only when nobody else holds it.
    [[nodiscard]] bool remove(core::u16 id, bool force);
    /// remove on every texture in name order; returns how many went.
    core::u32 removeAll(bool force);
    /// Cached textures.
    core::u32 getTextureCount() const { return m_textures.size(); }
    /// The textures made from a description with Listed set, without duplicates; not held.
    const std::vector<ITexture*, core::SAllocator<ITexture*>>& getListedTextures() const
    {
        return m_listedTextures;
    }
    /// The layout hint new textures get from the flags: Swizzled with EF_SWIZZLED_HINT, else
    /// Linear Uniform Pitch with EF_UNIFORM_PITCH_HINT, else Linear.
    core::u8 getLayoutHint() const;
    /// Asks every cached texture with driver storage to free it.
    void clearDriverSpecificResources();

private:
    struct SResolvedName
    {
        boost::intrusive_ptr<ITexture> Existing;
        const char* Name;
    };

    SResolvedName resolveName(const char* name, bool returnExisting, char* uniqueBuffer) const;
    core::u16 insert(const boost::intrusive_ptr<ITexture>& texture, E_PIXEL_FORMAT format);
    core::stringc nameForPath(const char* path) const;
    boost::intrusive_ptr<ITexture> createTextureFromImage(const char* name,
                                                          const boost::intrusive_ptr<CImage>& image,
                                                          core::u32 layout);
    boost::intrusive_ptr<ITexture> loadTextureFromFile(io::IReadFile* file, const char* name,
                                                       E_PIXEL_FORMAT& sourceFormat);
    boost::intrusive_ptr<ITexture> getTextureInternal(io::IReadFile* file, const char* name);
    /// texture, or null (logged with name) when the driver refused its first upload.
    static boost::intrusive_ptr<ITexture> refuseFailedUpload(boost::intrusive_ptr<ITexture> texture,
                                                             const char* name);

    Collection m_textures;
    IVideoDriver* m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    std::vector<boost::intrusive_ptr<IImageLoader>,
                core::SAllocator<boost::intrusive_ptr<IImageLoader>>>
        m_loaders;
    std::vector<boost::intrusive_ptr<IImageWriter>,
                core::SAllocator<boost::intrusive_ptr<IImageWriter>>>
        m_writers;
    ITexture* m_placeHolders[EPH_COUNT][ETT_COUNT] = {};
    std::vector<ITexture*, core::SAllocator<ITexture*>> m_listedTextures;
    core::u32 m_flags = EF_BIND_ON_CREATION | EF_USE_FILE_MIPMAPS;
};

/// Sets or clears one E_FLAGS bit of a manager for a scope; a null manager does nothing.
class SScopedTextureManagerFlag
{
public:
    SScopedTextureManagerFlag(CTextureManager* manager, core::u32 flag, bool value)
        : m_manager(manager),
          m_flag(flag),
          m_previous(manager != nullptr && (manager->getFlags() & flag) != 0)
    {
        if (m_manager != nullptr)
        {
            m_manager->setFlags(flag, value);
        }
    }
    ~SScopedTextureManagerFlag() { reset(); }
    SScopedTextureManagerFlag(const SScopedTextureManagerFlag&) = delete;
    SScopedTextureManagerFlag& operator=(const SScopedTextureManagerFlag&) = delete;

    /// Puts the flag back as it was.
    void reset()
    {
        if (m_manager != nullptr)
        {
            m_manager->setFlags(m_flag, m_previous);
        }
    }

private:
    CTextureManager* m_manager;
    core::u32 m_flag;
    bool m_previous;
};

}  // namespace ferrix::video
