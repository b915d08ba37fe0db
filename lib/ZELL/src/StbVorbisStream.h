#pragma once

// stb_vorbis reads Ogg through a stream cursor where it expects a stdio FILE: its file type is
// the cursor while its declarations are read, and the five stdio calls it makes have overloads
// on the cursor that argument-dependent lookup picks over the C library's.

#include "zell/StreamInterface.h"

#include <cstddef>
#include <cstdio>

namespace zell
{

/// One byte (0 to 255); -1 at the end of the stream or for a null cursor.
int fgetc(StreamCursorInterface* cursor);
/// Reads itemSize × count bytes; returns the whole items read, 0 for a null cursor.
std::size_t fread(void* buffer, std::size_t itemSize, std::size_t count,
                  StreamCursorInterface* cursor);
/// The cursor's position; -1 for a null cursor.
long ftell(StreamCursorInterface* cursor);
/// Moves the cursor (origin as SEEK_SET, SEEK_CUR, SEEK_END); 0 whatever the cursor answers,
/// -1 for a null cursor.
int fseek(StreamCursorInterface* cursor, long offset, int origin);
/// The cursor belongs to the caller: nothing happens, 0.
int fclose(StreamCursorInterface* cursor);

}  // namespace zell

#define FILE zell::StreamCursorInterface
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY
#undef FILE
