// The debugger's stand-in textures: one 1 × 1 texture per texture type that the drivers bind
// in place of every texture when the render options ask for it, to measure texture fetches.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"

#include <cctype>
#include <cstdio>

namespace ferrix::debugger
{

boost::intrusive_ptr<video::ITexture> CDebugger::getTexture1x1(core::u32 type,
                                                               video::IVideoDriver& driver)
{
    if (type >= video::ETT_COUNT)
    {
        os::Printer::logf(ELL_ERROR, "no 1x1 debugger texture for texture type %u", type);
        return nullptr;
    }
    boost::intrusive_ptr<video::ITexture>& texture = m_textures1x1[type];
    if (texture && texture->getDriver() == &driver)
    {
        return texture;
    }
    char name[80];
    std::snprintf(name, sizeof(name), "debugger_tex1x1_%s", video::getTextureTypeName(type));
    for (char* c = name; *c != '\0'; ++c)
    {
        *c = *c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    video::STextureDesc desc;
    desc.Type = static_cast<core::u8>(type);
    desc.PixelFormat = video::EPF_R8G8B8A8;
    desc.Width = 1;
    desc.Height = 1;
    boost::intrusive_ptr<video::ITexture> made = driver.createTexture(name, desc);
    if (!made)
    {
        os::Printer::logf(ELL_ERROR, "%s: the debugger's 1x1 texture cannot be made", name);
        return nullptr;
    }
    const core::u32 faces = type == video::ETT_CUBE_MAP ? 6 : 1;
    for (core::u32 face = 0; face < faces; ++face)
    {
        auto* texel = static_cast<core::u8*>(
            made->map(4, static_cast<video::E_TEXTURE_CUBE_MAP_FACE>(face), 0));
        if (texel == nullptr)
        {
            os::Printer::logf(ELL_ERROR, "%s: face %u cannot be written", name, face);
            return nullptr;
        }
        texel[0] = 255;
        texel[1] = 255;
        texel[2] = 255;
        texel[3] = 64;
        made->unmap();
    }
    made->setMinFilter(video::ETFT_NEAREST);
    made->setMagFilter(video::ETFT_NEAREST);
    texture = made;
    return texture;
}

}  // namespace ferrix::debugger
