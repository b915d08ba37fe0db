#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IVideoDriver;

/// Screen-space rectangles and textured quads: picks one of three built-in 2D materials, sets it
/// on the driver and lets the driver's 2D rectangle draw the quad. One per device, reached
/// through a driver's device by the static forms (which do nothing without one). Count 1 at
/// construction. Rendering thread only.
class C2DDriver : public IReferenceCounted
{
public:
    /// Draws through driver (not held).
    explicit C2DDriver(IVideoDriver* driver) : IReferenceCounted(1), m_driver(driver) {}

    /// Creates the three materials; every drawing operation runs it until it succeeded.
    void init();

    /// Chooses the material for texture (untextured when null; the alpha-channel one when
    /// useAlphaChannel), sets it on the driver and returns it; null when no material exists.
    boost::intrusive_ptr<CMaterial> set2DTexture(const boost::intrusive_ptr<ITexture>& texture,
                                                 bool useAlphaChannel);
    /// The whole texture at position, in white, unclipped.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                     const core::position2d<core::s32>& position);
    /// The source part of texture at position, tinted by color, cut to clip when not null.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                     const core::position2d<core::s32>& position,
                     const core::rect<core::s32>& source, const core::rect<core::s32>* clip,
                     SColor color, bool useAlphaChannel);
    /// The source part of texture stretched over dest; colors (upper-left, lower-left,
    /// lower-right, upper-right) may be null for white.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture,
                     const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                     const core::rect<core::s32>* clip, const SColor* colors, bool useAlphaChannel);
    /// Fills area with color, cut to clip when not null.
    void draw2DRectangle(SColor color, const core::rect<core::s32>& area,
                         const core::rect<core::s32>* clip = nullptr);
    /// Fills area with colours blended from its corners.
    void draw2DRectangle(const core::rect<core::s32>& area, SColor upperLeft, SColor lowerLeft,
                         SColor upperRight, SColor lowerRight,
                         const core::rect<core::s32>* clip = nullptr);
    /// Draws what is pending, then releases the textures the 2D materials hold.
    void freeTextures();

    /// Static forms: forward to the 2D driver of driver's device.
    static boost::intrusive_ptr<CMaterial> set2DTexture(
        IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture, bool useAlphaChannel);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<core::s32>& position,
                            const core::rect<core::s32>& source, const core::rect<core::s32>* clip,
                            SColor color, bool useAlphaChannel);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                            const core::rect<core::s32>* clip, const SColor* colors,
                            bool useAlphaChannel);
    static void draw2DRectangle(IVideoDriver* driver, SColor color,
                                const core::rect<core::s32>& area,
                                const core::rect<core::s32>* clip = nullptr);
    static void draw2DRectangle(IVideoDriver* driver, const core::rect<core::s32>& area,
                                SColor upperLeft, SColor lowerLeft, SColor upperRight,
                                SColor lowerRight, const core::rect<core::s32>* clip = nullptr);
    static void freeTextures(IVideoDriver* driver);

private:
    static C2DDriver* instanceOf(IVideoDriver* driver);
    void drawQuad(const boost::intrusive_ptr<ITexture>& texture, bool useAlphaChannel,
                  const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                  const SColor* colors, const core::rect<core::s32>* clip);

    IVideoDriver* m_driver;
    boost::intrusive_ptr<CMaterial> m_untextured;
    boost::intrusive_ptr<CMaterial> m_alphaTextured;
    core::u16 m_alphaTexturedTextureId = 0xFFFF;
    boost::intrusive_ptr<CMaterial> m_textured;
    core::u16 m_texturedTextureId = 0xFFFF;
    bool m_initialized = false;
};

}  // namespace ferrix::video
