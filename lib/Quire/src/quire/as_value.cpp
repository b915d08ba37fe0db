#include "quire/as_value.h"

#include "quire/as_function.h"
#include "quire/as_object.h"
#include "quire/permanent_string.h"

#include <cmath>
#include <cstdlib>

namespace quire
{

const as_value as_value::s_undefined;

as_value& as_value::operator=(const as_value& other)
{
    if (this == &other)
    {
        return *this;
    }
    switch (other.m_type)
    {
        case UNDEFINED:
            set_undefined();
            break;
        case BOOLEAN:
            set_bool(other.m_bool);
            break;
        case NUMBER:
            set_double(other.m_number);
            break;
        case STRING_POINTER:
            set_tu_string(*other.m_string);
            break;
        case STRING:
            set_tu_string(*other.m_owned);
            break;
        case OBJECT:
            set_as_object(other.m_object);
            break;
    }
    m_flags = other.m_flags;
    return *this;
}

void as_value::drop_refs()
{
    if (m_type == STRING)
    {
        delete m_owned;
    }
    else if (m_type == OBJECT && m_object != nullptr)
    {
        m_object->drop_ref();
    }
    m_type = UNDEFINED;
}

void as_value::set_undefined()
{
    drop_refs();
    m_flags = 0;
}

void as_value::set_bool(bool value)
{
    drop_refs();
    m_type = BOOLEAN;
    m_bool = value;
}

void as_value::set_double(double value)
{
    drop_refs();
    m_type = NUMBER;
    m_number = value;
}

void as_value::set_tu_string(const qu_string& text)
{
    if (m_type == STRING && m_owned == &text)
    {
        return;
    }
    if (text.is_permanent())
    {
        drop_refs();
        m_type = STRING_POINTER;
        m_string = &text;
        return;
    }
    auto* copy = new qu_string(text);
    drop_refs();
    m_type = STRING;
    m_owned = copy;
}

void as_value::set_string(const char* text)
{
    if (m_type == STRING)
    {
        *m_owned = text;
        return;
    }
    drop_refs();
    m_type = STRING;
    m_owned = new qu_string(text);
}

void as_value::set_as_object(as_object* object)
{
    if (m_type == OBJECT && m_object == object)
    {
        return;
    }
    if (object != nullptr)
    {
        object->add_ref();
    }
    drop_refs();
    m_type = OBJECT;
    m_object = object;
}

double as_value::to_number() const
{
    switch (m_type)
    {
        case BOOLEAN:
            return m_bool ? 1.0 : 0.0;
        case NUMBER:
            return m_number;
        case STRING_POINTER:
        case STRING:
        {
            const char* text = to_tu_string().c_str();
            char* end = nullptr;
            const double value = std::strtod(text, &end);
            return end == text || *end != '\0' ? std::nan("") : value;
        }
        default:
            return std::nan("");
    }
}

bool as_value::to_bool() const
{
    switch (m_type)
    {
        case BOOLEAN:
            return m_bool;
        case NUMBER:
            return m_number != 0.0 && !std::isnan(m_number);
        case STRING_POINTER:
        case STRING:
            return to_tu_string().length() > 0;
        case OBJECT:
            return m_object != nullptr;
        default:
            return false;
    }
}

const qu_string& as_value::to_tu_string() const
{
    if (m_type == STRING_POINTER)
    {
        return *m_string;
    }
    if (m_type == STRING)
    {
        return *m_owned;
    }
    return s_empty_name;
}

as_object* as_value::to_object() const
{
    return m_type == OBJECT ? m_object : nullptr;
}

as_function* as_value::to_function() const
{
    return cast_to<as_function>(to_object());
}

void as_value::set_as_c_function(void (*entry)(const fn_call& call))
{
    set_as_object(new as_c_function(nullptr, entry));
}

bool as_value::operator==(const as_value& other) const
{
    if (is_string() && other.is_string())
    {
        return to_tu_string() == other.to_tu_string();
    }
    if (m_type != other.m_type)
    {
        return false;
    }
    switch (m_type)
    {
        case BOOLEAN:
            return m_bool == other.m_bool;
        case NUMBER:
            return m_number == other.m_number;
        case OBJECT:
            return m_object == other.m_object;
        default:
            return true;
    }
}

}  // namespace quire
