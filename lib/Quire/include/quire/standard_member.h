#pragma once

namespace quire
{

class qu_stringi;

/// The standard property names of display characters.
enum standard_member
{
    M_INVALID = -1,
    M_X,
    M_Y,
    M_XSCALE,
    M_YSCALE,
    M_ALPHA,
    M_VISIBLE,
    M_WIDTH,
    M_HEIGHT,
    M_ROTATION,
    M_TARGET,
    M_NAME,
    M_DROPTARGET,
    M_URL,
    M_HIGHQUALITY,
    M_FOCUSRECT,
    M_SOUNDBUFTIME,
    M_XMOUSE,
    M_YMOUSE,
    M_PARENT,
    M_THIS,
    M_ROOT,
    M_GLOBAL,
    M_STAGE,
    M_CURRENTFRAME,
    M_TOTALFRAMES,
    M_FRAMESLOADED
};

/// The number of a standard property name (letter case ignored), or M_INVALID.
standard_member get_standard_member(const qu_stringi& name);

}  // namespace quire
