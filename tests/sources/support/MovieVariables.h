#pragma once

#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/character.h"
#include "quire/qu_string.h"

#include <string>

/// The converting text of the member name of the movie's root clip; empty without one.
inline std::string RootVariable(Folio* movie, const char* name)
{
    quire::as_value value;
    if (movie == nullptr || movie->GetFlashRoot() == nullptr ||
        !movie->GetFlashRoot()->get_member(quire::qu_stringi(name), &value))
    {
        return "";
    }
    return value.to_string();
}
