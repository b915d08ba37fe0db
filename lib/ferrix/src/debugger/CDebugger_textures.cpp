// The debugger's stand-in textures: one 1 × 1 texture per texture type that the drivers bind
// in place of every texture when the render options ask for it, to measure texture fetches;
// and mip-level textures, whose levels each show a template of their own, put in place of a
// texture to see which level is sampled where.
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ferrix::debugger
{
namespace
{

/// Repeats source over the width × height of level of target, from the top left.
void tile(video::CImage& source, video::CImage& target, core::u32 level, core::s32 width,
          core::s32 height)
{
    const core::dimension2d<core::s32>& step = source.getDimension();
    if (step.width <= 0 || step.height <= 0)
    {
        return;
    }
    const core::rect<core::s32> whole(0, 0, step.width, step.height);
    for (core::s32 y = 0; y < height; y += step.height)
    {
        for (core::s32 x = 0; x < width; x += step.width)
        {
            source.copyTo(&target, core::position2d<core::s32>(x, y), whole, nullptr, level);
        }
    }
}

}  // namespace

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

boost::intrusive_ptr<video::ITexture> CDebugger::createMipmapTexture(core::u32 type,
                                                                     core::s32 width,
                                                                     core::s32 height,
                                                                     video::IVideoDriver& driver)
{
    video::CTextureManager* manager = driver.getTextureManager();
    if (type != video::ETT_2D || width <= 0 || height <= 0 || manager == nullptr)
    {
        return nullptr;
    }
    io::IFileSystem* files = m_device != nullptr ? m_device->getFileSystem() : nullptr;
    const auto load = [&](core::u32 number) -> boost::intrusive_ptr<video::CImage>
    {
        char name[64];
        std::snprintf(name, sizeof(name), "/lod_%u_32x32.tga", number);
        const boost::intrusive_ptr<io::IReadFile> file =
            files != nullptr ? files->createAndOpenFile((m_lodTemplateFolder + name).c_str())
                             : nullptr;
        return file ? manager->createImageFromFile(file.get()) : nullptr;
    };
    const boost::intrusive_ptr<video::CImage> first = load(0);
    if (!first)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<video::CImage> image(new (memory::EMH_DEFAULT) video::CImage(
        video::EPF_R8G8B8A8, core::dimension2d<core::s32>(width, height), true));
    tile(*first, *image, 0, width, height);
    core::u32 number = 1;
    core::s32 w = width;
    core::s32 h = height;
    for (core::u32 level = 1; w > 1 || h > 1; ++level)
    {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        if (const boost::intrusive_ptr<video::CImage> next = load(number))
        {
            tile(*next, *image, level, w, h);
            ++number;
        }
    }
    char name[48];
    std::snprintf(name, sizeof(name), "lod_tex_%dx%d", width, height);
    boost::intrusive_ptr<video::ITexture> texture = manager->addTexture(name, image, false);
    m_mipmapTextures[video::ETT_2D][{width, height}] = texture;
    return texture;
}

}  // namespace ferrix::debugger
