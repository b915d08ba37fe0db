#include "ferrix/video/textureNames.h"

#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::io
{

core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture,
                       video::IVideoDriver* driver)
{
    if (!texture || driver == nullptr || driver->getTextureManager() == nullptr)
    {
        return core::stringc();
    }
    const video::CTextureManager* manager = driver->getTextureManager();
    const auto* properties = manager->getProperties(manager->getId(texture.get()));
    core::stringc text =
        properties != nullptr && !properties->Path.empty() ? properties->Path : "<null>";
    text += ';';
    text += texture->getName();
    return text;
}

boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text,
                                                 video::IVideoDriver* driver)
{
    if (driver == nullptr || driver->getTextureManager() == nullptr || text.empty())
    {
        return nullptr;
    }
    const std::size_t separator = text.find(';');
    if (separator == core::stringc::npos)
    {
        return driver->getTextureManager()->getTexture(text.c_str(), text.c_str());
    }
    const core::stringc path = text.substr(0, separator);
    const core::stringc name = text.substr(separator + 1);
    return driver->getTextureManager()->getTexture(path.c_str(), name.c_str());
}

}  // namespace ferrix::io
