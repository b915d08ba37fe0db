// The methods of string, number and boolean values and their conversion functions. String
// positions count UTF-8 characters except where a method says bytes.
#include "quire/as_primitives.h"

#include "native_calls.h"
#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/standard_method_map.h"
#include "quire/utf8.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quire
{

namespace
{

int int_arg(const fn_call& call, int n)
{
    return to_int32(call.arg(n).to_number());
}

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

/// The characters decoded from the first bytes of text (stopping at a zero).
int char_count(const char* text, int bytes)
{
    const char* p = text;
    int count = 0;
    while (p < text + bytes && *p != 0)
    {
        (void)decode_next_unicode_character(&p);
        ++count;
    }
    return count;
}

/// The byte offset of character index of text (the end when the text ends first).
const char* char_position(const char* text, int index)
{
    const char* p = text;
    for (int i = 0; i < index && *p != 0; ++i)
    {
        (void)decode_next_unicode_character(&p);
    }
    return p;
}

/// Characters start up to, not including, end.
qu_string substring(const qu_string& text, int start, int end)
{
    const char* from = char_position(text.c_str(), start);
    const char* to = char_position(from, end - start);
    return qu_string(from, static_cast<int>(to - from));
}

qu_string encode(std::uint32_t codePoint)
{
    char encoded[8];
    int length = 0;
    encode_unicode_character(encoded, &length, codePoint);
    return qu_string(encoded, length);
}

qu_string change_case(const qu_string& text, int (*change)(int))
{
    qu_string out;
    const char* p = text.c_str();
    while (*p != 0)
    {
        const std::uint32_t codePoint = decode_next_unicode_character(&p);
        out +=
            encode(codePoint < 128 ? static_cast<std::uint32_t>(change(static_cast<int>(codePoint)))
                                   : codePoint);
    }
    return out;
}

/// The byte offset a search starts at, kept inside the text.
int search_start(const fn_call& call, int length)
{
    return call.nargs > 1 ? clamp(int_arg(call, 1), 0, length) : 0;
}

const qu_string& this_text(const fn_call& call)
{
    return call.this_value.to_tu_string();
}

void string_to_string(const fn_call& call)
{
    set_result(call, as_value(this_text(call)));
}

void string_from_char_code(const fn_call& call)
{
    qu_string text;
    for (int i = 0; i < call.nargs; ++i)
    {
        text += encode(to_uint32(call.arg(i).to_number()));
    }
    set_result(call, as_value(text));
}

void string_char_code_at(const fn_call& call)
{
    const qu_string& text = this_text(call);
    const int index = int_arg(call, 0);
    if (index < 0 || index >= text.utf8_length())
    {
        set_result(call, as_value(NAN));
        return;
    }
    const char* p = char_position(text.c_str(), index);
    set_result(call, as_value(static_cast<double>(decode_next_unicode_character(&p))));
}

void string_char_at(const fn_call& call)
{
    const qu_string& text = this_text(call);
    const int index = int_arg(call, 0);
    if (index >= 0 && index < text.utf8_length())
    {
        set_result(call, as_value(substring(text, index, index + 1)));
    }
}

void string_concat(const fn_call& call)
{
    qu_string text = this_text(call);
    for (int i = 0; i < call.nargs; ++i)
    {
        qu_string buffer;
        if (!append_script_text(text, call.arg(i).to_string(&buffer)))
        {
            break;
        }
    }
    set_result(call, as_value(text));
}

void string_index_of(const fn_call& call)
{
    const qu_string& text = this_text(call);
    if (call.nargs == 0)
    {
        set_result(call, as_value(-1));
        return;
    }
    const char* found =
        std::strstr(text.c_str() + search_start(call, text.length()), call.arg(0).to_string());
    set_result(call, as_value(found != nullptr
                                  ? char_count(text.c_str(), static_cast<int>(found - text.c_str()))
                                  : -1));
}

void string_last_index_of(const fn_call& call)
{
    const qu_string& text = this_text(call);
    if (call.nargs == 0)
    {
        set_result(call, as_value(-1));
        return;
    }
    const char* search = call.arg(0).to_string();
    const char* last = nullptr;
    // Each step moves at least one byte, so an empty search text ends at the text's end.
    for (const char* p = std::strstr(text.c_str() + search_start(call, text.length()), search);
         p != nullptr; p = *p != 0 ? std::strstr(p + 1, search) : nullptr)
    {
        last = p;
    }
    set_result(call, as_value(last != nullptr
                                  ? char_count(text.c_str(), static_cast<int>(last - text.c_str()))
                                  : -1));
}

void string_slice(const fn_call& call)
{
    const qu_string& text = this_text(call);
    const int length = text.utf8_length();
    int start = call.nargs > 0 ? int_arg(call, 0) : 0;
    int end = call.nargs > 1 ? int_arg(call, 1) : length;
    start = clamp(start < 0 ? start + length : start, 0, length);
    end = clamp(end < 0 ? end + length : end, 0, length);
    set_result(call, as_value(substring(text, start, end > start ? end : start)));
}

void string_substring(const fn_call& call)
{
    const qu_string& text = this_text(call);
    const int length = text.utf8_length();
    const int start = call.nargs > 0 ? clamp(int_arg(call, 0), 0, length) : 0;
    const int end = call.nargs > 1 ? clamp(int_arg(call, 1), 0, length) : length;
    set_result(call,
               as_value(substring(text, start < end ? start : end, start < end ? end : start)));
}

void string_substr(const fn_call& call)
{
    if (call.nargs == 0)
    {
        return;
    }
    const qu_string& text = this_text(call);
    const int length = text.utf8_length();
    const int start = clamp(int_arg(call, 0), 0, length);
    const int count = call.nargs > 1 ? clamp(int_arg(call, 1), 0, length) : length;
    const int end = start + count < length ? start + count : length;
    if (start < end)
    {
        set_result(call, as_value(substring(text, start, end)));
    }
}

void string_split(const fn_call& call)
{
    const qu_string& text = this_text(call);
    const smart_ptr<as_array> pieces(
        new as_array(call.env != nullptr ? call.env->get_player() : nullptr));
    const qu_string delimiter = call.nargs > 0 ? call.arg(0).to_tu_string() : qu_string();
    const int limit = call.nargs > 1 ? int_arg(call, 1) : text.utf8_length();
    const int delimiterLength = delimiter.length();
    const char* s = text.c_str();
    if (delimiterLength == 0)
    {
        for (int i = 0; i < limit && *s != 0; ++i)
        {
            const char* from = s;
            (void)decode_next_unicode_character(&s);
            pieces->push(as_value(qu_string(from, static_cast<int>(s - from))));
        }
    }
    else
    {
        const char* p = s;
        for (int count = 0; count < limit && pieces->size() < as_array::MAX_ELEMENTS; ++count)
        {
            while (*s != 0 && std::strncmp(s, delimiter.c_str(), delimiterLength) != 0)
            {
                (void)decode_next_unicode_character(&s);
            }
            pieces->push(as_value(qu_string(p, static_cast<int>(s - p))));
            if (*s != 0)
            {
                s += delimiterLength;
                p = s;
            }
            if (*s == 0)
            {
                break;
            }
        }
    }
    set_result(call, as_value(pieces.get()));
}

void string_to_lowercase(const fn_call& call)
{
    set_result(call, as_value(change_case(this_text(call), std::tolower)));
}

void string_to_uppercase(const fn_call& call)
{
    set_result(call, as_value(change_case(this_text(call), std::toupper)));
}

void string_length(const fn_call& call)
{
    set_result(call, as_value(this_text(call).length()));
}

void as_number_to_string(const fn_call& call)
{
    const double x = call.this_value.to_number();
    if (call.nargs == 0)
    {
        // The same text as any number converted to a string.
        qu_string text;
        set_result(call, as_value(as_value(x).to_string(&text).c_str()));
        return;
    }
    const int radix = int_arg(call, 0);
    if (radix < 2 || radix > 36)
    {
        set_result(call, as_value(""));
        return;
    }
    static constexpr char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Negative numbers are written with a sign before the digits of their size.
    const double truncated = std::trunc(x);
    double v = std::isfinite(truncated) ? std::fabs(truncated) : 0.0;
    char digits[1100];
    int at = sizeof(digits) - 1;
    digits[at] = 0;
    do
    {
        digits[--at] = DIGITS[static_cast<int>(std::fmod(v, radix))];
        v = std::floor(v / radix);
    } while (v > 0 && at > 1);
    if (truncated < 0)
    {
        digits[--at] = '-';
    }
    set_result(call, as_value(digits + at));
}

void as_boolean_to_string(const fn_call& call)
{
    set_result(call, as_value(call.this_value.to_bool() ? "true" : "false"));
}

void does_nothing(const fn_call&) {}

}  // namespace

void as_global_string_ctor(const fn_call& call)
{
    qu_string buffer;
    set_result(call, as_value(call.nargs == 1 ? call.arg(0).to_string(&buffer) : qu_string()));
}

void as_global_number_ctor(const fn_call& call)
{
    set_result(call, as_value(call.nargs == 1 ? call.arg(0).to_number() : 0.0));
}

void as_global_boolean_ctor(const fn_call& call)
{
    set_result(call, as_value(call.nargs == 1 && call.arg(0).to_bool()));
}

void primitive_methods_init()
{
    static constexpr struct
    {
        int kind;
        const char* name;
        as_c_function_ptr entry;
    } METHODS[] = {
        {BUILTIN_STRING_METHOD, "toString", string_to_string},
        {BUILTIN_STRING_METHOD, "fromCharCode", string_from_char_code},
        {BUILTIN_STRING_METHOD, "charCodeAt", string_char_code_at},
        {BUILTIN_STRING_METHOD, "concat", string_concat},
        {BUILTIN_STRING_METHOD, "indexOf", string_index_of},
        {BUILTIN_STRING_METHOD, "lastIndexOf", string_last_index_of},
        {BUILTIN_STRING_METHOD, "slice", string_slice},
        {BUILTIN_STRING_METHOD, "split", string_split},
        {BUILTIN_STRING_METHOD, "substring", string_substring},
        {BUILTIN_STRING_METHOD, "substr", string_substr},
        {BUILTIN_STRING_METHOD, "toLowerCase", string_to_lowercase},
        {BUILTIN_STRING_METHOD, "toUpperCase", string_to_uppercase},
        {BUILTIN_STRING_METHOD, "charAt", string_char_at},
        {BUILTIN_NUMBER_METHOD, "toString", as_number_to_string},
        {BUILTIN_NUMBER_METHOD, "valueOf", does_nothing},
        {BUILTIN_BOOLEAN_METHOD, "toString", as_boolean_to_string},
        {BUILTIN_BOOLEAN_METHOD, "valueOf", does_nothing},
    };
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        set_builtin(method.kind, qu_stringi(method.name), value);
    }
    as_value getter;
    getter.set_as_c_function(string_length);
    set_builtin(BUILTIN_STRING_METHOD, qu_stringi("length"), as_value(getter, as_value()));
}

}  // namespace quire
