#pragma once

#include "ferrix/gui/IGUISpriteBank.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::gui
{

class IGUIEnvironment;

/// The sprite bank: draws through the environment's video driver (held); without an
/// environment it draws nothing.
class CGUISpriteBank : public IGUISpriteBank
{
public:
    /// environment (not held) may be null.
    explicit CGUISpriteBank(IGUIEnvironment* environment);

    std::vector<core::rect<core::s32>>& getPositions() override { return m_rectangles; }
    std::vector<SGUISprite>& getSprites() override { return m_sprites; }
    core::u32 getTextureCount() const override { return static_cast<core::u32>(m_textures.size()); }
    boost::intrusive_ptr<video::ITexture> getTexture(core::u32 index) const override;
    void addTexture(const boost::intrusive_ptr<video::ITexture>& texture) override;
    void setTexture(core::u32 index, const boost::intrusive_ptr<video::ITexture>& texture) override;
    void draw2DSprite(core::u32 index, const core::position2d<core::s32>& position,
                      const core::rect<core::s32>* clip, video::SColor color,
                      core::u32 startTime = 0, core::u32 currentTime = 0, bool loop = true,
                      bool center = false) override;

private:
    std::vector<SGUISprite> m_sprites;
    std::vector<core::rect<core::s32>> m_rectangles;
    std::vector<boost::intrusive_ptr<video::ITexture>> m_textures;
    IGUIEnvironment* m_environment;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

}  // namespace ferrix::gui
