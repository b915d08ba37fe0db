#include "gui/CGUISpriteBank.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/video/C2DDriver.h"

#include <algorithm>

namespace ferrix::gui
{

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* environment)
    : m_environment(environment),
      m_driver(environment != nullptr ? environment->getVideoDriver() : nullptr)
{
}

boost::intrusive_ptr<video::ITexture> CGUISpriteBank::getTexture(core::u32 index) const
{
    return index < m_textures.size() ? m_textures[index] : nullptr;
}

void CGUISpriteBank::addTexture(const boost::intrusive_ptr<video::ITexture>& texture)
{
    m_textures.push_back(texture);
}

void CGUISpriteBank::setTexture(core::u32 index,
                                const boost::intrusive_ptr<video::ITexture>& texture)
{
    if (m_textures.size() <= index)
    {
        m_textures.resize(index + 1);
    }
    m_textures[index] = texture;
}

void CGUISpriteBank::draw2DSprite(core::u32 index, const core::position2d<core::s32>& position,
                                  const core::rect<core::s32>* clip, video::SColor color,
                                  core::u32 startTime, core::u32 currentTime, bool loop,
                                  bool center)
{
    if (index >= m_sprites.size() || m_sprites[index].Frames.empty() || !m_driver)
    {
        return;
    }
    const SGUISprite& sprite = m_sprites[index];
    const auto frameCount = static_cast<core::u32>(sprite.Frames.size());
    core::u32 frame = 0;
    if (sprite.frameTime != 0)
    {
        // Unsigned on purpose: a current time before the start wraps to a huge frame count.
        const core::u32 f = (currentTime - startTime) / sprite.frameTime;
        frame = loop ? f % frameCount : std::min(f, frameCount - 1);
    }
    const SGUISpriteFrame& chosen = sprite.Frames[frame];
    const boost::intrusive_ptr<video::ITexture> texture = getTexture(chosen.textureNumber);
    if (!texture || chosen.rectNumber >= m_rectangles.size())
    {
        return;
    }
    const core::rect<core::s32>& source = m_rectangles[chosen.rectNumber];
    core::position2d<core::s32> at = position;
    if (center)
    {
        at.x -= source.getWidth() / 2;
        at.y -= source.getHeight() / 2;
    }
    video::C2DDriver::draw2DImage(m_driver.get(), texture, at, source, clip, color, true);
}

}  // namespace ferrix::gui
