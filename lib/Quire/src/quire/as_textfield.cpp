// The script methods of text fields and the global TextField constructor. A call whose this is
// not a text field, or whose argument is not an object, does nothing and answers undefined.
#include "quire/as_textfield.h"

#include "quire/as_environment.h"
#include "quire/as_sound.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/fn_call.h"
#include "quire/standard_method_map.h"

namespace quire
{

namespace
{

void textfield_get_text_format(const fn_call& call)
{
    auto* field = cast_to<edit_text_character>(call.this_ptr);
    if (field == nullptr || call.result == nullptr)
    {
        return;
    }
    as_value format;
    as_global_textformat_ctor(fn_call(&format, as_value(), call.env, 0, 0, "TextFormat"));
    if (as_object* object = format.to_object())
    {
        field->fill_text_format(object);
    }
    *call.result = format;
}

void textfield_set_text_format(const fn_call& call)
{
    auto* field = cast_to<edit_text_character>(call.this_ptr);
    as_object* format = call.nargs == 1 ? call.arg(0).to_object() : nullptr;
    if (field != nullptr && format != nullptr)
    {
        field->reset_format(format);
    }
}

}  // namespace

void edit_text_methods_init()
{
    as_value value;
    value.set_as_c_function(textfield_get_text_format);
    set_builtin(BUILTIN_EDIT_TEXT_METHOD, qu_stringi("getTextFormat"), value);
    value.set_as_c_function(textfield_set_text_format);
    set_builtin(BUILTIN_EDIT_TEXT_METHOD, qu_stringi("setTextFormat"), value);
}

void as_global_textfield_ctor(const fn_call& call)
{
    player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
    const smart_ptr<edit_text_character_def> definition(
        new edit_text_character_def(owner, 0.0f, 0.0f));
    const smart_ptr<character> field(definition->create_character_instance(nullptr, 0));
    if (call.result != nullptr)
    {
        *call.result = as_value(field.get());
    }
}

}  // namespace quire
