#pragma once

#include "Utils/IStreamBase.h"

#include <cstdint>
#include <memory>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

/// A read-only stream over an engine file. Main thread only.
class ReadFileStream : public IStreamBase
{
public:
    /// Takes over one reference of file (dropped by the destructor); file is not null.
    explicit ReadFileStream(ferrix::io::IReadFile* file);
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
    ferrix::io::IReadFile* m_file;
    std::uint32_t m_size;
};

/// Opens a design-data resource, such as "pydata/ai_pyarray.bin", through the file system of the
/// application's engine device and copies it whole into an in-memory stream; null when there is
/// no device or no such file. The caller owns the stream.
std::unique_ptr<IStreamBase> OpenPyDataResource(const char* path);

/// Copies the rest of an engine file into an in-memory stream and drops the file (one
/// reference); null for a null file.
std::unique_ptr<IStreamBase> ReadWholeFile(ferrix::io::IReadFile* file);
