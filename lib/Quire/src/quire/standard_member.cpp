#include "quire/standard_member.h"

#include "quire/qu_string.h"

#include <strings.h>

namespace quire
{

namespace
{

/// The names by number.
constexpr const char* STANDARD_MEMBER_NAMES[STANDARD_MEMBER_COUNT] = {
    "_x",
    "_y",
    "_xscale",
    "_yscale",
    "_currentframe",
    "_totalframes",
    "_alpha",
    "_visible",
    "_width",
    "_height",
    "_rotation",
    "_target",
    "_framesloaded",
    "_name",
    "_droptarget",
    "_url",
    "_highquality",
    "_focusrect",
    "_soundbuftime",
    "_xmouse",
    "_ymouse",
    "_parent",
    "text",
    "htmlText",
    "textWidth",
    "textHeight",
    "textColor",
    "border",
    "multiline",
    "wordWrap",
    "type",
    "backgroundColor",
    "_this",
    "this",
    "_root",
    ".",
    "..",
    "_level0",
    "_global",
    "Stage",
    "enabled",
    "transform",
    "matrix",
    "concatenatedMatrix",
    "colorTransform",
    "concatenatedColorTransform",
};

}  // namespace

standard_member get_standard_member(const qu_stringi& name)
{
    for (int member = 0; member < STANDARD_MEMBER_COUNT; ++member)
    {
        if (strcasecmp(STANDARD_MEMBER_NAMES[member], name.c_str()) == 0)
        {
            return static_cast<standard_member>(member);
        }
    }
    return M_INVALID;
}

}  // namespace quire
