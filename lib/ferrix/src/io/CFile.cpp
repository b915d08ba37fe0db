#include "ferrix/io/CFile.h"

#include "io/FileNameScrambler.h"

namespace ferrix::io
{

CFile::CFile(std::FILE* stream, const char* path, bool scrambled)
    : m_stream(stream), m_path(path), m_scrambled(scrambled)
{
    const std::size_t separator = m_path.find_last_of("/\\");
    // Without a separator the whole path is the name.
    m_namePart = separator == core::stringc::npos ? 0 : separator + 1;
}

CFile::~CFile()
{
    if (m_stream != nullptr)
    {
        std::fclose(m_stream);
    }
}

void CFile::restoreFirstBytes(void* buffer, long filePos, long count) const
{
    if (m_scrambled && buffer != nullptr)
    {
        scrambler::unscrambleFirstBytes(static_cast<core::u8*>(buffer), filePos, count);
    }
}

}  // namespace ferrix::io
