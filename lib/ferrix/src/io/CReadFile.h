#pragma once

#include "ferrix/io/CFile.h"
#include "ferrix/io/IReadFile.h"
#include "io/CAsyncReadQueue.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{

/// A disk file read through the C standard streams, with asynchronous reads on a worker thread.
class CReadFile : public IReadFile
{
public:
    /// Opens fileName through the file system's mapping; check isOpen afterwards.
    CReadFile(const char* fileName, bool scrambled);
    /// Over file, already opened (null or without a stream: not open), from its position.
    explicit CReadFile(boost::intrusive_ptr<CFile> file);

    core::s32 read(void* buffer, core::u32 count) override;
    bool readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                   void* userData) override;
    bool readAsync(void* buffer, core::u32 count, long offset, AsyncReadCallback callback,
                   void* userData) override;
    bool seek(long position, bool relative = false) override;
    boost::intrusive_ptr<IReadFile> clone() const override;
    long getSize() const override { return m_fileSize; }
    long getPos() const override;
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullPath() const override;
    /// True while the file holds an open stream.
    virtual bool isOpen() const { return m_file != nullptr; }

    /// True when the first bytes of the file are scrambled.
    bool isScrambled() const { return m_scrambled; }

    /// The worker and the queues of every asynchronous disk read.
    static CAsyncReadQueue AsyncReads;

private:
    friend class CAsyncReadQueue;

    /// Measures the opened file and takes its scrambling; drops a file without a stream.
    void adoptOpenedFile();

    boost::intrusive_ptr<CFile> m_file;
    long m_fileSize = 0;
    core::stringc m_fileName;
    bool m_scrambled = false;
    /// Asynchronous reads requested and not yet completed on the main thread.
    core::u32 m_asyncReadsOutstanding = 0;
};

}  // namespace ferrix::io
