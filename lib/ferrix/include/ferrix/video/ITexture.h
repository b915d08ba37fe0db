#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IMultipleRenderTarget.h"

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

/// What a texture is created as.
struct STextureDesc
{
    /// An E_TEXTURE_TYPE.
    core::u8 Type = ETT_2D;
    /// An E_PIXEL_FORMAT.
    core::u8 PixelFormat = EPF_R8G8B8A8;
    /// 0 linear.
    core::u8 Layout = 0;
    core::s32 Width = 0;
    core::s32 Height = 0;
    core::u32 Depth = 1;
    bool HasMipmaps = false;
    bool IsRenderTarget = false;
};

/// A texture of a video driver, held through boost::intrusive_ptr (count 0 at creation).
/// Each driver supplies its class through createTextureImpl; the identity, description,
/// upload state and the client copy of the pixels (every face and level in one block) are used
/// outside the texture subsystem so far.
class ITexture : public IReferenceCounted
{
public:
    /// The two upload-pending flags of the state word, above its two texture-type bits.
    static constexpr core::u16 ESF_UPLOAD_PENDING = 0x3 << 2;
    /// State flags: the client data is owned (released with the texture); it holds level 0 only.
    static constexpr core::u16 ESF_OWNS_DATA = 0x10;
    static constexpr core::u16 ESF_LEVEL0_ONLY = 0x20;
    /// Change flag: the client data changed since the last upload.
    static constexpr core::u16 ECF_DATA = 0x1;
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
    /// A texture of driver (not held) made from desc; both upload-pending bits set.
    ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc);
    /// Releases owned client data.
    ~ITexture() override;
    ITexture(const ITexture&) = delete;
    ITexture& operator=(const ITexture&) = delete;

    /// Runs the driver-specific bind; when it reports true the driver may force a commit of this
    /// texture (IVideoDriver::forceCommitTexture). False when the bind failed.
    bool bind(bool discard = false);

    const core::stringc& getName() const { return m_name; }
    const STextureDesc& getDescription() const { return m_desc; }
    /// The E_TEXTURE_TYPE.
    core::u32 getType() const { return m_desc.Type; }
    IVideoDriver* getDriver() const { return m_driver; }
    /// State word: the texture type in bits 0 and 1, then the ESF_ flags.
    core::u16 getState() const { return m_state; }

    // ---- Client data ----
    /// Replaces the client data (null: the pixels live only in the driver) and marks every face
    /// and level changed. With takeOwnership the texture releases data (from the engine's
    /// array new) when it is replaced or the texture dies; level0Only says data holds level 0
    /// of each face only.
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

    /// Maps level of face of the pixels for the CPU (access bit 0: writable); null when the
    /// texture cannot be mapped (the base never can).
    virtual void* mapImpl(core::u8 /*access*/, E_TEXTURE_CUBE_MAP_FACE /*face*/, core::u8 /*level*/)
    {
        return nullptr;
    }

protected:
    /// The driver's bind; true asks for a forced commit.
    virtual bool bindImpl(bool) { return false; }
    void setState(core::u16 state) { m_state = state; }
    void markLevelChanged(core::u32 face, core::u32 level);
    void setChanges(core::u16 flags) { m_changes = static_cast<core::u16>(m_changes | flags); }
    SMapping& mapping() { return m_mapping; }

private:
    void releaseData();

    core::stringc m_name;
    IVideoDriver* m_driver = nullptr;
    STextureDesc m_desc;
    core::u16 m_state = 0;
    core::u16 m_changes = 0;
    core::u8* m_data = nullptr;
    core::u32 m_levelCount = 1;
    core::u32 m_levelOffsets[MAX_LEVELS + 1] = {};
    std::bitset<MAX_FACES * MAX_LEVELS> m_changedLevels;
    SMapping m_mapping;
};

}  // namespace ferrix::video
