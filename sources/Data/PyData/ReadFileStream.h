#pragma once

#include "Utils/IStreamBase.h"

#include "ferrix/io/IReadFile.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

/// A read-only stream over an engine file. Main thread only.
class ReadFileStream : public IStreamBase
{
public:
    /// Holds file, which is not null.
    explicit ReadFileStream(boost::intrusive_ptr<ferrix::io::IReadFile> file);
    ~ReadFileStream() override;
    ReadFileStream(const ReadFileStream&) = delete;
    ReadFileStream& operator=(const ReadFileStream&) = delete;

    std::uint32_t size() const override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }
    std::uint32_t peek(void* dst, std::uint32_t n) const override;
    std::uint32_t read(void* dst, std::uint32_t n) override;
    /// Writes nothing: 0.
    std::uint32_t write(const void* src, std::uint32_t n) override;
    void seek(std::uint32_t pos) override;
    std::uint32_t tell() const override;
    void skip(std::uint32_t n) override;

private:
    boost::intrusive_ptr<ferrix::io::IReadFile> m_file;
    std::uint32_t m_size;
};

/// Opens a design-data resource, such as "pydata/ai_pyarray.bin", through the file system of the
/// application's engine device and copies it whole into an in-memory stream; null when there is
/// no device or no such file. The caller owns the stream.
std::unique_ptr<IStreamBase> OpenPyDataResource(const char* path);

/// Copies the rest of an engine file into an in-memory stream; null for a null file.
std::unique_ptr<IStreamBase> ReadWholeFile(boost::intrusive_ptr<ferrix::io::IReadFile> file);
