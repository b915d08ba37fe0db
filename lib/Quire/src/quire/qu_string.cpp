#include "quire/qu_string.h"

#include "quire/allocator.h"
#include "quire/hash_functions.h"
#include "quire/log.h"
#include "quire/utf8.h"

#include <cstring>
#include <strings.h>

namespace quire
{

namespace
{

/// Heap buffer bytes for a text of length characters (at most MAX_LENGTH): length + 16 with the
/// low four bits clear.
int HeapCapacity(int length)
{
    return static_cast<int>((static_cast<std::size_t>(length) + 16) & ~std::size_t(15));
}

}  // namespace

qu_string::qu_string(const char* text) : qu_string()
{
    assign(text, text == nullptr ? 0 : static_cast<int>(std::strlen(text)));
}

qu_string::qu_string(const char* text, int length) : qu_string()
{
    assign(text, length);
}

void qu_string::copy_heap_text(const qu_string& other)
{
    assign(other.c_str(), other.length());
}

void qu_string::free_heap()
{
    free_internal(m_heap.buffer);
}

qu_string& qu_string::operator=(const char* text)
{
    // The text may lie inside this string's own buffer: copy it out first.
    qu_string copy(text);
    assign(copy.c_str(), copy.length());
    invalidate_hash();
    return *this;
}

qu_string& qu_string::operator=(const qu_string& other)
{
    if (this != &other)
    {
        assign(other.c_str(), other.length());
        m_hashFlags = (m_hashFlags & ~HASH_MASK) | other.get_hashi();
    }
    return *this;
}

qu_string& qu_string::operator+=(const char* text)
{
    return text != nullptr ? append(text, std::strlen(text)) : *this;
}

qu_string& qu_string::operator+=(const qu_string& other)
{
    return append(other.c_str(), static_cast<std::size_t>(other.length()));
}

qu_string& qu_string::append(const char* text, std::size_t count)
{
    const auto start = static_cast<std::size_t>(length());
    if (count > static_cast<std::size_t>(MAX_LENGTH) - start)
    {
        log_error("quire: a string of %zu bytes refused (at most %d bytes)\n", start + count,
                  MAX_LENGTH);
        return *this;
    }
    // The text may lie inside this string's own buffer, which resizing may move.
    const bool inside = text >= c_str() && text <= c_str() + start;
    const qu_string copy = inside ? qu_string(text, static_cast<int>(count)) : qu_string();
    const char* tail = inside ? copy.c_str() : text;
    resize(static_cast<int>(start + count));
    std::memcpy(data() + start, tail, count);
    invalidate_hash();
    return *this;
}

qu_string& qu_string::operator+=(char c)
{
    const char text[2] = {c, '\0'};
    return *this += text;
}

int qu_string::utf8_length() const
{
    int count = 0;
    for (const char* text = c_str(); decode_next_unicode_character(&text) != 0;)
    {
        ++count;
    }
    return count;
}

void qu_string::assign(const char* text, int length)
{
    if (length < 0 || text == nullptr)
    {
        length = 0;
    }
    resize(length);
    if (length > 0)
    {
        std::memmove(data(), text, static_cast<std::size_t>(length));
    }
}

void qu_string::resize(int length)
{
    if (length > MAX_LENGTH)
    {
        log_error("quire: a string of %d bytes refused (at most %d bytes)\n", length, MAX_LENGTH);
        length = 0;
    }
    if (length < 0)
    {
        length = 0;
    }
    const int size = length + 1;
    if (on_heap())
    {
        if (size == m_heap.size)
        {
            return;
        }
        if (length > INLINE_BYTES - 1)
        {
            const int capacity = HeapCapacity(length);
            if (m_heap.capacity != capacity)
            {
                m_heap.buffer = static_cast<char*>(
                    realloc_internal(m_heap.buffer, static_cast<std::size_t>(capacity),
                                     static_cast<std::size_t>(m_heap.capacity)));
                m_heap.capacity = capacity;
            }
            m_heap.size = size;
            m_heap.buffer[length] = '\0';
            return;
        }
        char* buffer = m_heap.buffer;
        std::memcpy(m_inline, buffer, INLINE_BYTES);
        free_internal(buffer);
        m_sizeByte = static_cast<std::uint8_t>(size);
        m_inline[length] = '\0';
        return;
    }
    if (size == m_sizeByte)
    {
        return;
    }
    if (length > INLINE_BYTES - 1)
    {
        const int capacity = HeapCapacity(length);
        auto* buffer = static_cast<char*>(malloc_internal(static_cast<std::size_t>(capacity)));
        std::memset(buffer, 0, static_cast<std::size_t>(capacity));
        std::memcpy(buffer, m_inline, m_sizeByte);
        m_sizeByte = HEAP_MARK;
        m_heap = heap_part{size, capacity, buffer};
        return;
    }
    m_sizeByte = static_cast<std::uint8_t>(size);
    m_inline[length] = '\0';
}

int qu_string::heap_capacity() const
{
    return on_heap() ? m_heap.capacity : 0;
}

bool qu_string::operator==(const qu_string& other) const
{
    return length() == other.length() &&
           std::memcmp(c_str(), other.c_str(), static_cast<std::size_t>(length())) == 0;
}

bool qu_string::operator==(const char* text) const
{
    return text != nullptr && std::strcmp(c_str(), text) == 0;
}

bool qu_string::operator<(const qu_string& other) const
{
    return std::strcmp(c_str(), other.c_str()) < 0;
}

void qu_string::update_hashi() const
{
    const unsigned int h = bernstein_hash_case_insensitive(c_str(), length());
    m_hashFlags = (m_hashFlags & ~HASH_MASK) | (h & HASH_MASK);
}

void qu_string::set_permanent(bool permanent)
{
    m_hashFlags = permanent ? (m_hashFlags | PERMANENT_FLAG) : (m_hashFlags & ~PERMANENT_FLAG);
}

bool qu_stringi::equals_ignoring_case(const qu_stringi& other) const
{
    return strcasecmp(c_str(), other.c_str()) == 0;
}

unsigned int string_hash_functor::operator()(const qu_string& text) const
{
    return bernstein_hash(text.c_str(), text.length());
}

}  // namespace quire
