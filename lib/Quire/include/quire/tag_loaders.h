#pragma once

namespace quire
{

class movie_definition_sub;
class stream;

/// Reads the rest of one tag (the stream is past its header) into def.
using loader_function = void (*)(stream* in, int tagType, movie_definition_sub* def);

/// Fills the process-wide loader table unless it is filled already. Main thread only.
void ensure_loaders_registered();
/// Whether the table has any loader.
bool is_tag_loaders_initialized();
/// Sets the loader of tagType.
void register_tag_loader(int tagType, loader_function loader);
/// Whether tagType has a loader, written to loader.
bool get_tag_loader(int tagType, loader_function* loader);
/// Empties the table (at shutdown).
void clears_tag_loaders();

}  // namespace quire
