#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix
{
namespace video
{
class ITexture;
}  // namespace video

namespace gui
{

/// One picture of a sprite: indices into the bank's textures and rectangles.
struct SGUISpriteFrame
{
    core::u32 textureNumber = 0;
    core::u32 rectNumber = 0;
};

/// A sequence of frames shown frameTime apart (in the caller's time unit, milliseconds in the
/// GUI); a frame time of 0 always shows the first frame.
struct SGUISprite
{
    std::vector<SGUISpriteFrame> Frames;
    core::u32 frameTime = 0;
};

/// Textures, rectangles in them (texture pixels) and animated sprites made of both, for icons,
/// bitmap fonts, buttons and list boxes. Entries are only appended or replaced. Main thread only.
class IGUISpriteBank : public IReferenceCounted
{
public:
    /// The rectangles; callers append directly.
    virtual std::vector<core::rect<core::s32>>& getPositions() = 0;
    /// The sprites; callers append directly.
    virtual std::vector<SGUISprite>& getSprites() = 0;
    virtual core::u32 getTextureCount() const = 0;
    /// Entry index, or null past the end or for an empty entry.
    virtual boost::intrusive_ptr<video::ITexture> getTexture(core::u32 index) const = 0;
    /// Appends texture (null too) and holds it.
    virtual void addTexture(const boost::intrusive_ptr<video::ITexture>& texture) = 0;
    /// Replaces entry index, padding the list with empty entries as needed.
    virtual void setTexture(core::u32 index,
                            const boost::intrusive_ptr<video::ITexture>& texture) = 0;
    /// Draws the frame of sprite index due at currentTime (started at startTime; loop wraps,
    /// else the last frame stays) at position, or centred on it, tinted by color, cut to clip
    /// when not null. Nothing for a missing sprite, frame, texture or rectangle.
    virtual void draw2DSprite(core::u32 index, const core::position2d<core::s32>& position,
                              const core::rect<core::s32>* clip, video::SColor color,
                              core::u32 startTime = 0, core::u32 currentTime = 0, bool loop = true,
                              bool center = false) = 0;
};

}  // namespace gui
}  // namespace ferrix
