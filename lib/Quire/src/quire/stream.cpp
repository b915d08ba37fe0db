// The SWF body reader. Hostile input: every read asks the file object for exact byte counts and
// zeroes what did not arrive (marking the stream failed), bit counts above 32 are refused,
// strings stop at the end of their tag, and a tag's end is computed in 64 bits and never lies
// before its header, so a tag loop built on open_tag and close_tag always moves forward. A
// negative long tag length marks the stream, for the loader to refuse the movie.
#include "quire/stream.h"

#include "quire/log.h"
#include "quire/qu_file.h"
#include "quire/qu_string.h"

#include <climits>
#include <cstring>

namespace quire
{

namespace
{

constexpr int SCRATCH_RESERVE = 256;
constexpr int SHORT_LENGTH_BITS = 6;
constexpr std::uint16_t LONG_LENGTH_MARK = 0x3F;
constexpr int VU32_MAX_BYTES = 5;

}  // namespace

stream::stream(qu_file* input) : m_input(input)
{
    m_scratch.reserve(SCRATCH_RESERVE);
}

void stream::read_bytes(void* to, int count)
{
    m_unusedBits = 0;
    const int got = m_input->read(to, count);
    if (got < count)
    {
        std::memset(static_cast<char*>(to) + (got > 0 ? got : 0), 0,
                    static_cast<std::size_t>(count - (got > 0 ? got : 0)));
        m_readFailed = true;
    }
}

std::uint32_t stream::read_uint(int bitCount)
{
    if (bitCount < 0 || bitCount > 32)
    {
        log_error("quire: stream: bit field of %d bits refused\n", bitCount);
        m_readFailed = true;
        return 0;
    }
    std::uint32_t value = 0;
    while (bitCount > 0)
    {
        if (m_unusedBits == 0)
        {
            std::uint8_t byte = 0;
            read_bytes(&byte, 1);
            m_currentByte = byte;
            m_unusedBits = 8;
        }
        else if (bitCount >= m_unusedBits)
        {
            bitCount -= m_unusedBits;
            value |= static_cast<std::uint32_t>(m_currentByte) << bitCount;
            m_currentByte = 0;
            m_unusedBits = 0;
        }
        else
        {
            m_unusedBits = static_cast<std::uint8_t>(m_unusedBits - bitCount);
            value |= static_cast<std::uint32_t>(m_currentByte >> m_unusedBits);
            m_currentByte &= static_cast<std::uint8_t>((1u << m_unusedBits) - 1);
            bitCount = 0;
        }
    }
    return value;
}

std::int32_t stream::read_sint(int bitCount)
{
    std::uint32_t value = read_uint(bitCount);
    if (bitCount > 0 && bitCount < 32 && (value & (1u << (bitCount - 1))) != 0)
    {
        value |= ~0u << bitCount;
    }
    return static_cast<std::int32_t>(value);
}

std::uint8_t stream::read_u8()
{
    std::uint8_t byte = 0;
    read_bytes(&byte, 1);
    return byte;
}

std::uint16_t stream::read_u16()
{
    std::uint8_t bytes[2];
    read_bytes(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t stream::read_u32()
{
    std::uint8_t bytes[4];
    read_bytes(bytes, 4);
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

float stream::read_fixed()
{
    return static_cast<float>(static_cast<std::int32_t>(read_u32())) / 65536.0f;
}

float stream::read_float()
{
    const std::uint32_t bits = read_u32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

float stream::read_float16()
{
    const std::uint16_t half = read_u16();
    const std::uint32_t sign = static_cast<std::uint32_t>(half >> 15) << 31;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = static_cast<std::uint32_t>(half & 0x3FF) << 13;
    // The format's exponent bias is 16: 127 - 16 = 111 moves it to single precision.
    const std::uint32_t bits = sign | (exponent != 0 ? (exponent + 111) << 23 : 0) | mantissa;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double stream::read_double()
{
    const std::uint64_t low = read_u32();
    const std::uint64_t high = read_u32();
    const std::uint64_t bits = low | (high << 32);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::uint32_t stream::read_vu32()
{
    std::uint32_t value = 0;
    for (int i = 0; i < VU32_MAX_BYTES; ++i)
    {
        const std::uint32_t byte = read_u8();
        if (i == VU32_MAX_BYTES - 1)
        {
            value |= byte << 28;
            break;
        }
        value |= (byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
        {
            break;
        }
    }
    return value;
}

int stream::get_bytes_left_in_tag()
{
    if (m_tagStack.size() == 0)
    {
        return INT_MAX;
    }
    const int left = m_tagStack.back() - get_position();
    return left > 0 ? left : 0;
}

void stream::read_string(qu_string* to)
{
    m_unusedBits = 0;
    m_scratch.resize(0);
    for (int left = get_bytes_left_in_tag();; --left)
    {
        if (left <= 0)
        {
            m_readFailed = true;
            break;
        }
        char c = 0;
        if (m_input->read(&c, 1) < 1)
        {
            m_readFailed = true;
            break;
        }
        if (c == '\0')
        {
            break;
        }
        m_scratch.push_back(c);
    }
    m_scratch.push_back('\0');
    *to = qu_string(m_scratch.data(), m_scratch.size() - 1);
}

void stream::read_string_with_length(qu_string* to)
{
    read_string_with_length(read_u8(), to);
}

void stream::read_string_with_length(int length, qu_string* to)
{
    m_unusedBits = 0;
    if (length > get_bytes_left_in_tag())
    {
        log_error("quire: stream: string of %d bytes at %d runs past its tag; cut\n", length,
                  get_position());
        length = get_bytes_left_in_tag();
        m_readFailed = true;
    }
    if (length <= 0)
    {
        *to = "";
        return;
    }
    m_scratch.resize(length + 1);
    read_bytes(m_scratch.data(), length);
    m_scratch[length] = '\0';
    *to = m_scratch.data();
}

int stream::get_position()
{
    return m_input->get_position();
}

void stream::set_position(int position)
{
    m_unusedBits = 0;
    m_input->set_position(position);
}

int stream::open_tag()
{
    m_readFailed = false;
    const std::uint16_t header = read_u16();
    const int type = header >> SHORT_LENGTH_BITS;
    long long length = header & LONG_LENGTH_MARK;
    if (length == LONG_LENGTH_MARK)
    {
        length = static_cast<std::int32_t>(read_u32());
        if (length < 0)
        {
            m_negativeLength = true;
            length = 0;
        }
    }
    const long long end = static_cast<long long>(get_position()) + length;
    m_tagStack.push_back(end > INT_MAX ? INT_MAX : static_cast<int>(end));
    return type;
}

void stream::close_tag()
{
    assert(m_tagStack.size() > 0);
    if (m_tagStack.size() == 0)
    {
        return;
    }
    const int end = m_tagStack.back();
    m_tagStack.pop_back();
    set_position(end);
}

int stream::get_tag_end_position()
{
    return m_tagStack.size() == 0 ? get_position() : m_tagStack.back();
}

}  // namespace quire
