#pragma once

#include "quire/allocator.h"

#include <cassert>
#include <cstddef>
#include <new>

namespace quire
{

/// The player's growable array. Elements are relocated bytewise, so T must not point into
/// itself. Storage comes from the player's allocator; an array over a static buffer never
/// reallocates. Main thread only.
template <class T>
class array
{
public:
    array() = default;

    /// An array over storage it does not own: capacity elements at buffer, never reallocated.
    array(T* buffer, int capacity) : m_buffer(buffer), m_capacity(capacity), m_static(true) {}

    array(const array& other) { *this = other; }

    ~array()
    {
        for (int i = 0; i < m_size; ++i)
        {
            m_buffer[i].~T();
        }
        if (!m_static && m_buffer != nullptr)
        {
            free_internal(m_buffer);
        }
    }

    array& operator=(const array& other)
    {
        if (this != &other)
        {
            resize(other.m_size);
            for (int i = 0; i < m_size; ++i)
            {
                m_buffer[i] = other.m_buffer[i];
            }
        }
        return *this;
    }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_buffer; }
    const T* data() const { return m_buffer; }

    T& operator[](int index)
    {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    const T& operator[](int index) const
    {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    T& back() { return (*this)[m_size - 1]; }

    /// Appends a copy of value, growing the capacity by half when full.
    void push_back(const T& value) { emplace_back(value); }
    /// Appends value, moved.
    void push_back(T&& value) { emplace_back(static_cast<T&&>(value)); }

    /// Appends an element made of arguments, growing the capacity by half when full (the
    /// arguments may lie in the array); nothing when a static buffer is full.
    template <class... Arguments>
    void emplace_back(Arguments&&... arguments)
    {
        if (m_size < m_capacity) [[likely]]
        {
            new (m_buffer + m_size) T(static_cast<Arguments&&>(arguments)...);
            ++m_size;
            return;
        }
        grow_and_emplace(static_cast<Arguments&&>(arguments)...);
    }

    /// Removes the last element.
    void pop_back()
    {
        assert(m_size > 0);
        if (m_size > 0)
        {
            m_buffer[m_size - 1].~T();
            --m_size;
        }
    }

    /// Removes the last count elements (at most all; none for count <= 0), the last first; the
    /// size is written once.
    void pop_back(int count)
    {
        const int keep = count < m_size ? m_size - (count < 0 ? 0 : count) : 0;
        for (int i = m_size - 1; i >= keep; --i)
        {
            m_buffer[i].~T();
        }
        m_size = keep;
    }

    /// Appends count elements copied from values; nothing for count <= 0.
    void append(const T* values, int count)
    {
        if (count <= 0)
        {
            return;
        }
        const int start = m_size;
        resize(m_size + count);
        for (int i = 0; i < count; ++i)
        {
            m_buffer[start + i] = values[i];
        }
    }

    /// Destroys or default-constructs elements to reach count; shrinking keeps the storage.
    void resize(int count)
    {
        assert(count >= 0 && (!m_static || count <= m_capacity));
        if (count < 0 || (m_static && count > m_capacity))
        {
            return;  // a static buffer cannot grow
        }
        for (int i = count; i < m_size; ++i)
        {
            m_buffer[i].~T();
        }
        if (count > 0 && m_capacity < count)
        {
            reserve(count + count / 2);
        }
        for (int i = m_size; i < count; ++i)
        {
            new (m_buffer + i) T();
        }
        m_size = count;
    }

    /// Sets the storage to count elements (0 frees it); the caller keeps count >= size. Does
    /// nothing over a static buffer.
    void reserve(int count)
    {
        if (m_static)
        {
            return;
        }
        assert(count >= m_size);
        const std::size_t oldBytes = sizeof(T) * static_cast<std::size_t>(m_capacity);
        m_capacity = count;
        if (count > 0)
        {
            m_buffer = static_cast<T*>(
                realloc_internal(m_buffer, sizeof(T) * static_cast<std::size_t>(count), oldBytes));
        }
        else if (m_buffer != nullptr)
        {
            free_internal(m_buffer);
            m_buffer = nullptr;
        }
    }

    /// Destroys every element and frees the storage.
    void clear()
    {
        resize(0);
        reserve(0);
    }

private:
    /// emplace_back of a full array, kept out of line so that the common append stays small.
    template <class... Arguments>
    [[gnu::noinline]] void grow_and_emplace(Arguments&&... arguments)
    {
        assert(!m_static);
        if (m_static)
        {
            return;  // a full static buffer
        }
        T made(static_cast<Arguments&&>(arguments)...);
        reserve((m_size + 1) + (m_size + 1) / 2);
        new (m_buffer + m_size) T(static_cast<T&&>(made));
        ++m_size;
    }

    T* m_buffer = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    bool m_static = false;
};

}  // namespace quire
