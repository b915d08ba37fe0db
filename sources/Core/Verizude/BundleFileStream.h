#pragma once

#include "Utils/IStreamBase.h"

#include "ferrix/io/CFile.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

/// A file opened by the game's file system as a stream over the engine's stdio file: one
/// position for reading and writing, sizes clamped to 32 bits, the scrambled first bytes of a
/// file reached through the file-name map restored on every read. Main thread only.
class BundleFileStream : public IStreamBase
{
public:
    /// Over file (with a stream), open for writing as well when forWriting.
    BundleFileStream(boost::intrusive_ptr<ferrix::io::CFile> file, bool forWriting);

    std::uint32_t size() const override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return m_forWriting; }
    std::uint32_t peek(void* dst, std::uint32_t n) const override;
    std::uint32_t read(void* dst, std::uint32_t n) override;
    std::uint32_t write(const void* src, std::uint32_t n) override;
    void seek(std::uint32_t pos) override;
    std::uint32_t tell() const override;
    void skip(std::uint32_t n) override;

private:
    boost::intrusive_ptr<ferrix::io::CFile> m_file;
    bool m_forWriting;
};
