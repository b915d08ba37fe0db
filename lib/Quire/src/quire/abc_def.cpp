// ActionScript 3 byte code is kept as read: the tag bounds the block, and the interpreter
// parses it when it builds classes.
#include "quire/abc_def.h"

#include "quire/log.h"
#include "quire/player.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr int VU30_MAX_BYTES = 5;
constexpr std::uint32_t MORE = 0x80;

}  // namespace

abc_def::abc_def(player* owner) : m_player(owner) {}

void abc_def::read(stream* in, movie_definition_sub*)
{
    const int length = in->get_tag_end_position() - in->get_position();
    if (length <= 0 || !m_code.resize(length))
    {
        return;
    }
    in->read_bytes(m_code.data(), length);
    if (in->read_failed())
    {
        log_error("abc_def: the byte code of %d bytes ends early\n", length);
        (void)m_code.resize(0);
    }
}

as_function* abc_def::get_class_constructor(const qu_string&) const
{
    return nullptr;
}

int read_vu30(std::uint32_t* value, const std::uint8_t* bytes, int available)
{
    std::uint32_t result = 0;
    for (int i = 0; i < VU30_MAX_BYTES && i < available; ++i)
    {
        const std::uint32_t byte = bytes[i];
        result |= (i == VU30_MAX_BYTES - 1 ? byte & 0x0F : byte & 0x7F) << (7 * i);
        if ((byte & MORE) == 0 || i == VU30_MAX_BYTES - 1)
        {
            *value = result;
            return i + 1;
        }
    }
    *value = 0;
    return 0;
}

}  // namespace quire
