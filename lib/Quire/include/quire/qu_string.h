#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quire
{

/// The player's string: up to 14 characters inline, longer texts in a heap buffer growing in
/// steps of 16 bytes, with a cached 24-bit case-insensitive hash and a permanent (interned)
/// flag. Always zero-terminated; at most MAX_LENGTH bytes (longer appends are refused with a
/// log line). Main thread only.
class qu_string
{
public:
    /// The longest text a string holds: its heap buffer's size stays a positive int.
    static constexpr int MAX_LENGTH = 0x7FFFFFFF - 32;

    qu_string() { m_inline[0] = '\0'; }
    qu_string(const char* text);
    /// Copies exactly length bytes of text (which may hold zeros) and terminates them.
    qu_string(const char* text, int length);
    /// A copy of other's text and cached hash, not of its permanent flag.
    qu_string(const qu_string& other)
    {
        if (other.on_heap())
        {
            m_inline[0] = '\0';
            copy_heap_text(other);
        }
        else
        {
            // Short texts copy as they lie inline, terminator included.
            m_sizeByte = other.m_sizeByte;
            std::memcpy(m_inline, other.m_inline, INLINE_BYTES);
        }
        m_hashFlags = other.get_hashi();
    }
    ~qu_string()
    {
        if (on_heap())
        {
            free_heap();
        }
    }

    qu_string& operator=(const char* text);
    qu_string& operator=(const qu_string& other);
    qu_string& operator+=(const char* text);
    /// Appends every byte of other, zero bytes included.
    qu_string& operator+=(const qu_string& other);
    /// Appends one byte; a zero byte appends nothing.
    qu_string& operator+=(char c);

    /// Sets the length to length characters, keeping the leading ones; new bytes are unspecified
    /// until written, the terminator is always in place.
    void resize(int length);

    int length() const { return (on_heap() ? m_heap.size : m_sizeByte) - 1; }
    int size() const { return length(); }
    /// Characters of the UTF-8 text (an invalid sequence counts as one).
    int utf8_length() const;
    /// Bytes in the heap buffer, 0 while the text is inline.
    int heap_capacity() const;
    const char* c_str() const { return on_heap() ? m_heap.buffer : m_inline; }
    char* data() { return on_heap() ? m_heap.buffer : m_inline; }
    char operator[](int index) const { return c_str()[index]; }

    bool operator==(const qu_string& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const qu_string& other) const { return !(*this == other); }
    bool operator<(const qu_string& other) const;
    bool operator>(const qu_string& other) const { return other < *this; }

    /// The case-insensitive hash of the text (24 bits), computed on first use and cached.
    unsigned int get_hashi() const
    {
        if ((m_hashFlags & HASH_MASK) == HASH_MASK)
        {
            update_hashi();
        }
        return m_hashFlags & HASH_MASK;
    }
    /// Recomputes the cached case-insensitive hash.
    void update_hashi() const;

    bool is_permanent() const { return (m_hashFlags & PERMANENT_FLAG) != 0; }
    void set_permanent(bool permanent);

private:
    static constexpr std::uint8_t HEAP_MARK = 0xFF;
    static constexpr int INLINE_BYTES = 15;
    static constexpr std::uint32_t HASH_MASK = 0x00FFFFFF;
    static constexpr std::uint32_t PERMANENT_FLAG = 0x01000000;

    struct heap_part
    {
        std::int32_t size;
        std::int32_t capacity;
        char* buffer;
    };

    bool on_heap() const { return m_sizeByte == HEAP_MARK; }
    void assign(const char* text, int length);
    void free_heap();
    /// The copy constructor's part for a text in a heap buffer.
    void copy_heap_text(const qu_string& other);
    /// Appends count bytes of text (which may lie in this string); refused past MAX_LENGTH.
    qu_string& append(const char* text, std::size_t count);
    void invalidate_hash() { m_hashFlags |= HASH_MASK; }

    std::uint8_t m_sizeByte = 1;
    union
    {
        char m_inline[INLINE_BYTES];
        heap_part m_heap;
    };
    mutable std::uint32_t m_hashFlags = HASH_MASK;
};

/// The same string compared without regard to letter case.
class qu_stringi : public qu_string
{
public:
    using qu_string::qu_string;
    qu_stringi() = default;
    qu_stringi(const qu_string& other) : qu_string(other) {}

    bool operator==(const qu_stringi& other) const
    {
        // Texts equal but for letter case have the same length.
        return length() == other.length() &&
               (std::memcmp(c_str(), other.c_str(), static_cast<std::size_t>(length())) == 0 ||
                equals_ignoring_case(other));
    }
    bool operator!=(const qu_stringi& other) const { return !(*this == other); }

private:
    bool equals_ignoring_case(const qu_stringi& other) const;
};

/// Hashes a qu_string by its characters, case-sensitively.
struct string_hash_functor
{
    unsigned int operator()(const qu_string& text) const;
};

/// Hashes a qu_stringi by its cached case-insensitive hash.
struct stringi_hash_functor
{
    unsigned int operator()(const qu_stringi& text) const { return text.get_hashi(); }
};

}  // namespace quire
