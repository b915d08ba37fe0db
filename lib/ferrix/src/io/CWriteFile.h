#pragma once

#include "ferrix/io/CFile.h"
#include "ferrix/io/IWriteFile.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{

/// A disk file written through the C standard streams.
class CWriteFile : public IWriteFile
{
public:
    /// Opens fileName through the file system's mapping ("ab" when appending, else "wb").
    CWriteFile(const char* fileName, bool append);
    /// Over file, already opened (null or without a stream: not open), from its position.
    explicit CWriteFile(boost::intrusive_ptr<CFile> file);

    core::s32 write(const void* buffer, core::u32 count) override;
    void flush() override;
    bool seek(long position, bool relative = false) override;
    long getPos() const override;
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullPath() const override;

    /// True while the file holds an open stream.
    bool isOpen() const { return m_file != nullptr; }
    /// Size measured at open.
    long getSizeAtOpen() const { return m_fileSize; }

private:
    core::stringc m_fileName;
    boost::intrusive_ptr<CFile> m_file;
    long m_fileSize = 0;
};

}  // namespace ferrix::io
