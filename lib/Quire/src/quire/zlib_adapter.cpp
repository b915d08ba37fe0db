// The inflater file: delivers the bytes of a zlib stream read from another file object.
// Corrupt or truncated data sets a sticky error: the read that met it returns what was
// inflated so far and every later read returns nothing, so no caller can spin on it. Positions
// are ints, so a stream delivers at most the largest int bytes, however much it would inflate.
#include "quire/log.h"
#include "quire/qu_file.h"

#include <zlib.h>

#include <climits>

namespace quire
{
namespace zlib_adapter
{

namespace
{

constexpr int INPUT_BYTES = 4096;
constexpr int SCRATCH_BYTES = 4096;
constexpr int ZLIB_ERROR_CODE = 5;

struct inflater_impl
{
    qu_file* file;
    z_stream zstream{};
    int initialFilePosition = 0;
    int logicalPosition = 0;
    bool atEnd = false;
    bool error = false;
    unsigned char input[INPUT_BYTES] = {};
};

inflater_impl* State(const void* data)
{
    return static_cast<inflater_impl*>(const_cast<void*>(data));
}

void Fail(inflater_impl* state, const char* what, int code)
{
    state->error = true;
    log_error("quire: inflater: %s (zlib %d: %s)\n", what, code,
              state->zstream.msg != nullptr ? state->zstream.msg : "no message");
}

int InflateFromStream(inflater_impl* state, void* destination, int count)
{
    if (count > INT_MAX - state->logicalPosition)
    {
        count = INT_MAX - state->logicalPosition;
    }
    if (state->error || count <= 0)
    {
        return 0;
    }
    z_stream& z = state->zstream;
    z.next_out = static_cast<Bytef*>(destination);
    z.avail_out = static_cast<uInt>(count);
    while (!state->atEnd && z.avail_out > 0)
    {
        if (z.avail_in == 0)
        {
            const int got = state->file->read(state->input, INPUT_BYTES);
            if (got <= 0)
            {
                break;
            }
            z.next_in = state->input;
            z.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END)
        {
            state->atEnd = true;
        }
        else if (result != Z_OK)
        {
            Fail(state, "bad compressed data", result);
            break;
        }
    }
    const int produced = count - static_cast<int>(z.avail_out);
    state->logicalPosition += produced;
    return produced;
}

bool Reset(inflater_impl* state)
{
    state->zstream.next_in = nullptr;
    state->zstream.avail_in = 0;
    if (inflateReset(&state->zstream) != Z_OK)
    {
        Fail(state, "reset failed", Z_STREAM_ERROR);
        return false;
    }
    state->file->set_position(state->initialFilePosition);
    state->logicalPosition = 0;
    state->atEnd = false;
    return true;
}

int InflaterRead(void* destination, int count, void* data)
{
    return InflateFromStream(State(data), destination, count);
}

int InflaterWrite(const void*, int, void*)
{
    return 0;
}

int InflaterTell(const void* data)
{
    return State(data)->logicalPosition;
}

bool InflaterGetEof(void* data)
{
    return State(data)->atEnd;
}

// Inflates and drops bytes until the logical position reaches target or the data ends.
void SkipTo(inflater_impl* state, int target)
{
    unsigned char scratch[SCRATCH_BYTES];
    while (state->logicalPosition < target)
    {
        const int missing = target - state->logicalPosition;
        const int want = missing < SCRATCH_BYTES ? missing : SCRATCH_BYTES;
        if (InflateFromStream(state, scratch, want) <= 0)
        {
            return;
        }
    }
}

int InflaterSeek(int position, void* data)
{
    inflater_impl* state = State(data);
    if (state->error)
    {
        return state->logicalPosition;
    }
    if (position < state->logicalPosition && !Reset(state))
    {
        return state->logicalPosition;
    }
    SkipTo(state, position);
    return state->logicalPosition;
}

int InflaterSeekToEnd(void* data)
{
    inflater_impl* state = State(data);
    if (!state->error)
    {
        SkipTo(state, INT_MAX);
    }
    return state->logicalPosition;
}

int InflaterClose(void* data)
{
    inflater_impl* state = State(data);
    // Give back the input zlib did not consume, so the file ends right after the stream.
    if (state->zstream.avail_in > 0)
    {
        state->file->set_position(state->file->get_position() -
                                  static_cast<int>(state->zstream.avail_in));
    }
    const int result = inflateEnd(&state->zstream);
    const bool failed = state->error || result != Z_OK;
    delete state;
    return failed ? ZLIB_ERROR_CODE : 0;
}

}  // namespace

qu_file* make_inflater(qu_file* file)
{
    auto* state = new inflater_impl{file};
    state->initialFilePosition = file->get_position();
    const int result = inflateInit(&state->zstream);
    if (result != Z_OK)
    {
        Fail(state, "cannot start", result);
    }
    return new qu_file(state, InflaterRead, InflaterWrite, InflaterSeek, InflaterSeekToEnd,
                       InflaterTell, InflaterGetEof, InflaterClose);
}

}  // namespace zlib_adapter
}  // namespace quire
