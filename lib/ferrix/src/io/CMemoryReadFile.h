#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/io/IReadFile.h"

#include <boost/shared_ptr.hpp>

namespace ferrix::io
{

/// A read file over a block of memory, optionally owning it (shared with its clones).
class CMemoryReadFile : public IReadFile
{
public:
    /// Over size bytes at memory; with deleteWhenDropped the last clone frees them (FerrixFree).
    CMemoryReadFile(void* memory, long size, const char* fileName, bool deleteWhenDropped);

    core::s32 read(void* buffer, core::u32 count) override;
    bool readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                   void* userData) override;
    bool readAsync(void* buffer, core::u32 count, long offset, AsyncReadCallback callback,
                   void* userData) override;
    bool seek(long position, bool relative = false) override;
    boost::intrusive_ptr<IReadFile> clone() const override;
    long getSize() const override { return m_length; }
    long getPos() const override { return m_position; }
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullPath() const override { return m_fileName.c_str(); }
    const void* getBuffer(long* position) override;
    bool isAllInMemory() const override { return true; }

private:
    CMemoryReadFile(const CMemoryReadFile& other);

    const core::u8* m_buffer;
    boost::shared_ptr<void> m_owner;
    long m_length;
    long m_position = 0;
    core::stringc m_fileName;
};

}  // namespace ferrix::io
