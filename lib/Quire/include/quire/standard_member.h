#pragma once

namespace quire
{

class qu_stringi;

/// The numbers of the standard member names of display characters and text fields.
enum standard_member
{
    M_INVALID = -1,
    M_X = 0,
    M_Y = 1,
    M_XSCALE = 2,
    M_YSCALE = 3,
    M_CURRENTFRAME = 4,
    M_TOTALFRAMES = 5,
    M_ALPHA = 6,
    M_VISIBLE = 7,
    M_WIDTH = 8,
    M_HEIGHT = 9,
    M_ROTATION = 10,
    M_TARGET = 11,
    M_FRAMESLOADED = 12,
    M_NAME = 13,
    M_DROPTARGET = 14,
    M_URL = 15,
    M_HIGHQUALITY = 16,
    M_FOCUSRECT = 17,
    M_SOUNDBUFTIME = 18,
    M_XMOUSE = 19,
    M_YMOUSE = 20,
    M_PARENT = 21,
    M_TEXT = 22,
    M_HTMLTEXT = 23,
    M_TEXTWIDTH = 24,
    M_TEXTHEIGHT = 25,
    M_TEXTCOLOR = 26,
    M_BORDER = 27,
    M_MULTILINE = 28,
    M_WORDWRAP = 29,
    M_TYPE = 30,
    M_BACKGROUNDCOLOR = 31,
    M_UNDERSCORE_THIS = 32,  ///< "_this"
    M_THIS = 33,             ///< "this"
    M_ROOT = 34,
    M_DOT = 35,     ///< "."
    M_DOTDOT = 36,  ///< ".."
    M_LEVEL0 = 37,
    M_GLOBAL = 38,
    M_STAGE = 39,
    M_ENABLED = 40,
    M_TRANSFORM = 41,
    M_MATRIX = 42,
    M_CONCATENATEDMATRIX = 43,
    M_COLORTRANSFORM = 44,
    M_CONCATENATEDCOLORTRANSFORM = 45,
    STANDARD_MEMBER_COUNT = 46
};

/// The number of a standard member name (letter case ignored), or M_INVALID.
standard_member get_standard_member(const qu_stringi& name);

}  // namespace quire
