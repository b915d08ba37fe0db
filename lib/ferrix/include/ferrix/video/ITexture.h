#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"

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
/// Each driver supplies its class through createTextureImpl; only the identity, description
/// and upload state are used outside the texture subsystem so far.
class ITexture : public IReferenceCounted
{
public:
    /// The two upload-pending flags of the state word, above its two texture-type bits.
    static constexpr core::u16 ESF_UPLOAD_PENDING = 0x3 << 2;

    explicit ITexture(core::s32 initialReferenceCount = 0)
        : IReferenceCounted(initialReferenceCount)
    {
    }
    /// A texture of driver (not held) made from desc; both upload-pending bits set.
    ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc);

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

protected:
    /// The driver's bind; true asks for a forced commit.
    virtual bool bindImpl(bool) { return false; }
    void setState(core::u16 state) { m_state = state; }

private:
    core::stringc m_name;
    IVideoDriver* m_driver = nullptr;
    STextureDesc m_desc;
    core::u16 m_state = 0;
};

}  // namespace ferrix::video
