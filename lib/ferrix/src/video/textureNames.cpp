#include "ferrix/video/textureNames.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::io
{

// The driver does not expose a texture manager yet, so no texture can be named or found
// through it: texts are empty and every lookup fails as a missing texture file does.

core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture,
                       video::IVideoDriver* driver)
{
    (void)texture;
    (void)driver;
    return core::stringc();
}

boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text,
                                                 video::IVideoDriver* driver)
{
    if (driver == nullptr || text.empty())
    {
        return nullptr;
    }
    os::Printer::log("Could not find texture file", text.c_str(), ELL_ERROR);
    return nullptr;
}

}  // namespace ferrix::io
