#include "quire/event_id.h"

namespace quire
{

const char* event_id::get_function_name() const
{
    static constexpr const char* NAMES[EVENT_COUNT] = {
        "INVALID",      "onPress",        "onRelease",      "onRelease_Outside",
        "onRoll_Over",  "onRoll_Out",     "onDrag_Over",    "onDrag_Out",
        "onKeyPress",   "onInitialize",   "onLoad",         "onUnload",
        "onEnterFrame", "onMouseDown",    "onMouseUp",      "onMouseMove",
        "onKeyDown",    "onKeyUp",        "onData",         "onConstruct",
        "onSetFocus",   "onKillFocus",    "onLoadComplete", "onLoadError",
        "onLoadInit",   "onLoadProgress", "onLoadStart"};
    return NAMES[m_id < EVENT_COUNT ? m_id : INVALID];
}

}  // namespace quire
