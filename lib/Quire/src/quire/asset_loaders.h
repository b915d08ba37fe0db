#pragma once

#include "quire/qu_string.h"
#include "quire/stream.h"

namespace quire
{

/// Adds the loaders of the tags that share definitions between movies (exports and imports)
/// and of the fonts, font names, event sounds and ActionScript 3 blocks to the tag loader table.
void register_asset_loaders();

/// Reads a u16 count, then that many entries of a u16 id and a zero-terminated name, each
/// handed to visit (id, name); the entries stop at the end of the open tag.
template <class Visit>
void read_id_names(stream* in, Visit visit)
{
    const int count = in->read_u16();
    for (int i = 0; i < count && in->inside_tag(); ++i)
    {
        const int id = in->read_u16();
        qu_string name;
        in->read_string(&name);
        visit(id, name);
    }
}

}  // namespace quire
