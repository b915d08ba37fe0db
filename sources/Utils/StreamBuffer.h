#pragma once

#include "Utils/IStreamBase.h"

#include <cstdint>
#include <vector>

/// The growable in-memory stream: content in blocks of 2048 bytes (stored bytes never move when
/// it grows), independent read and write positions. Owns its blocks. One thread at a time.
class StreamBuffer : public IStreamBase
{
public:
    /// Block size of a new or cleared stream, in bytes.
    static constexpr std::uint32_t DEFAULT_BLOCK_SIZE = 2048;

    /// An empty stream.
    StreamBuffer();
    /// A copy of the source from its current read position to its end, read at once into one block
    /// sized to it (static). A null or exhausted source gives an empty stream.
    explicit StreamBuffer(IStreamBase* source);
    ~StreamBuffer() override;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// The number of content bytes.
    std::uint32_t size() const override;
    /// Always true and false: writing works regardless.
    bool canRead() const override;
    bool canWrite() const override;
    std::uint32_t peek(void* dst, std::uint32_t n) const override;
    std::uint32_t read(void* dst, std::uint32_t n) override;
    /// Grows by whole blocks as needed; 0 (and nothing written) when the end would pass 4 GiB.
    std::uint32_t write(const void* src, std::uint32_t n) override;
    void seek(std::uint32_t pos) override;
    std::uint32_t tell() const override;
    void skip(std::uint32_t n) override;
    void seekWrite(std::uint32_t pos) override;
    std::uint32_t tellWrite() const override;
    /// The content bytes held by the block (0 for a block past the content or a negative index).
    virtual std::uint32_t size(int block) const;

    /// Frees every block; back to a new stream's state.
    void clear();
    /// Replaces the content by one block of exactly n uninitialised bytes (static), both positions
    /// 0; the caller fills it. n = 0 gives an empty static stream that grows by 2048-byte blocks.
    void expand(std::uint32_t n);
    /// The contiguous content of a static stream (size() bytes), or null after the internal check
    /// "static_" when the stream is not static; null for an empty static stream. Not owned.
    const std::uint8_t* data() const;

    /// The block size in bytes.
    std::uint32_t blockSize() const { return m_blockSize; }
    /// True when the stream is one block sized exactly to its content.
    bool isStatic() const { return static_; }

private:
    void freeBlocks();
    std::uint32_t copyOut(std::uint32_t from, std::uint8_t* dst, std::uint32_t count) const;

    std::uint32_t m_readPos = 0;
    std::uint32_t m_writePos = 0;
    std::uint32_t m_blockSize = DEFAULT_BLOCK_SIZE;
    /// The block table; ends with one null entry once anything is allocated.
    std::vector<std::uint8_t*> buffer_;
    std::uint32_t m_size = 0;
    bool static_ = false;
};
