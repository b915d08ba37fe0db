#pragma once

namespace quire
{

/// A growable byte buffer whose storage grows in steps of 256 bytes, or a read-only view of
/// memory it does not own (which it never frees). Main thread only.
class membuf
{
public:
    membuf() = default;
    /// A read-only view of size bytes at data; the caller keeps them alive.
    membuf(const void* data, int size);
    membuf(const membuf&) = delete;
    membuf& operator=(const membuf&) = delete;
    ~membuf();

    /// The capacity allocated for n bytes: 256 for 0, else n rounded up to a multiple of 256;
    /// -1 when that would not fit an int.
    static int capacity(int n);

    /// Makes room for n bytes (the storage grows only), recording n as the capacity; false
    /// (capacity 0) when no storage was obtained or the buffer is read-only.
    [[nodiscard]] bool reserve(int n);
    /// Sets the size to n; new bytes are not initialised. False (logged, buffer unchanged) for
    /// a read-only buffer, a negative size, a size whose capacity would pass the largest int,
    /// or storage not obtained.
    [[nodiscard]] bool resize(int n);
    /// Appends one byte; false on a read-only buffer.
    [[nodiscard]] bool append(unsigned char byte);

    int size() const { return m_size; }
    int get_capacity() const { return m_capacity; }
    unsigned char* data() { return m_readOnly ? nullptr : m_data; }
    const unsigned char* data() const { return m_data; }
    bool is_read_only() const { return m_readOnly; }

private:
    int m_size = 0;
    int m_capacity = 0;
    unsigned char* m_data = nullptr;
    bool m_readOnly = false;
};

}  // namespace quire
