#pragma once

#include "ferrix/gui/IGUIImage.h"
#include "ferrix/video/ITexture.h"

namespace ferrix::gui
{

class CGUIImage : public IGUIImage
{
public:
    CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
              const core::rect<core::s32>& rectangle);
    ~CGUIImage() override;

    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override
    {
        m_texture = image;
    }
    void setColor(video::SColor color) override { m_color = color; }
    void setScaleImage(bool scale) override { m_scaleImage = scale; }
    void setUseAlphaChannel(bool use) override { m_useAlphaChannel = use; }
    bool isImageScaled() const override { return m_scaleImage; }
    bool isAlphaChannelUsed() const override { return m_useAlphaChannel; }

    video::SColor getColor() const { return m_color; }
    const boost::intrusive_ptr<video::ITexture>& getImage() const { return m_texture; }

private:
    video::SColor m_color{255, 255, 255, 255};
    boost::intrusive_ptr<video::ITexture> m_texture;
    bool m_useAlphaChannel = false;
    bool m_scaleImage = false;
};

}  // namespace ferrix::gui
