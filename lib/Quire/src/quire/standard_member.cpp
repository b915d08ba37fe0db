#include "quire/standard_member.h"

#include "quire/qu_string.h"

#include <strings.h>

namespace quire
{

namespace
{

struct named_member
{
    const char* name;
    standard_member member;
};

constexpr named_member STANDARD_MEMBERS[] = {
    {"_x", M_X},
    {"_y", M_Y},
    {"_xscale", M_XSCALE},
    {"_yscale", M_YSCALE},
    {"_alpha", M_ALPHA},
    {"_visible", M_VISIBLE},
    {"_width", M_WIDTH},
    {"_height", M_HEIGHT},
    {"_rotation", M_ROTATION},
    {"_target", M_TARGET},
    {"_name", M_NAME},
    {"_droptarget", M_DROPTARGET},
    {"_url", M_URL},
    {"_highquality", M_HIGHQUALITY},
    {"_focusrect", M_FOCUSRECT},
    {"_soundbuftime", M_SOUNDBUFTIME},
    {"_xmouse", M_XMOUSE},
    {"_ymouse", M_YMOUSE},
    {"_parent", M_PARENT},
    {"..", M_PARENT},
    {"_this", M_THIS},
    {".", M_THIS},
    {"_root", M_ROOT},
    {"_level0", M_ROOT},
    {"_global", M_GLOBAL},
    {"Stage", M_STAGE},
    {"_currentframe", M_CURRENTFRAME},
    {"_totalframes", M_TOTALFRAMES},
    {"_framesloaded", M_FRAMESLOADED},
};

}  // namespace

standard_member get_standard_member(const qu_stringi& name)
{
    for (const named_member& entry : STANDARD_MEMBERS)
    {
        if (strcasecmp(entry.name, name.c_str()) == 0)
        {
            return entry.member;
        }
    }
    return M_INVALID;
}

}  // namespace quire
