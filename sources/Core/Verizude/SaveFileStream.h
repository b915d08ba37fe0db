#pragma once

#include "Utils/IStreamBase.h"

#include <cstdint>

/// An open file of the save folder as a stream: one position for reading and writing, sizes
/// clamped to 32 bits. Owns its descriptor and closes it when destroyed. Main thread only.
class SaveFileStream : public IStreamBase
{
public:
    /// Takes over descriptor, open for reading or for writing as forWriting says.
    SaveFileStream(int descriptor, bool forWriting);
    ~SaveFileStream() override;
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;

    std::uint32_t size() const override;
    bool canRead() const override { return !m_forWriting; }
    bool canWrite() const override { return m_forWriting; }
    std::uint32_t peek(void* dst, std::uint32_t n) const override;
    std::uint32_t read(void* dst, std::uint32_t n) override;
    /// The count written; short when the disk refuses (full, failing), 0 on a reading stream.
    std::uint32_t write(const void* src, std::uint32_t n) override;
    void seek(std::uint32_t pos) override;
    std::uint32_t tell() const override { return m_position; }
    void skip(std::uint32_t n) override;

    /// Makes what was written durable (fsync); false when the disk reports a failure.
    [[nodiscard]] bool sync();
    /// The file's size in bytes without the 32-bit clamp.
    std::uint64_t byteSize() const;

private:
    int m_descriptor;
    bool m_forWriting;
    std::uint32_t m_position = 0;
};
