#include "gui/CGUIImage.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/C2DDriver.h"

namespace ferrix::gui
{

using core::s32;

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                     const core::rect<s32>& rectangle)
    : IGUIImage(EGUIET_IMAGE, environment, parent, id, rectangle)
{
}

CGUIImage::~CGUIImage() = default;

void CGUIImage::draw()
{
    if (!IsVisible)
        return;
    video::IVideoDriver* driver = Environment != nullptr ? Environment->getVideoDriver() : nullptr;
    if (m_texture)
    {
        const core::rect<s32> source(0, 0, m_texture->getWidth(), m_texture->getHeight());
        if (m_scaleImage)
        {
            const video::SColor colors[4] = {m_color, m_color, m_color, m_color};
            video::C2DDriver::draw2DImage(driver, m_texture, AbsoluteRect, source,
                                          &AbsoluteClippingRect, colors, m_useAlphaChannel);
        }
        else
        {
            video::C2DDriver::draw2DImage(driver, m_texture, AbsoluteRect.upperLeftCorner, source,
                                          &AbsoluteClippingRect, m_color, m_useAlphaChannel);
        }
    }
    else if (IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr)
    {
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), AbsoluteRect,
                              &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out,
                                    io::SAttributeReadWriteOptions* options) const
{
    IGUIImage::serializeAttributes(out, options);
    out->addTexture("Texture", m_texture, false);
    out->addBool("UseAlphaChannel", m_useAlphaChannel, false);
    out->addColor("Color", m_color, false);
    out->addBool("ScaleImage", m_scaleImage, false);
}

void CGUIImage::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIImage::deserializeAttributes(in, options);
    setImage(in->getTexture("Texture"));
    setUseAlphaChannel(in->getBool("UseAlphaChannel"));
    setColor(in->getColor("Color"));
    setScaleImage(in->getBool("ScaleImage"));
}

}  // namespace ferrix::gui
