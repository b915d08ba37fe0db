#include "Game/Menus/NativeFrame.h"

#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

int NativeFrame::Count() const
{
    return m_call.nargs;
}

bool NativeFrame::IsNumber(int index) const
{
    return m_call.arg(index).is_number();
}

bool NativeFrame::IsBool(int index) const
{
    return m_call.arg(index).get_type() == quire::as_value::BOOLEAN;
}

bool NativeFrame::IsString(int index) const
{
    return m_call.arg(index).is_string();
}

double NativeFrame::Number(int index) const
{
    return m_call.arg(index).to_number();
}

int NativeFrame::Int(int index) const
{
    return quire::to_int32(Number(index));
}

bool NativeFrame::Bool(int index) const
{
    return m_call.arg(index).to_bool();
}

const char* NativeFrame::String(int index) const
{
    return m_call.arg(index).to_string();
}

const char* NativeFrame::Name(int index) const
{
    return m_call.arg(index).to_xstring();
}

quire::as_object* NativeFrame::Object(int index) const
{
    return quire::cast_to<quire::as_object>(m_call.arg(index).to_object());
}

quire::as_array* NativeFrame::Array(int index) const
{
    return quire::cast_to<quire::as_array>(m_call.arg(index).to_object());
}

void NativeFrame::ReturnBool(bool value) const
{
    if (m_call.result != nullptr)
    {
        m_call.result->set_bool(value);
    }
}

void NativeFrame::ReturnNumber(double value) const
{
    if (m_call.result != nullptr)
    {
        m_call.result->set_double(value);
    }
}

void NativeFrame::ReturnString(const char* text) const
{
    if (m_call.result != nullptr)
    {
        m_call.result->set_string(text != nullptr ? text : "");
    }
}

void NativeFrame::ReturnObject(quire::as_object* object) const
{
    if (m_call.result != nullptr)
    {
        m_call.result->set_as_object(object);
    }
}

quire::as_object* NativeFrame::PushNewObject(quire::as_array& list) const
{
    quire::player* owner = m_call.env != nullptr ? m_call.env->get_player() : nullptr;
    const quire::smart_ptr<quire::as_object> object(new quire::as_object(owner));
    list.push(quire::as_value(object.get()));
    return object.get();
}

void SetNativeMember(quire::as_object& target, const char* name, const quire::as_value& value)
{
    (void)target.set_member(quire::qu_stringi(name), value);
}
