#pragma once

#include "Utils/IStreamBase.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

/// An engine file as a game stream: reads go through the engine's read file (which restores the
/// scrambled first bytes of a mapped file) and never pass the size; writes, when a write file is
/// given, go to the same opened stream at the one position both share. Sizes and positions past
/// 4 GiB are clamped to 32 bits. Main thread only.
class EngineFileStream : public IStreamBase
{
public:
    /// Holds file, which is not null, and writer, null for a stream that is only read; writer
    /// writes the stream file reads (both made over one opened file).
    explicit EngineFileStream(boost::intrusive_ptr<ferrix::io::IReadFile> file,
                              boost::intrusive_ptr<ferrix::io::IWriteFile> writer = nullptr);
    ~EngineFileStream() override;
    EngineFileStream(const EngineFileStream&) = delete;
    EngineFileStream& operator=(const EngineFileStream&) = delete;

    /// The size at open, grown by what this stream wrote past it.
    std::uint32_t size() const override { return m_size; }
    bool canRead() const override { return true; }
    bool canWrite() const override { return m_writer != nullptr; }
    /// The count copied; short only at the end or when the file delivers less than its size
    /// promises (logged once per stream).
    std::uint32_t peek(void* dst, std::uint32_t n) const override;
    std::uint32_t read(void* dst, std::uint32_t n) override;
    /// The count written; 0 on a stream without a writer, short when the disk refuses.
    std::uint32_t write(const void* src, std::uint32_t n) override;
    /// Positions past the size are clamped to it.
    void seek(std::uint32_t pos) override;
    std::uint32_t tell() const override;
    void skip(std::uint32_t n) override;

private:
    /// Reads up to n bytes, no further than the size, from the current position on.
    std::uint32_t readBounded(void* dst, std::uint32_t n) const;

    boost::intrusive_ptr<ferrix::io::IReadFile> m_file;
    boost::intrusive_ptr<ferrix::io::IWriteFile> m_writer;
    std::uint32_t m_size;
    mutable bool m_shortReadLogged = false;
};

/// Copies the rest of an engine file into an in-memory stream; null for a null file. The caller
/// owns the stream.
std::unique_ptr<IStreamBase> ReadWholeFile(boost::intrusive_ptr<ferrix::io::IReadFile> file);
