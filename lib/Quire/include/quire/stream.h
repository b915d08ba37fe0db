#pragma once

#include "quire/array.h"

#include <cstdint>

namespace quire
{

class qu_file;
class qu_string;

/// Reads a SWF movie body: bit fields most significant bit first, little-endian numbers,
/// strings, and the stack of open tags so that every tag ends where its header says. Bytes
/// missing at the end of the data read as zero and mark the stream failed. Main thread only.
class stream
{
public:
    /// Reads from input, which the caller keeps alive and closes.
    explicit stream(qu_file* input);
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;

    /// The next bitCount bits (0 to 32) as an unsigned number; a larger count reads nothing,
    /// logs and gives 0.
    std::uint32_t read_uint(int bitCount);
    /// As read_uint, sign-extended from bit bitCount - 1.
    std::int32_t read_sint(int bitCount);
    bool read_bool() { return read_uint(1) != 0; }
    /// Drops the bits left in the current byte.
    void align() { m_unusedBits = 0; }

    std::uint8_t read_u8();
    std::int8_t read_s8() { return static_cast<std::int8_t>(read_u8()); }
    std::uint16_t read_u16();
    std::int16_t read_s16() { return static_cast<std::int16_t>(read_u16()); }
    std::uint32_t read_u32();
    /// 16.16 fixed point.
    float read_fixed();
    float read_float();
    /// A 16-bit float with exponent bias 16.
    float read_float16();
    double read_double();
    /// A variable-length unsigned number of 1 to 5 bytes, seven bits a byte, lowest first.
    std::uint32_t read_vu32();

    /// Bytes up to a zero byte, which is consumed; inside a tag, at most up to its end (the read
    /// then fails).
    void read_string(qu_string* to);
    /// A u8 length, then that many bytes.
    void read_string_with_length(qu_string* to);
    /// Exactly length bytes; none for length <= 0. Inside a tag a longer length is cut to the
    /// tag's end, logged, and fails the read.
    void read_string_with_length(int length, qu_string* to);

    /// Position of the next byte in the input.
    int get_position();
    /// Drops the pending bits and moves the input to position.
    void set_position(int position);

    /// Reads a tag header and opens the tag; returns its type. A negative long length opens an
    /// empty tag and sets negative_length_read, so the tag loop always moves on. Clears
    /// read_failed first.
    int open_tag();
    /// Moves to the end of the innermost open tag and closes it.
    void close_tag();
    /// End position of the innermost open tag; the position itself when no tag is open.
    int get_tag_end_position();
    /// Number of open tags.
    int get_tag_depth() const { return m_tagStack.size(); }

    /// The file read from, for data read directly (compressed blocks); not owned.
    qu_file* get_input() const { return m_input; }

    /// Whether a read ran past the end of the data (or a string past its tag) since the last
    /// tag was opened.
    bool read_failed() const { return m_readFailed; }
    /// Whether any tag header so far declared a negative long length.
    bool negative_length_read() const { return m_negativeLength; }
    /// Whether bytes of the innermost open tag remain and no read has failed.
    bool inside_tag() { return get_position() < get_tag_end_position() && !m_readFailed; }
    /// Bytes from the position to the end of the innermost open tag (0 past it); the largest int
    /// when no tag is open.
    int get_bytes_left_in_tag();

    /// count bytes into to, byte-aligned; what the data lacks is zeroed and fails the read.
    void read_bytes(void* to, int count);

private:
    qu_file* m_input;
    std::uint8_t m_currentByte = 0;
    std::uint8_t m_unusedBits = 0;
    bool m_readFailed = false;
    bool m_negativeLength = false;
    array<int> m_tagStack;
    array<char> m_scratch;
};

}  // namespace quire
