#pragma once

namespace quire
{

struct fn_call;

/// Fills the text field method table: getTextFormat and setTextFormat.
void edit_text_methods_init();
/// new TextField(): a parentless field of a 0 x 0 definition with a new empty font.
void as_global_textfield_ctor(const fn_call& call);

}  // namespace quire
