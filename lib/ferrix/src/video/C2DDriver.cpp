#include "ferrix/video/C2DDriver.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdlib>

namespace ferrix::video
{

namespace
{

core::u16 textureParameterOf(const boost::intrusive_ptr<CMaterial>& material)
{
    return material && material->getRenderer()
               ? material->getRenderer()->getParameterID(ESPT_TEXTURE)
               : 0xFFFF;
}

}  // namespace

void C2DDriver::init()
{
    CMaterialRendererManager* manager = m_driver->getMaterialRendererManager();
    m_untextured = manager->createMaterialInstance(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
    m_alphaTextured =
        manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH);
    m_alphaTexturedTextureId = textureParameterOf(m_alphaTextured);
    m_textured = manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
    m_texturedTextureId = textureParameterOf(m_textured);
    m_initialized = true;
}

boost::intrusive_ptr<CMaterial> C2DDriver::set2DTexture(
    const boost::intrusive_ptr<ITexture>& texture, bool useAlphaChannel)
{
    if (!m_initialized)
    {
        init();
    }
    boost::intrusive_ptr<CMaterial> material;
    if (!texture)
    {
        material = m_untextured;
    }
    else if (useAlphaChannel)
    {
        material = m_alphaTextured;
        if (material)
        {
            (void)material->setParameter(m_alphaTexturedTextureId, 0, texture);
        }
    }
    else
    {
        material = m_textured;
        if (material)
        {
            (void)material->setParameter(m_texturedTextureId, 0, texture);
        }
    }
    m_driver->setMaterial(material, material ? material->getTechnique() : 255, nullptr);
    return material;
}

void C2DDriver::drawQuad(const boost::intrusive_ptr<ITexture>& texture, bool useAlphaChannel,
                         const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                         const SColor* colors, const core::rect<core::s32>* clip)
{
    (void)set2DTexture(texture, useAlphaChannel);
    m_driver->draw2DRectangle(dest, source, colors, clip);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position)
{
    if (!texture)
    {
        return;
    }
    const STextureDesc& desc = texture->getDescription();
    draw2DImage(texture, position, core::rect<core::s32>(0, 0, desc.Width, desc.Height), nullptr,
                SColor(0xFFFFFFFFu), false);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position,
                            const core::rect<core::s32>& source, const core::rect<core::s32>* clip,
                            SColor color, bool useAlphaChannel)
{
    const core::s32 width = std::abs(source.getWidth());
    const core::s32 height = std::abs(source.getHeight());
    const core::rect<core::s32> dest(position.x, position.y, position.x + width,
                                     position.y + height);
    const SColor colors[4] = {color, color, color, color};
    drawQuad(texture, useAlphaChannel, dest, source, colors, clip);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                            const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                            const core::rect<core::s32>* clip, const SColor* colors,
                            bool useAlphaChannel)
{
    const SColor white[4] = {SColor(0xFFFFFFFFu), SColor(0xFFFFFFFFu), SColor(0xFFFFFFFFu),
                             SColor(0xFFFFFFFFu)};
    drawQuad(texture, useAlphaChannel, dest, source, colors != nullptr ? colors : white, clip);
}

void C2DDriver::draw2DRectangle(SColor color, const core::rect<core::s32>& area,
                                const core::rect<core::s32>* clip)
{
    const SColor colors[4] = {color, color, color, color};
    drawQuad(nullptr, false, area, core::rect<core::s32>(0, 0, 0, 0), colors, clip);
}

void C2DDriver::draw2DRectangle(const core::rect<core::s32>& area, SColor upperLeft,
                                SColor lowerLeft, SColor upperRight, SColor lowerRight,
                                const core::rect<core::s32>* clip)
{
    // The driver takes its corners counter-clockwise from the upper left.
    const SColor colors[4] = {upperLeft, lowerLeft, lowerRight, upperRight};
    drawQuad(nullptr, false, area, core::rect<core::s32>(0, 0, 0, 0), colors, clip);
}

void C2DDriver::freeTextures()
{
    m_driver->flush();
    if (m_alphaTextured)
    {
        (void)m_alphaTextured->setParameter(m_alphaTexturedTextureId, 0, nullptr);
    }
    if (m_textured)
    {
        (void)m_textured->setParameter(m_texturedTextureId, 0, nullptr);
    }
}

// ---- Static forms ----

C2DDriver* C2DDriver::instanceOf(IVideoDriver* driver)
{
    return driver != nullptr && driver->getDevice() != nullptr ? driver->getDevice()->get2DDriver()
                                                               : nullptr;
}

boost::intrusive_ptr<CMaterial> C2DDriver::set2DTexture(
    IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture, bool useAlphaChannel)
{
    C2DDriver* instance = instanceOf(driver);
    return instance != nullptr ? instance->set2DTexture(texture, useAlphaChannel) : nullptr;
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->draw2DImage(texture, position);
    }
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position,
                            const core::rect<core::s32>& source, const core::rect<core::s32>* clip,
                            SColor color, bool useAlphaChannel)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->draw2DImage(texture, position, source, clip, color, useAlphaChannel);
    }
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                            const core::rect<core::s32>* clip, const SColor* colors,
                            bool useAlphaChannel)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->draw2DImage(texture, dest, source, clip, colors, useAlphaChannel);
    }
}

void C2DDriver::draw2DRectangle(IVideoDriver* driver, SColor color,
                                const core::rect<core::s32>& area,
                                const core::rect<core::s32>* clip)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->draw2DRectangle(color, area, clip);
    }
}

void C2DDriver::draw2DRectangle(IVideoDriver* driver, const core::rect<core::s32>& area,
                                SColor upperLeft, SColor lowerLeft, SColor upperRight,
                                SColor lowerRight, const core::rect<core::s32>* clip)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->draw2DRectangle(area, upperLeft, lowerLeft, upperRight, lowerRight, clip);
    }
}

void C2DDriver::freeTextures(IVideoDriver* driver)
{
    if (C2DDriver* instance = instanceOf(driver))
    {
        instance->freeTextures();
    }
}

}  // namespace ferrix::video
