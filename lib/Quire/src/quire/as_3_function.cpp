// An ActionScript 3 method: its signature and body as the block stores them, and the call
// entry that sets up the locals and the scope stack for the interpreter.
#include "quire/as_3_function.h"

#include "abc_reader.h"
#include "quire/abc_def.h"
#include "quire/as_environment.h"
#include "quire/fn_call.h"

namespace quire
{

namespace
{

constexpr std::uint8_t HAS_OPTIONAL = 0x08;
constexpr std::uint8_t HAS_PARAM_NAMES = 0x80;
constexpr int OPTION_BYTES = 2;
constexpr int EXCEPTION_BYTES = 5;
/// Only getlocal_0 to getlocal_3 read locals, so no more are kept.
constexpr int LOCALS_KEPT = 4;

}  // namespace

as_3_function::as_3_function(abc_def* block, int methodIndex, player* owner)
    : as_function(owner), m_abc(block), m_method_index(methodIndex)
{
    set_this_alias(this);
}

void as_3_function::read(abc_reader* in)
{
    const abc_def* block = m_abc.get();
    const int params = in->count(1, "parameter count");
    m_return_type = in->name_index(block->get_multiname_count(), "return type");
    m_param_type.resize(params);
    for (int i = 0; i < params; ++i)
    {
        m_param_type[i] = in->name_index(block->get_multiname_count(), "parameter type");
    }
    m_name = in->name_index(block->get_string_count(), "method name");
    m_flags = in->u8("method flags");
    if ((m_flags & HAS_OPTIONAL) != 0)
    {
        const int options = in->count(OPTION_BYTES, "option count");
        m_options.resize(options);
        for (int i = 0; i < options; ++i)
        {
            m_options[i].m_value = static_cast<int>(in->vu30("option value"));
            m_options[i].m_kind = in->u8("option kind");
        }
    }
    if ((m_flags & HAS_PARAM_NAMES) != 0)
    {
        for (int i = 0; i < params; ++i)
        {
            in->name_index(block->get_string_count(), "parameter name");
        }
    }
}

void as_3_function::read_body(abc_reader* in)
{
    m_has_body = true;
    m_max_stack = in->vu30("maximum stack");
    m_local_count = in->vu30("local count");
    m_init_scope_depth = in->vu30("initial scope depth");
    m_max_scope_depth = in->vu30("maximum scope depth");
    const std::uint32_t length = in->vu30("code length");
    const std::uint8_t* code = in->bytes(length, "code");
    if (code != nullptr)
    {
        m_code.resize(static_cast<int>(length));
        for (int i = 0; i < m_code.size(); ++i)
        {
            m_code[i] = code[i];
        }
    }
    const abc_def* block = m_abc.get();
    const int exceptions = in->count(EXCEPTION_BYTES, "exception count");
    m_exception.resize(exceptions);
    for (int i = 0; i < exceptions && !in->failed(); ++i)
    {
        m_exception[i] = new except_info;
        m_exception[i]->read(in, block);
    }
    read_traits(in, block, &m_trait);
}

void as_3_function::operator()(const fn_call& call)
{
    // Held for the call: a native called by the body may drop the last other reference.
    const smart_ptr<as_3_function> self(this);
    as_environment* env = call.env;
    if (call.this_ptr != nullptr && call.this_ptr->get_environment() != nullptr)
    {
        env = call.this_ptr->get_environment();
    }
    as_value locals[LOCALS_KEPT];
    if (call.this_ptr != nullptr)
    {
        as_object* alias = call.this_ptr->get_this_alias();
        locals[0].set_as_object(alias != nullptr ? alias : call.this_ptr);
    }
    else
    {
        locals[0].set_as_object(env != nullptr ? env->get_target() : nullptr);
    }

    // The scopes every method starts with: the global object and flash.Events.
    array<as_value> scope;
    as_object* global = get_global();
    scope.push_back(as_value(global));
    as_value flash;
    as_value events;
    if (global != nullptr && global->get_member(qu_stringi(qu_string("flash")), &flash))
    {
        (void)flash.get_member(qu_stringi(qu_string("Events")), &events);
    }
    scope.push_back(events);

    array<as_value> stack;
    const int localCount =
        m_local_count < LOCALS_KEPT ? static_cast<int>(m_local_count) + 1 : LOCALS_KEPT;
    execute(locals, localCount, &stack, &scope, call.result);
}

}  // namespace quire
