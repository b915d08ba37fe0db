// The property numbers of the movie format's get-property and set-property actions. The number
// comes from the movie's byte code, so one outside the table is logged and ignored.
#include "quire/as_object.h"
#include "quire/log.h"
#include "quire/player.h"

namespace quire
{

namespace
{

constexpr const char* PROPERTY_NAMES[PROPERTY_COUNT] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "@@ mystery",
    "_xmouse",      "_ymouse"};

}  // namespace

as_value get_property(as_object* object, int propertyNumber)
{
    if (propertyNumber < 0 || propertyNumber >= PROPERTY_COUNT)
    {
        log_error("error: invalid property query, property number %d\n", propertyNumber);
        return as_value();
    }
    as_value value;
    if (object == nullptr ||
        !object->get_member(qu_stringi(PROPERTY_NAMES[propertyNumber]), &value))
    {
        return as_value();
    }
    return value;
}

void set_property(as_object* object, int propertyNumber, const as_value& value)
{
    if (propertyNumber < 0 || propertyNumber >= PROPERTY_COUNT)
    {
        log_error("error: invalid set_property, property number %d\n", propertyNumber);
        return;
    }
    if (object != nullptr)
    {
        (void)object->set_member(qu_stringi(PROPERTY_NAMES[propertyNumber]), value);
    }
}

}  // namespace quire
