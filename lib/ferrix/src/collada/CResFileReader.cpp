#include "ferrix/collada/CResFileReader.h"

#include "ferrix/io/IReadFile.h"

namespace ferrix::collada
{

long CResFileReader::tell()
{
    return m_file->getPos();
}

core::s32 CResFileReader::read(void* buffer, unsigned size)
{
    return m_file->read(buffer, size);
}

bool CResFileReader::seek(long position, bool relative)
{
    return m_file->seek(position, relative);
}

long CResFileReader::getSize()
{
    return m_file->getSize();
}

}  // namespace ferrix::collada
