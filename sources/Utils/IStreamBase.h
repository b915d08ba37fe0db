#pragma once

#include <cstdint>

/// A byte stream: the game's files and in-memory buffers. Sizes, positions and counts are
/// unsigned 32-bit. Reads never pass the end; positions are clamped to the size. One thread at a
/// time.
class IStreamBase
{
public:
    virtual ~IStreamBase() = default;

    /// Total number of bytes in the stream.
    virtual std::uint32_t size() const = 0;
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    /// Copies up to n bytes from the read position without moving it; returns the count copied.
    virtual std::uint32_t peek(void* dst, std::uint32_t n) const = 0;
    /// As peek, then advances the read position by the count; returns it (0 at the end).
    virtual std::uint32_t read(void* dst, std::uint32_t n) = 0;
    /// Writes n bytes at the write position and advances it; returns the count written.
    virtual std::uint32_t write(const void* src, std::uint32_t n) = 0;
    /// Sets the read position.
    virtual void seek(std::uint32_t pos) = 0;
    /// The read position.
    virtual std::uint32_t tell() const = 0;
    /// Moves the read position forward by n.
    virtual void skip(std::uint32_t n) = 0;
    /// Sets the write position; by default the read position (one shared position).
    virtual void seekWrite(std::uint32_t pos) { seek(pos); }
    /// The write position; by default the read position.
    virtual std::uint32_t tellWrite() const { return tell(); }
};
