// The Array methods of the standard method map, and the two sort comparators.
#include "native_calls.h"
#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/standard_method_map.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace quire
{

namespace
{

constexpr int CASEINSENSITIVE = 1;
constexpr int DESCENDING = 2;
constexpr int NUMERIC = 16;

as_array* this_array(const fn_call& call)
{
    return cast_to<as_array>(call.this_ptr);
}

smart_ptr<as_array> new_array(const fn_call& call)
{
    return smart_ptr<as_array>(
        new as_array(call.env != nullptr ? call.env->get_player() : nullptr));
}

/// A position argument: truncated, a negative one counted from the end once.
int position(const as_value& value, int count)
{
    const int at = to_int32(value.to_number());
    return at < 0 ? at + count : at;
}

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

/// Whether a sorts before b under the standard options.
bool standard_before(const as_value& a, const as_value& b, int options)
{
    int order = 0;
    if ((options & NUMERIC) != 0)
    {
        const double x = a.to_number();
        const double y = b.to_number();
        order = x < y ? -1 : (y < x ? 1 : 0);
    }
    else
    {
        const char* x = a.to_tu_string().c_str();
        const char* y = b.to_tu_string().c_str();
        if ((options & CASEINSENSITIVE) != 0)
        {
            order = strcasecmp(x, y);
        }
        if (order == 0)
        {
            order = std::strcmp(x, y);
        }
    }
    return (options & DESCENDING) != 0 ? order > 0 : order < 0;
}

/// Whether a sorts before b by the script's compare function (called with b, then a).
bool custom_before(const as_value& compare, as_environment* env, const as_value& a,
                   const as_value& b)
{
    env->push(a);
    env->push(b);
    const as_value answer = call_method(compare, env, compare, 2, env->get_top_index(), "sort");
    env->drop(2);
    return to_int32(answer.to_number()) == 1;
}

/// A bottom-up merge sort: every comparison reads two elements inside the array, so a compare
/// function with inconsistent answers gives some order but never reads outside it.
template <class Before>
void merge_sort(array<as_value>* values, Before before)
{
    const int count = values->size();
    array<as_value> scratch;
    scratch.resize(count);
    for (int width = 1; width < count; width *= 2)
    {
        for (int low = 0; low < count; low += 2 * width)
        {
            const int middle = low + width < count ? low + width : count;
            const int high = low + 2 * width < count ? low + 2 * width : count;
            int left = low;
            int right = middle;
            for (int out = low; out < high; ++out)
            {
                const bool takeRight =
                    left >= middle || (right < high && before((*values)[right], (*values)[left]));
                scratch[out] = takeRight ? (*values)[right++] : (*values)[left++];
            }
        }
        for (int i = 0; i < count; ++i)
        {
            (*values)[i] = scratch[i];
        }
    }
}

void as_array_tostring(const fn_call& call)
{
    if (as_array* self = this_array(call))
    {
        set_result(call, as_value(self->join(",")));
    }
}

void as_array_push(const fn_call& call)
{
    if (as_array* self = this_array(call))
    {
        for (int i = 0; i < call.nargs && self->size() < as_array::MAX_ELEMENTS; ++i)
        {
            self->push(call.arg(i));
        }
        set_result(call, as_value(self->size()));
    }
}

void as_array_pop(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self != nullptr && self->size() > 0)
    {
        set_result(call, self->values().back());
        self->values().pop_back();
    }
}

void as_array_concat(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr)
    {
        return;
    }
    const smart_ptr<as_array> made = new_array(call);
    made->values() = self->values();
    for (int i = 0; i < call.nargs; ++i)
    {
        if (as_array* other = cast_to<as_array>(call.arg(i).to_object()))
        {
            for (int j = 0; j < other->size() && made->size() < as_array::MAX_ELEMENTS; ++j)
            {
                made->push(other->values()[j]);
            }
        }
    }
    set_result(call, as_value(made.get()));
}

void as_array_join(const fn_call& call)
{
    if (as_array* self = this_array(call))
    {
        set_result(call,
                   as_value(self->join(call.nargs > 0 ? call.arg(0).to_tu_string().c_str() : ",")));
    }
}

void as_array_reverse(const fn_call& call)
{
    if (as_array* self = this_array(call))
    {
        array<as_value>& values = self->values();
        for (int low = 0, high = values.size() - 1; low < high; ++low, --high)
        {
            const as_value saved = values[low];
            values[low] = values[high];
            values[high] = saved;
        }
    }
}

void as_array_sort(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr)
    {
        return;
    }
    const smart_ptr<as_array> hold(self);
    const bool custom = call.arg(0).is_function();
    const int options = to_int32(call.arg(custom ? 1 : 0).to_number());
    if (self->size() > 0)
    {
        if (custom)
        {
            as_environment fresh(self->get_player());
            as_environment* env = call.env != nullptr ? call.env : &fresh;
            const as_value compare = call.arg(0);
            // The compare function may change the array: sort a copy and put it back.
            array<as_value> values = self->values();
            merge_sort(&values, [&](const as_value& a, const as_value& b)
                       { return custom_before(compare, env, a, b); });
            self->values() = values;
        }
        else
        {
            merge_sort(&self->values(), [options](const as_value& a, const as_value& b)
                       { return standard_before(a, b, options); });
        }
    }
    set_result(call, as_value(self));
}

void as_array_shift(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr || self->size() == 0)
    {
        return;
    }
    array<as_value>& values = self->values();
    set_result(call, values[0]);
    for (int i = 1; i < values.size(); ++i)
    {
        values[i - 1] = values[i];
    }
    values.pop_back();
}

void as_array_unshift(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr)
    {
        return;
    }
    array<as_value> values;
    for (int i = 0; i < call.nargs && i < as_array::MAX_ELEMENTS; ++i)
    {
        values.push_back(call.arg(i));
    }
    for (int i = 0; i < self->size() && values.size() < as_array::MAX_ELEMENTS; ++i)
    {
        values.push_back(self->values()[i]);
    }
    self->values() = values;
    set_result(call, as_value(self->size()));
}

void as_array_slice(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr)
    {
        return;
    }
    const int count = self->size();
    const int start = clamp(call.nargs > 0 ? position(call.arg(0), count) : 0, 0, count);
    const int end = clamp(call.nargs > 1 ? position(call.arg(1), count) : count, 0, count);
    const smart_ptr<as_array> made = new_array(call);
    for (int i = start; i < end; ++i)
    {
        made->push(self->values()[i]);
    }
    set_result(call, as_value(made.get()));
}

void as_array_splice(const fn_call& call)
{
    as_array* self = this_array(call);
    if (self == nullptr)
    {
        return;
    }
    const int count = self->size();
    const int start = call.nargs > 0 ? position(call.arg(0), count) : 0;
    const double wanted = call.nargs > 1 ? call.arg(1).to_number() : count - start;
    const int removing = std::isnan(wanted) ? 0 : to_int32(wanted);
    const long endWide = static_cast<long>(start) + removing;
    const int end = static_cast<int>(endWide < 0 ? 0 : (endWide > count ? count : endWide));
    const int walkStart = clamp(start, 0, count);
    const bool inserting = call.nargs > 2 && !call.arg(2).is_undefined();
    const smart_ptr<as_array> removed = new_array(call);
    array<as_value> kept;
    for (int j = 0; j < count; ++j)
    {
        if (j == walkStart && inserting)
        {
            kept.push_back(call.arg(2));
        }
        if (j >= walkStart && j < end)
        {
            removed->push(self->values()[j]);
        }
        else
        {
            kept.push_back(self->values()[j]);
        }
    }
    self->values() = kept;
    set_result(call, as_value(removed.get()));
}

void as_array_length(const fn_call& call)
{
    if (as_array* self = this_array(call))
    {
        set_result(call, as_value(self->size()));
    }
}

}  // namespace

void array_methods_init()
{
    static constexpr struct
    {
        const char* name;
        as_c_function_ptr entry;
    } METHODS[] = {
        {"toString", as_array_tostring}, {"push", as_array_push},    {"pop", as_array_pop},
        {"concat", as_array_concat},     {"join", as_array_join},    {"reverse", as_array_reverse},
        {"sort", as_array_sort},         {"shift", as_array_shift},  {"unshift", as_array_unshift},
        {"slice", as_array_slice},       {"splice", as_array_splice}};
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        set_builtin(BUILTIN_ARRAY_METHOD, qu_stringi(method.name), value);
    }
    as_value getter;
    getter.set_as_c_function(as_array_length);
    set_builtin(BUILTIN_ARRAY_METHOD, qu_stringi("length"), as_value(getter, as_value()));
}

}  // namespace quire
