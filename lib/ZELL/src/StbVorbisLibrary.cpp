// The stb_vorbis decoder compiled over stream cursors (see StbVorbisStream.h). Every header it
// includes is read first, so the file type swap below reaches only the decoder's own code.
#include "StbVorbisStream.h"

#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <malloc.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

// Opening by file name is not offered: every stream comes through a cursor.
#define fopen(name, mode) nullptr
#define FILE zell::StreamCursorInterface
#include <stb/stb_vorbis.h>
