// The textures as the client browses them: each with its sizes and a 128 × 128 thumbnail
// (replies 127 and 128), one mip level in tiles (reply 150), and the client's replacement of a
// texture by the debugger's 1 × 1 texture (request 21). Thumbnails and tiles are drawn into the
// frame buffer with the 2D driver and read back, so they are refused while a frame is held.
#include "PacketReader.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/driverRenderState.h"
#include "video/FrameBufferReadback.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 MAX_TEXTURE_ID = 0xFFFF;
constexpr core::s32 THUMBNAIL_PX = 128;
constexpr core::s32 TILE_PX = 256;
constexpr core::u8 GREY = 128;
constexpr core::u32 BYTES_PER_PIXEL = 4;
/// Faces of a cube map beyond the first.
constexpr core::u64 MORE_CUBE_FACES = 5;

enum E_OVERRIDE_KIND : core::u32
{
    EOK_NONE = 0,
    EOK_OTHER = 1,
    EOK_1X1 = 2
};

core::s32 clampToS32(core::u64 value)
{
    return static_cast<core::s32>(
        std::min<core::u64>(value, static_cast<core::u64>(std::numeric_limits<core::s32>::max())));
}

/// Video memory a texture is estimated to take: level 0 of each face, a third more for the
/// rest of a mipmap chain.
core::u64 videoBytes(const video::ITexture& texture)
{
    core::u64 bytes = texture.getLevelSize(0);
    if (texture.getType() == video::ETT_CUBE_MAP)
    {
        bytes *= 1 + MORE_CUBE_FACES;
    }
    return texture.getLevelCount() > 1 ? bytes * 4 / 3 : bytes;
}

struct SMipmapRequest
{
    core::u16 Id = 0;
    core::u16 Level = 0;
};

/// A texture id below MAX_TEXTURE_ID and a level that fits 16 bits.
bool readMipmapRequest(PacketReader& reader, SMipmapRequest& mipmap)
{
    core::u32 id = 0;
    core::u32 level = 0;
    if (!reader.read(id) || !reader.read(level) || id >= MAX_TEXTURE_ID ||
        level > std::numeric_limits<core::u16>::max())
    {
        return false;
    }
    mipmap.Id = static_cast<core::u16>(id);
    mipmap.Level = static_cast<core::u16>(level);
    return true;
}

}  // namespace

void CDebugger::handleTextureRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_GET_TEXTURES:
            sendTextures();
            break;
        case EDMT_GET_TEXTURE_MIPMAP:
            if (SMipmapRequest mipmap; readMipmapRequest(reader, mipmap))
            {
                sendTextureMipmap(mipmap.Id, mipmap.Level);
            }
            else
            {
                refuseRequest(type, "needs a texture id below 65535 and a level");
            }
            break;
        case EDMT_SET_TEXTURE_OVERRIDE:
            setTextureOverride(reader);
            break;
        default:
            break;
    }
}

void CDebugger::sendTextures()
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CTextureManager* manager =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    beginReply(EDMT_TEXTURES_BEGIN);
    sendReply();
    if (manager == nullptr)
    {
        return;
    }
    std::vector<std::pair<std::string, core::u16>> byName;
    for (core::u32 id = 0; id < MAX_TEXTURE_ID && byName.size() < manager->getTextureCount(); ++id)
    {
        const boost::intrusive_ptr<video::ITexture>& texture =
            manager->get(static_cast<core::u16>(id));
        if (texture)
        {
            byName.emplace_back(texture->getName().c_str(), static_cast<core::u16>(id));
        }
    }
    std::sort(byName.begin(), byName.end());
    for (const auto& [name, id] : byName)
    {
        sendTexture(id);
    }
}

void CDebugger::sendTexture(core::u16 id)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CTextureManager* manager =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    video::ITexture* texture = manager != nullptr ? manager->get(id).get() : nullptr;
    if (!m_resumeFlag || texture == nullptr)
    {
        return;
    }
    const boost::intrusive_ptr<video::ITexture>& substitute = texture->getSubstitute();
    const core::u32 kind =
        !substitute ? EOK_NONE
        : texture->getType() < video::ETT_COUNT && substitute == m_textures1x1[texture->getType()]
            ? EOK_1X1
            : EOK_OTHER;
    const video::detail::texturemanager::STextureProperties* properties =
        manager->getProperties(id);
    const char* source =
        properties != nullptr && !properties->Path.empty() ? properties->Path.c_str() : "?";
    core::dimension2d<core::u32> screen;
    if (!drawTextureRegion(*texture,
                           core::rect<core::s32>(0, 0, texture->getWidth(), texture->getHeight()),
                           THUMBNAIL_PX, THUMBNAIL_PX, screen))
    {
        screen = core::dimension2d<core::u32>(0, 0);
    }
    beginReply(EDMT_TEXTURE);
    m_writer.write(static_cast<core::u32>(
        reinterpret_cast<std::uintptr_t>(static_cast<const IReferenceCounted*>(texture))));
    m_writer.write(static_cast<core::u32>(texture->getReferenceCount()));
    m_writer.write(id);
    m_writer.write(texture->getName().c_str());
    m_writer.write(source);
    m_writer.write(texture->getWidth());
    m_writer.write(texture->getHeight());
    m_writer.write(clampToS32(texture->getData() != nullptr ? texture->getDataSize() : 0));
    m_writer.write(clampToS32(videoBytes(*texture)));
    m_writer.writeBool(texture->getLevelCount() > 1);
    m_writer.write(kind);
    m_writer.write(video::getPixelFormatName(texture->getRequestedPixelFormat()));
    m_writer.write(THUMBNAIL_PX);
    m_writer.write(THUMBNAIL_PX);
    m_writer.write(static_cast<core::s32>(BYTES_PER_PIXEL));
    writeCaptureRegion(screen, THUMBNAIL_PX, THUMBNAIL_PX);
    sendReply();
}

void CDebugger::sendTextureMipmap(core::u16 id, core::u16 level)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CTextureManager* manager =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    video::ITexture* texture = manager != nullptr ? manager->get(id).get() : nullptr;
    if (!m_resumeFlag || texture == nullptr)
    {
        return;
    }
    if (level >= texture->getLevelCount())
    {
        os::Printer::logf(ELL_ERROR,
                          "debugger: request %u refused: texture %u has %u levels, not %u",
                          EDMT_GET_TEXTURE_MIPMAP, id, texture->getLevelCount(), level + 1u);
        return;
    }
    const core::s32 width = std::max(texture->getWidth() >> level, 1);
    const core::s32 height = std::max(texture->getHeight() >> level, 1);
    const core::s32 scaleX = texture->getWidth() / width;
    const core::s32 scaleY = texture->getHeight() / height;
    for (core::s32 y = 0; y < height; y += TILE_PX)
    {
        for (core::s32 x = 0; x < width; x += TILE_PX)
        {
            const core::s32 tileWidth = std::min(TILE_PX, width - x);
            const core::s32 tileHeight = std::min(TILE_PX, height - y);
            core::dimension2d<core::u32> screen;
            if (!drawTextureRegion(
                    *texture,
                    core::rect<core::s32>(x * scaleX, y * scaleY, (x + tileWidth) * scaleX,
                                          (y + tileHeight) * scaleY),
                    tileWidth, tileHeight, screen))
            {
                screen = core::dimension2d<core::u32>(0, 0);
            }
            beginReply(EDMT_TEXTURE_MIPMAP);
            m_writer.write(id);
            m_writer.write(level);
            m_writer.write(width);
            m_writer.write(height);
            m_writer.write(x);
            m_writer.write(y);
            m_writer.write(tileWidth);
            m_writer.write(tileHeight);
            m_writer.write(static_cast<core::s32>(BYTES_PER_PIXEL));
            writeCaptureRegion(screen, static_cast<core::u32>(tileWidth),
                               static_cast<core::u32>(tileHeight));
            sendReply();
        }
    }
}

bool CDebugger::drawTextureRegion(video::ITexture& texture, const core::rect<core::s32>& source,
                                  core::s32 width, core::s32 height,
                                  core::dimension2d<core::u32>& screen)
{
    video::IVideoDriver* driver = m_device->getVideoDriver();
    video::detail::driver::SRenderState state;
    driver->getRenderState(state);
    const video::SColor clearColor = driver->getClearColor();
    const bool batching = (driver->getOptions() & video::EDO_DYNAMIC_BATCHING) != 0;
    driver->setOption(video::EDO_DYNAMIC_BATCHING, false);
    // The texture itself is drawn, in the plain render options, whatever replaces it on screen.
    const boost::intrusive_ptr<video::ITexture> substitute = texture.getSubstitute();
    texture.setSubstitute(nullptr);
    SRenderOptions* options = RenderOptions;
    RenderOptions = &DefaultRenderOptions;
    // A mipmapped texture is sampled from the level the scaled draw asks for.
    const core::u8 minFilter = texture.getMinFilter();
    const bool mipmapped = texture.getLevelCount() > 1;
    if (mipmapped && minFilter != video::ETFT_LINEAR_MIPMAP_NEAREST)
    {
        texture.setMinFilter(video::ETFT_LINEAR_MIPMAP_NEAREST);
    }
    if (driver->beginScene2D())
    {
        driver->setClearColor(video::SColor(GREY, GREY, GREY, GREY));
        driver->clearBuffers(video::ECB_COLOR);
        video::C2DDriver::draw2DImage(driver, boost::intrusive_ptr<video::ITexture>(&texture),
                                      core::rect<core::s32>(0, 0, width, height), source, nullptr,
                                      nullptr, true);
        (void)driver->endScene2D();
    }
    driver->flush();
    video::C2DDriver::freeTextures(driver);
    if (mipmapped && minFilter != video::ETFT_LINEAR_MIPMAP_NEAREST)
    {
        texture.setMinFilter(static_cast<video::E_TEXTURE_FILTER_TYPE>(minFilter));
    }
    RenderOptions = options;
    texture.setSubstitute(substitute);
    driver->setOption(video::EDO_DYNAMIC_BATCHING, batching);
    const bool read = video::readFrameBuffer(*driver, false, m_screenBuffer, screen);
    driver->setClearColor(clearColor);
    driver->setRenderState(state);
    return read;
}

void CDebugger::writeCaptureRegion(const core::dimension2d<core::u32>& screen, core::u32 width,
                                   core::u32 height)
{
    // What the read-back lacks (a screen smaller than the region, or none) is sent grey.
    const core::u64 rowBytes = static_cast<core::u64>(width) * BYTES_PER_PIXEL;
    const core::u64 screenRowBytes = static_cast<core::u64>(screen.width) * BYTES_PER_PIXEL;
    const core::u64 copied = std::min(rowBytes, screenRowBytes);
    const std::vector<core::u8> grey(static_cast<std::size_t>(rowBytes), GREY);
    for (core::u32 row = 0; row < height; ++row)
    {
        const core::u64 at = static_cast<core::u64>(row) * screenRowBytes;
        const bool present = row < screen.height && at + copied <= m_screenBuffer.size();
        if (present)
        {
            m_writer.write(m_screenBuffer.data() + at, static_cast<core::u32>(copied));
        }
        const core::u64 rest = present ? rowBytes - copied : rowBytes;
        m_writer.write(grey.data(), static_cast<core::u32>(rest));
    }
}

void CDebugger::setTextureOverride(PacketReader& reader)
{
    core::u32 id = 0;
    core::u32 mode = 0;
    if (!reader.read(id) || !reader.read(mode) || id >= MAX_TEXTURE_ID)
    {
        os::Printer::logf(ELL_ERROR,
                          "debugger: request %u refused: needs a texture id below %u and a mode",
                          EDMT_SET_TEXTURE_OVERRIDE, MAX_TEXTURE_ID);
        return;
    }
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CTextureManager* manager =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    video::ITexture* texture =
        manager != nullptr ? manager->get(static_cast<core::u16>(id)).get() : nullptr;
    if (texture == nullptr)
    {
        return;
    }
    if (mode == 0)
    {
        texture->setSubstitute(nullptr);
    }
    else if (mode == 1)
    {
        const core::u32 type = texture->getType();
        if (type == video::ETT_3D || type >= video::ETT_COUNT)
        {
            return;
        }
        boost::intrusive_ptr<video::ITexture> levels =
            m_mipmapTextures[type][{texture->getWidth(), texture->getHeight()}];
        if (!levels)
        {
            levels = createMipmapTexture(type, texture->getWidth(), texture->getHeight(), *driver);
        }
        texture->setSubstitute(levels);
    }
    else if (mode == 2)
    {
        texture->setSubstitute(getTexture1x1(texture->getType(), *driver));
    }
    else
    {
        os::Printer::logf(ELL_INFORMATION,
                          "debugger: texture override mode %u is not served by this build", mode);
    }
}

}  // namespace ferrix::debugger
