#include "quire/membuf.h"

#include "quire/allocator.h"
#include "quire/log.h"

#include <cassert>
#include <climits>
#include <cstddef>

namespace quire
{

namespace
{

constexpr int CAPACITY_STEP = 256;
// The largest size whose capacity, rounded up to a whole step, still fits an int.
constexpr int LARGEST_SIZE = INT_MAX / CAPACITY_STEP * CAPACITY_STEP;

}  // namespace

membuf::membuf(const void* data, int size)
    : m_size(size),
      m_capacity(size),
      m_data(static_cast<unsigned char*>(const_cast<void*>(data))),
      m_readOnly(true)
{
}

membuf::~membuf()
{
    if (!m_readOnly && m_capacity > 0)
    {
        free_internal(m_data);
    }
    m_data = nullptr;
}

int membuf::capacity(int n)
{
    if (n <= 0)
    {
        return CAPACITY_STEP;
    }
    if (n > LARGEST_SIZE)
    {
        return -1;
    }
    return (n + CAPACITY_STEP - 1) / CAPACITY_STEP * CAPACITY_STEP;
}

bool membuf::reserve(int n)
{
    assert(!m_readOnly);
    if (m_readOnly || n < 0)
    {
        return false;
    }
    if (m_data == nullptr)
    {
        m_data = static_cast<unsigned char*>(malloc_internal(static_cast<std::size_t>(n)));
    }
    else if (m_capacity < n)
    {
        m_data = static_cast<unsigned char*>(realloc_internal(
            m_data, static_cast<std::size_t>(n), static_cast<std::size_t>(m_capacity)));
    }
    m_capacity = m_data != nullptr ? n : 0;
    return m_data != nullptr;
}

bool membuf::resize(int n)
{
    if (m_readOnly || n < 0 || n > LARGEST_SIZE)
    {
        log_error("quire: membuf: cannot resize a %s buffer of %d bytes to %d bytes\n",
                  m_readOnly ? "read-only" : "writable", m_size, n);
        return false;
    }
    if (n == m_size)
    {
        return true;
    }
    if (m_capacity < n && !reserve(capacity(n)))
    {
        log_error("quire: membuf: no storage for %d bytes\n", n);
        return false;
    }
    m_size = n;
    return true;
}

bool membuf::append(unsigned char byte)
{
    const int at = m_size;
    if (m_size + 1 < m_capacity)
    {
        ++m_size;
    }
    else if (!resize(m_size + 1))
    {
        return false;
    }
    m_data[at] = byte;
    return true;
}

}  // namespace quire
