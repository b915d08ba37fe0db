#include "quire/call_method.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/utf8.h"

#include <cstdint>

namespace quire
{

namespace
{

/// The values on env's stack above base, reversed in place so the first pushed ends on top.
void reverse_above(as_environment* env, int base)
{
    for (int low = base, high = env->get_top_index(); low < high; ++low, --high)
    {
        const as_value lowValue = env->at(low);
        env->at(low) = env->at(high);
        env->at(high) = lowValue;
    }
}

/// Calls the function methodName leads to with the count values on top of env's stack (argument
/// 0 on top) and pops them; the result's string, or the empty string.
qu_string call_pushed(as_environment* env, as_object* thisObject, const char* methodName, int count,
                      const char* callName)
{
    const as_value method = env->get_variable(qu_string(methodName), array<with_stack_entry>());
    const as_value result =
        call_method(method, env, as_value(thisObject), count, env->get_top_index(), callName);
    env->drop(count);
    return result.is_string() ? result.to_tu_string() : qu_string();
}

/// utf16 (zero-terminated) as UTF-8; unpaired surrogates become U+FFFD.
qu_string utf16_to_utf8(const std::uint16_t* utf16)
{
    qu_string text;
    for (int i = 0; utf16 != nullptr && utf16[i] != 0; ++i)
    {
        std::uint32_t codePoint = utf16[i];
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000)
        {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        else if (codePoint >= 0xD800 && codePoint < 0xE000)
        {
            codePoint = 0xFFFD;
        }
        char encoded[8];
        int length = 0;
        encode_unicode_character(encoded, &length, codePoint);
        encoded[length] = 0;
        text += encoded;
    }
    return text;
}

}  // namespace

as_value call_method(const as_value& function, as_environment* env, const as_value& thisValue,
                     int nargs, int firstArgBottomIndex, const char* name)
{
    as_function* callee = function.to_function();
    if (callee == nullptr)
    {
        return as_value();
    }
    return call_function(callee, env, thisValue, nargs, firstArgBottomIndex, name);
}

as_value call_function(as_function* function, as_environment* env, const as_value& thisValue,
                       int nargs, int firstArgBottomIndex, const char* name)
{
    as_value result;
    call_function(function, env, thisValue, nargs, firstArgBottomIndex, name, &result);
    return result;
}

qu_string call_method(as_environment* env, as_object* thisObject, const char* methodName,
                      const as_value* values, int count)
{
    if (env == nullptr || methodName == nullptr || count < 0)
    {
        return qu_string();
    }
    for (int i = count - 1; i >= 0; --i)
    {
        env->push(values[i]);
    }
    return call_pushed(env, thisObject, methodName, count, methodName);
}

const char* call_method_parsed(as_environment* env, as_object* thisObject, const char* methodName,
                               const char* format, va_list args, qu_string* buffer)
{
    *buffer = qu_string();
    if (env == nullptr || methodName == nullptr || format == nullptr)
    {
        return buffer->c_str();
    }
    const int base = env->size();
    for (const char* p = format; *p != 0; ++p)
    {
        if (*p == ' ' || *p == '\t' || *p == ',')
        {
            continue;
        }
        if (*p != '%')
        {
            log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", methodName, format,
                      *p);
            continue;
        }
        ++p;
        if (*p == 'd')
        {
            env->push(as_value(va_arg(args, int)));
        }
        else if (*p == 'f')
        {
            env->push(as_value(va_arg(args, double)));
        }
        else if (*p == 's')
        {
            const char* text = va_arg(args, const char*);
            env->push(as_value(qu_string(text != nullptr ? text : "")));
        }
        else if (*p == 'l' && p[1] == 's')
        {
            ++p;
            env->push(as_value(utf16_to_utf8(va_arg(args, const std::uint16_t*))));
        }
        else if (*p == 'l')
        {
            log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", methodName, format,
                      p[1]);
            if (p[1] != 0)
            {
                ++p;
            }
        }
        else
        {
            log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", methodName, format,
                      *p);
            if (*p == 0)
            {
                break;
            }
        }
    }
    reverse_above(env, base);
    *buffer = call_pushed(env, thisObject, methodName, env->size() - base, "???");
    return buffer->c_str();
}

}  // namespace quire
