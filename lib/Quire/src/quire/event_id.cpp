#include "quire/event_id.h"

#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/call_method.h"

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

const char* event_id::get_function_alias() const
{
    switch (m_id)
    {
        case RELEASE_OUTSIDE:
            return "onReleaseOutside";
        case ROLL_OVER:
            return "onRollOver";
        case ROLL_OUT:
            return "onRollOut";
        case DRAG_OVER:
            return "onDragOver";
        case DRAG_OUT:
            return "onDragOut";
        default:
            return nullptr;
    }
}

bool event_id::find_handler(as_object* object, as_value* handler) const
{
    const char* alias = get_function_alias();
    return object->as_object::get_member(qu_stringi(get_function_name()), handler) ||
           (alias != nullptr && object->as_object::get_member(qu_stringi(alias), handler));
}

bool event_id::call_handler(as_object* object) const
{
    const smart_ptr<as_object> hold(object);
    as_value handler;
    if (m_id == INVALID || !find_handler(object, &handler))
    {
        return false;
    }
    as_environment fresh(object->get_player());
    as_environment* env = object->get_environment() != nullptr ? object->get_environment() : &fresh;
    const int count = m_args != nullptr ? m_args->size() : 0;
    for (int i = count - 1; i >= 0; --i)
    {
        env->push((*m_args)[i]);
    }
    (void)call_method(handler, env, as_value(object), count, env->get_top_index(), "???");
    env->drop(count);
    return true;
}

}  // namespace quire
