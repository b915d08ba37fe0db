#include "ferrix/io/CFile.h"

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

long CFile::measureSize() const
{
    const long start = std::ftell(m_stream);
    long size = 0;
    if (start >= 0 && std::fseek(m_stream, 0, SEEK_END) == 0)
    {
        size = std::ftell(m_stream);
        (void)std::fseek(m_stream, start, SEEK_SET);
    }
    return size > 0 ? size : 0;
}

}  // namespace ferrix::io
