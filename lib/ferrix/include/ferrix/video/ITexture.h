#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IMultipleRenderTarget.h"

#include <boost/intrusive_ptr.hpp>

#include <bitset>

namespace ferrix::video
{

class IVideoDriver;

/// Kinds of textures; a driver supports type t when it has feature 0x40 << t.
enum E_TEXTURE_TYPE
{
    ETT_2D = 0,
    ETT_3D = 1,
    ETT_CUBE_MAP = 2,
    ETT_RECTANGLE = 3,
    ETT_COUNT = 4
};

/// The display names "2D", "3D", "Cube Map", "Rectangle", then a null entry.
const char* const* getStringsInternal(E_TEXTURE_TYPE*);

/// The display name of a texture type; "unknown" beyond the table.
const char* getTextureTypeName(core::u32 type);

/// How the texels of a texture are laid out in memory.
enum E_TEXTURE_LAYOUT
{
    ETL_LINEAR = 0,
    /// Every mipmap level uses the row pitch of level 0.
    ETL_LINEAR_UNIFORM_PITCH = 1,
    ETL_TILED_32 = 2,
    ETL_SWIZZLED = 3,
    ETL_COUNT = 4
};

/// The display names "Linear", "Linear Uniform Pitch", "Tiled 32", "Swizzled", then null.
const char* const* getStringsInternal(E_TEXTURE_LAYOUT*);

/// The display name of a layout; "unknown" beyond the table.
const char* getTextureLayoutName(core::u32 layout);

/// Minification and magnification filters; values 2 to 5 use mipmaps.
enum E_TEXTURE_FILTER_TYPE
{
    ETFT_NEAREST = 0,
    ETFT_LINEAR = 1,
    ETFT_NEAREST_MIPMAP_NEAREST = 2,
    ETFT_LINEAR_MIPMAP_NEAREST = 3,
    ETFT_NEAREST_MIPMAP_LINEAR = 4,
    ETFT_LINEAR_MIPMAP_LINEAR = 5,
    ETFT_COUNT = 6
};

/// The display names "Nearest" ... "Linear Mipmap Linear", then a null entry.
const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*);

/// Whether filter samples mipmap levels.
constexpr bool isMipmapFilter(core::u32 filter)
{
    return filter >= ETFT_NEAREST_MIPMAP_NEAREST && filter <= ETFT_LINEAR_MIPMAP_LINEAR;
}

/// Wrap mode of one texture coordinate (3 bits; 0 is the default). The drivers translate it.
enum E_TEXTURE_CLAMP
{
    ETC_REPEAT = 0,
    ETC_CLAMP = 1,
    ETC_CLAMP_TO_EDGE = 2,
    ETC_CLAMP_TO_BORDER = 3,
    ETC_MIRROR = 4,
    ETC_COUNT = 5
};

/// What a texture is created as.
struct STextureDesc
{
    /// An E_TEXTURE_TYPE.
    core::u8 Type = ETT_2D;
    /// An E_PIXEL_FORMAT.
    core::u8 PixelFormat = EPF_R8G8B8A8;
    /// An E_TEXTURE_LAYOUT.
    core::u8 Layout = ETL_LINEAR;
    core::s32 Width = 0;
    core::s32 Height = 0;
    core::u32 Depth = 1;
    bool HasMipmaps = false;
    bool IsRenderTarget = false;
    /// An E_TEXTURE_LAYOUT the texture manager sets from its flags; kept by the texture.
    core::u8 LayoutHint = ETL_LINEAR;
    /// The texture manager keeps the texture in its list of listed textures.
    bool Listed = false;
};

/// A texture of a video driver, held through boost::intrusive_ptr (count 0 at creation).
/// Each driver supplies its class through createTextureImpl. The texture keeps its
/// description, sampling parameters, the client copy of the pixels (every face and level in one
/// block) and what changed since the driver last saw it; the driver's class owns the driver
/// storage. Main thread only.
class ITexture : public IReferenceCounted
{
public:
    /// The two upload-pending flags of the state word, above its two texture-type bits.
    static constexpr core::u16 ESF_UPLOAD_PENDING = 0x3 << 2;
    /// State flags: the client data is owned (released with the texture); it holds level 0 only
    /// (the driver generates the other levels).
    static constexpr core::u16 ESF_OWNS_DATA = 0x10;
    static constexpr core::u16 ESF_LEVEL0_ONLY = 0x20;
    /// State flags: the driver has made its storage (GL object); making or filling it failed
    /// (materials then draw the bind-failed placeholder).
    static constexpr core::u16 ESF_HAS_GL_OBJECT = 0x40;
    static constexpr core::u16 ESF_BIND_FAILED = 0x80;

    /// Change flags: the client data changed since the last upload.
    static constexpr core::u16 ECF_DATA = 0x1;
    /// A driver-side flag: GL generated levels the client copy does not hold.
    static constexpr core::u16 ECF_GENERATED_LEVELS = 0x2;
    /// Change flags of the sampling parameters.
    static constexpr core::u16 ECF_MIN_FILTER = 0x4;
    static constexpr core::u16 ECF_MAG_FILTER = 0x8;
    static constexpr core::u16 ECF_WRAP_S = 0x10;
    static constexpr core::u16 ECF_WRAP_T = 0x20;
    static constexpr core::u16 ECF_WRAP_R = 0x40;
    static constexpr core::u16 ECF_ANISOTROPY = 0x80;
    static constexpr core::u16 ECF_LOD_BIAS = 0x100;
    static constexpr core::u16 ECF_MIN_LOD = 0x200;
    static constexpr core::u16 ECF_MAX_LEVEL = 0x400;
    /// Every parameter bit (2 to 12, including two spare ones).
    static constexpr core::u16 ECF_PARAMETERS = 0x1FFC;
    /// A new texture: everything but ECF_GENERATED_LEVELS.
    static constexpr core::u16 ECF_INITIAL = ECF_PARAMETERS | ECF_DATA;
    /// Mipmap levels a texture can have (sizes up to 32768).
    static constexpr core::u32 MAX_LEVELS = 16;
    /// Faces of a cube map; other textures have one.
    static constexpr core::u32 MAX_FACES = 6;

    /// The current mapping of the client data.
    struct SMapping
    {
        core::u8 Face = 0;
        core::u8 Level = 0;
        /// 0 while not mapped.
        core::u8 Count = 0;
        /// Bit 0 of the access the mapping was made with (1 writable).
        core::u8 Access = 0;
        /// The mapping begins at the start of the client data (face 0, level 0).
        bool StartsAtData = false;
    };

    explicit ITexture(core::s32 initialReferenceCount = 0)
        : IReferenceCounted(initialReferenceCount)
    {
    }
    /// A texture of driver (not held) made from desc; both upload-pending bits set, every
    /// change flag but ECF_GENERATED_LEVELS and every face and level marked changed.
    ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc);
    /// Releases owned client data.
    ~ITexture() override;

    /// Bytes of all pixel data of a texture made from desc (every face with its chain), in 64
    /// bits: a description beyond 32 bits cannot be made into a texture.
    static core::u64 computeDataSize(const STextureDesc& desc);
    ITexture(const ITexture&) = delete;
    ITexture& operator=(const ITexture&) = delete;

    /// Runs the driver-specific bind when the driver has no storage for the texture yet or its
    /// data changed (else true at once); when that reports true the driver may force a commit
    /// of this texture (IVideoDriver::forceCommitTexture). False when the bind failed. With
    /// discard the client copy is released after a successful upload.
    [[nodiscard]] bool bind(bool discard = false);

    const core::stringc& getName() const { return m_name; }
    /// The id of the texture in its texture manager's cache; 0xFFFF when not cached.
    core::u16 getId() const { return m_id; }
    void setId(core::u16 id) { m_id = id; }
    /// The E_TEXTURE_LAYOUT hint of the description.
    core::u32 getLayoutHint() const { return m_desc.LayoutHint; }
    /// The pixel format the texture was asked for (drivers may store another).
    virtual core::u32 getRequestedPixelFormat() const { return m_desc.PixelFormat; }
    const STextureDesc& getDescription() const { return m_desc; }
    /// The E_TEXTURE_TYPE.
    core::u32 getType() const { return m_desc.Type; }
    IVideoDriver* getDriver() const { return m_driver; }
    /// State word: the texture type in bits 0 and 1, then the ESF_ flags.
    core::u16 getState() const { return m_state; }
    /// The E_PIXEL_FORMAT the texture was made in.
    core::u32 getPixelFormat() const { return m_desc.PixelFormat; }
    core::s32 getWidth() const { return m_desc.Width; }
    core::s32 getHeight() const { return m_desc.Height; }

    // ---- Sampling parameters ----
    /// E_TEXTURE_FILTER_TYPE values.
    core::u8 getMinFilter() const { return m_minFilter; }
    core::u8 getMagFilter() const { return m_magFilter; }
    /// E_TEXTURE_CLAMP values.
    core::u8 getWrapS() const { return m_wrap[0]; }
    core::u8 getWrapT() const { return m_wrap[1]; }
    core::u8 getWrapR() const { return m_wrap[2]; }
    /// 1 unless copied from another texture.
    core::f32 getMaxAnisotropy() const { return m_maxAnisotropy; }
    core::f32 getLODBias() const { return m_lodBias; }
    core::f32 getMinLOD() const { return m_minLOD; }
    /// The highest mipmap level the drivers sample; level count − 1 initially.
    core::f32 getMaxLOD() const { return m_maxLOD; }
    /// Sets the minification filter (marking ECF_MIN_FILTER); a mipmap filter on a texture of
    /// one level is refused and nothing changes.
    void setMinFilter(E_TEXTURE_FILTER_TYPE filter);
    void setMagFilter(E_TEXTURE_FILTER_TYPE filter);
    void setWrapS(E_TEXTURE_CLAMP mode);
    void setWrapT(E_TEXTURE_CLAMP mode);
    void setWrapR(E_TEXTURE_CLAMP mode);
    /// Sets the wrap mode of all three coordinates.
    void setWrap(E_TEXTURE_CLAMP mode);
    /// Takes over other's anisotropy (at least 1), LOD bias and range, filters and wrap modes S
    /// and T; each value that differs marks its change flag. A mipmap minification filter is
    /// not taken by a texture of one level.
    void copyParametersFrom(const ITexture& other);

    /// The texture materials bind in place of this one, or null.
    const boost::intrusive_ptr<ITexture>& getSubstitute() const { return m_substitute; }
    /// Makes substitute (held; null for none) be bound in place of this texture.
    void setSubstitute(const boost::intrusive_ptr<ITexture>& substitute)
    {
        m_substitute = substitute;
    }

    // ---- Client data ----
    /// Replaces the client data (null: the pixels live only in the driver). With takeOwnership
    /// the texture releases data (from the engine's array new) when it is replaced or the
    /// texture dies; level0Only (kept only for two or more levels) says data holds level 0 of
    /// each face and the driver generates the rest. New data marks every stored face and level
    /// changed; the same pointer again only updates the flags; null data clears ECF_DATA when
    /// the driver already has the pixels.
    void setData(void* data, bool takeOwnership, bool level0Only);
    /// The client data, or null.
    core::u8* getData() const { return m_data; }
    /// Mipmap levels: the full chain down to 1 × 1 with mipmaps, else 1.
    core::u32 getLevelCount() const { return m_levelCount; }
    /// Bytes of level within one face's chain; 0 for levels beyond the count.
    core::u32 getLevelSize(core::u32 level) const;
    /// Offset of level within one face's chain; the chain size for the level count.
    core::u32 getLevelOffset(core::u32 level) const
    {
        return level <= m_levelCount ? m_levelOffsets[level] : 0;
    }
    /// Byte offset of level of face within the client data as it is laid out now: faces one
    /// after the other, each but the last padded to 128 bytes; level-0-only data holds level 0
    /// of each face unpadded. Valid for faces and levels the texture holds.
    core::u32 getDataOffset(core::u32 face, core::u32 level) const;
    /// Bytes of the whole client data in its current layout (level 0 only or full chains).
    core::u32 getDataSize() const;
    /// Whether level of face changed since the changed set was last cleared.
    bool isLevelChanged(core::u32 face, core::u32 level) const;
    /// Empties the changed-level set (after an upload).
    void clearChangedLevels() { m_changedLevels.reset(); }
    /// ECF_ change flags.
    core::u16 getChanges() const { return m_changes; }
    /// Clears the ECF_ flags given.
    void clearChanges(core::u16 flags) { m_changes = static_cast<core::u16>(m_changes & ~flags); }
    /// The record of the last mapping of the client data.
    const SMapping& getMapping() const { return m_mapping; }

    /// Maps level of face for the CPU. Accesses 4 (write) and 5 (read and write) work on the
    /// client copy, allocated when there is none, whenever the driver has no storage yet or a
    /// copy exists; lower accesses go to the driver's mapImpl. A second map of the mapped face
    /// and level is counted and returns the same address. Null for another face or level while
    /// one is mapped, a face or level the texture lacks, or a failed allocation. Every CPU
    /// mapping marks the level and the data changed. Not held; valid until the last unmap.
    void* map(core::u32 access, E_TEXTURE_CUBE_MAP_FACE face, core::u8 level);
    /// Ends one map; the outermost one ends the mapping.
    void unmap();
    /// map of face 0, level 0 for reading and writing the client copy.
    void* lock(bool = false) { return map(5, static_cast<E_TEXTURE_CUBE_MAP_FACE>(0), 0); }
    void unlock() { unmap(); }
    /// Whether the current mapping is the client copy from its start (face 0, level 0), so that
    /// every face and level can be reached through it.
    bool isWholeDataMapped() const { return m_mapping.Count != 0 && m_mapping.StartsAtData; }
    /// Marks every stored face and level and the data changed, when there is client data.
    void markDataChanged();

    /// Maps level of face of the pixels for the CPU (access bit 0: writable); null when the
    /// texture cannot be mapped (the base never can).
    virtual void* mapImpl(core::u8 /*access*/, E_TEXTURE_CUBE_MAP_FACE /*face*/, core::u8 /*level*/)
    {
        return nullptr;
    }
    /// Frees the driver storage; the next bind makes it again from the client copy. The base
    /// has none.
    virtual void unbindImpl() {}
    /// Generates the mipmap levels in the driver from level 0; the base cannot.
    virtual void generateMipmapsImpl() {}

protected:
    /// The driver's bind (discard: release the client copy after a successful upload); true
    /// asks for a forced commit.
    [[nodiscard]] virtual bool bindImpl(bool) { return false; }
    void setState(core::u16 state) { m_state = state; }
    /// Sets (on) or clears the ESF_ flags given.
    void setStateFlags(core::u16 flags, bool on)
    {
        m_state = static_cast<core::u16>(on ? (m_state | flags) : (m_state & ~flags));
    }
    void markLevelChanged(core::u32 face, core::u32 level);
    void clearLevelChanged(core::u32 face, core::u32 level);
    /// Marks every stored face and level changed (level 0 only for level-0-only data).
    void markAllLevelsChanged();
    void setChanges(core::u16 flags) { m_changes = static_cast<core::u16>(m_changes | flags); }
    SMapping& mapping() { return m_mapping; }

private:
    void releaseData();

    core::stringc m_name;
    IVideoDriver* m_driver = nullptr;
    core::u16 m_id = 0xFFFF;
    STextureDesc m_desc;
    core::u16 m_state = 0;
    core::u16 m_changes = ECF_INITIAL;
    core::u8 m_minFilter = ETFT_LINEAR;
    core::u8 m_magFilter = ETFT_LINEAR;
    core::u8 m_wrap[3] = {ETC_REPEAT, ETC_REPEAT, ETC_REPEAT};
    core::f32 m_maxAnisotropy = 1.0f;
    core::f32 m_lodBias = 0.0f;
    core::f32 m_minLOD = 0.0f;
    core::f32 m_maxLOD = 0.0f;
    boost::intrusive_ptr<ITexture> m_substitute;
    core::u8* m_data = nullptr;
    core::u32 m_levelCount = 1;
    core::u32 m_levelOffsets[MAX_LEVELS + 1] = {};
    std::bitset<MAX_FACES * MAX_LEVELS> m_changedLevels;
    SMapping m_mapping;
};

}  // namespace ferrix::video
