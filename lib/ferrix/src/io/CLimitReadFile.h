#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/io/IReadFile.h"

namespace ferrix::io
{

/// A window of another read file, used for archive members. Holds its own clone of that file,
/// or, made by its owner for itself, that file shared.
class CLimitReadFile : public IReadFile
{
public:
    /// How the window holds the file it was made over.
    enum class E_SOURCE
    {
        /// A clone of its own: the given file is neither grabbed nor moved.
        CLONE,
        /// The given file itself, grabbed; every read seeks it to the window's position first,
        /// so the window moves it. For readers that seek before each of their own reads.
        SHARE
    };

    /// The window of areaSize bytes from file's current position; the full path is the file's
    /// full path, "/" and name.
    CLimitReadFile(IReadFile* file, long areaSize, const char* name);
    /// As above, with the full path given (null: composed as above).
    CLimitReadFile(IReadFile* file, long areaSize, const char* name, const char* fullPath,
                   E_SOURCE source = E_SOURCE::CLONE);
    ~CLimitReadFile() override;

    core::s32 read(void* buffer, core::u32 count) override;
    bool readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                   void* userData) override;
    bool readAsync(void* buffer, core::u32 count, long offset, AsyncReadCallback callback,
                   void* userData) override;
    bool seek(long position, bool relative = false) override;
    boost::intrusive_ptr<IReadFile> clone() const override;
    long getSize() const override { return m_areaSize; }
    long getPos() const override { return m_position - m_areaStart; }
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullPath() const override { return m_fullPath.c_str(); }

    /// False when the underlying file could not be cloned; the window then reads nothing.
    bool isValid() const { return m_file != nullptr; }

private:
    CLimitReadFile() = default;

    core::stringc m_fileName;
    core::stringc m_fullPath;
    long m_areaSize = 0;
    long m_areaStart = 0;
    long m_areaEnd = 0;
    boost::intrusive_ptr<IReadFile> m_file;
    long m_position = 0;
};

}  // namespace ferrix::io
