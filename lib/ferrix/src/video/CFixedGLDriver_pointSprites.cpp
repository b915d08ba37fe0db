// Point sprites on the fixed pipeline: a shader that replaces a unit's texture coordinates
// across each point turns GL point sprites on and sets the replacement on that unit.
#include "ferrix/os/Printer.h"
#include "video/CFixedGLDriver.h"
#include "video/COpenGLESDriver.h"
#include "video/fixedGLStateMaps.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace ferrix::video
{

template <class TDriver>
void CFixedGLDriver<TDriver>::commitPointSprites(const SFixedGLShaderFragmentState& fragment,
                                                 core::u32 units)
{
    core::u8 replace = 0;
    for (core::u32 unit = 0; unit < units; ++unit)
    {
        replace |=
            static_cast<core::u8>(fragment.getPointSpriteCoordReplace(unit) ? 1u << unit : 0);
    }
    if ((this->getFeatures() & EGDF_POINT_SPRITE) == 0)
    {
        if (replace != 0)
        {
            os::Printer::log(
                "point sprites are not available: sprite texture coordinates stay "
                "constant",
                ELL_WARNING);
        }
        return;
    }
    detail::SShadowState& s = m_shadow;
    if (replace == 0)
    {
        if (s.PointSprite)
        {
            glDisable(GL_POINT_SPRITE_OES);
            s.PointSprite = false;
        }
        return;
    }
    if (!s.PointSprite)
    {
        glEnable(GL_POINT_SPRITE_OES);
        s.PointSprite = true;
    }
    // The replacement is a setting of each texture unit's environment.
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        const core::u8 bit = static_cast<core::u8>(1u << unit);
        if (((replace ^ s.CoordReplace) & bit) != 0 && unit < this->getTextureUnitCount())
        {
            this->activateTextureUnit(unit);
            glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, (replace & bit) != 0 ? 1 : 0);
            s.CoordReplace = static_cast<core::u8>((s.CoordReplace & ~bit) | (replace & bit));
        }
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::restorePointSprites()
{
    if ((this->getFeatures() & EGDF_POINT_SPRITE) == 0)
    {
        return;
    }
    const detail::SShadowState& s = m_shadow;
    detail::enableCap(GL_POINT_SPRITE_OES, s.PointSprite);
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT && unit < this->getTextureUnitCount();
         ++unit)
    {
        this->activateTextureUnit(unit);
        glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, (s.CoordReplace >> unit) & 1);
    }
}

template void CFixedGLDriver<COpenGLESDriver>::commitPointSprites(
    const SFixedGLShaderFragmentState&, core::u32);
template void CFixedGLDriver<COpenGLESDriver>::restorePointSprites();

}  // namespace ferrix::video
