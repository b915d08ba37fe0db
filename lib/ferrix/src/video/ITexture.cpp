#include "ferrix/video/ITexture.h"

#include "ferrix/video/IVideoDriver.h"

namespace ferrix::video
{

namespace
{

constexpr const char* TEXTURE_TYPE_NAMES[ETT_COUNT + 1] = {"2D", "3D", "Cube Map", "Rectangle",
                                                           nullptr};

}  // namespace

const char* const* getStringsInternal(E_TEXTURE_TYPE*)
{
    return TEXTURE_TYPE_NAMES;
}

const char* getTextureTypeName(core::u32 type)
{
    return type < ETT_COUNT ? TEXTURE_TYPE_NAMES[type] : "unknown";
}

ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
    : IReferenceCounted(0),
      m_name(name != nullptr ? name : ""),
      m_driver(driver),
      m_desc(desc),
      m_state(static_cast<core::u16>((desc.Type & 0x3) | ESF_UPLOAD_PENDING))
{
}

bool ITexture::bind(bool discard)
{
    if (!bindImpl(discard))
    {
        return false;
    }
    if (m_driver != nullptr && (m_driver->getFeatures() & EDF_FORCE_COMMIT_DATA) != 0 &&
        (m_driver->getStateFlags() &
         (IVideoDriver::ESF_IN_DRAW | IVideoDriver::ESF_PUSHING_RENDER_TARGET)) == 0)
    {
        const boost::intrusive_ptr<ITexture> self(this);
        m_driver->forceCommitTexture(self);
    }
    return true;
}

}  // namespace ferrix::video
