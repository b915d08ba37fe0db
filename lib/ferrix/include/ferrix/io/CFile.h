#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <cstdio>

namespace ferrix::io
{

/// A stdio stream shared by the read files, write files and clones on one opened path, through
/// boost::intrusive_ptr; made only by CFileSystem::open. The stream closes with the last holder.
class CFile
{
public:
    /// Takes ownership of stream, opened on path; scrambled when found through the name map.
    CFile(std::FILE* stream, const char* path, bool scrambled);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    /// The stream, owned by this object.
    std::FILE* getStream() const { return m_stream; }
    /// The stream's length in bytes, measured now (pending writes included), its position kept;
    /// 0 when it cannot be measured.
    long measureSize() const;
    /// The path that was opened.
    const core::stringc& getPath() const { return m_path; }
    /// The part of the path behind its last separator (the whole path without one).
    const char* getNamePart() const { return m_path.c_str() + m_namePart; }
    /// True when the file was found through the file-name map (its first bytes are scrambled).
    bool isScrambled() const { return m_scrambled; }

    friend void intrusive_ptr_add_ref(CFile* file) { ++file->m_referenceCount; }
    friend void intrusive_ptr_release(CFile* file)
    {
        if (--file->m_referenceCount == 0)
        {
            delete file;
        }
    }

private:
    core::s32 m_referenceCount = 0;
    std::FILE* m_stream;
    core::stringc m_path;
    std::size_t m_namePart;
    bool m_scrambled;
};

}  // namespace ferrix::io
