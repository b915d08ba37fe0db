// The read-ahead buffer over another file object: reads come from a 4096-byte window; seeks
// inside the window only move the read offset.
#include "quire/qu_file.h"

#include <cstring>

namespace quire
{

namespace
{

constexpr int BUFFER_BYTES = 4096;

struct buffered_state
{
    qu_file* file;
    int bufferStart = 0;  // file position of the window's first byte
    int unread = 0;       // bytes of the window not yet delivered
    int offset = 0;       // read offset within the window
    unsigned char buffer[BUFFER_BYTES] = {};
};

buffered_state* State(const void* data)
{
    return static_cast<buffered_state*>(const_cast<void*>(data));
}

int BufferedRead(void* destination, int count, void* data)
{
    buffered_state* state = State(data);
    auto* to = static_cast<unsigned char*>(destination);
    int copied = 0;
    while (count > 0)
    {
        if (state->unread == 0)
        {
            state->bufferStart = state->file->get_position();
            state->offset = 0;
            state->unread = state->file->read(state->buffer, BUFFER_BYTES);
            if (state->unread <= 0)
            {
                state->unread = 0;
                break;
            }
        }
        const int chunk = state->unread < count ? state->unread : count;
        std::memcpy(to + copied, state->buffer + state->offset, static_cast<std::size_t>(chunk));
        state->offset += chunk;
        state->unread -= chunk;
        copied += chunk;
        count -= chunk;
    }
    return copied;
}

int BufferedWrite(const void*, int, void*)
{
    return 0;
}

int BufferedTell(const void* data)
{
    const buffered_state* state = State(data);
    return state->bufferStart + state->offset;
}

int BufferedSeek(int position, void* data)
{
    buffered_state* state = State(data);
    const int windowEnd = state->bufferStart + state->offset + state->unread;
    if (state->offset + state->unread > 0 && position >= state->bufferStart &&
        position <= windowEnd)
    {
        state->offset = position - state->bufferStart;
        state->unread = windowEnd - position;
        return position;
    }
    state->file->set_position(position);
    state->bufferStart = state->file->get_position();
    state->offset = 0;
    state->unread = 0;
    return state->bufferStart;
}

int BufferedSeekToEnd(void* data)
{
    buffered_state* state = State(data);
    state->file->go_to_end();
    state->bufferStart = state->file->get_position();
    state->offset = 0;
    state->unread = 0;
    return 0;
}

bool BufferedGetEof(void* data)
{
    buffered_state* state = State(data);
    return state->unread == 0 && state->file->get_eof();
}

int BufferedClose(void* data)
{
    delete State(data);
    return 0;
}

}  // namespace

qu_file* get_buffered_file(qu_file* file)
{
    auto* state = new buffered_state{file};
    state->bufferStart = file->get_position();
    return new qu_file(state, BufferedRead, BufferedWrite, BufferedSeek, BufferedSeekToEnd,
                       BufferedTell, BufferedGetEof, BufferedClose);
}

}  // namespace quire
