#include "quire/as_s_function.h"

#include "quire/action_buffer.h"
#include "quire/character_def.h"
#include "quire/fn_call.h"

namespace quire
{

as_s_function::as_s_function(player* owner, const action_buffer* body, character_def* definition)
    : as_function(owner), m_body(body), m_definition(definition)
{
}

void as_s_function::operator()(const fn_call& call)
{
    m_body->execute(call.env);
}

}  // namespace quire
