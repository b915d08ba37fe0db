#include "io/CUnZipReader.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::io
{

CUnZipReader::CUnZipReader(IFileSystem* fileSystem, const char* basePath, bool ignoreCase,
                           bool ignorePaths)
    : CZipReader(nullptr, ignoreCase, ignorePaths),
      m_fileSystem(fileSystem),
      m_basePath(basePath != nullptr ? basePath : "")
{
    if (m_basePath.empty() || (m_basePath.back() != '/' && m_basePath.back() != '\\'))
    {
        m_basePath += '/';
    }
}

IReadFile* CUnZipReader::openFile(const char* name)
{
    core::stringc path = m_basePath;
    path += name != nullptr ? name : "";
    CUnzipReadFile* file = new (memory::EMH_DEFAULT) CUnzipReadFile(path.c_str(), name);
    if (!file->isOpen())
    {
        file->drop();
        return nullptr;
    }
    return file;
}

core::s32 CUnZipReader::findFile(const char* name) const
{
    IReadFile* file = const_cast<CUnZipReader*>(this)->openFile(name);
    if (file == nullptr)
    {
        return -1;
    }
    file->drop();
    return 1;
}

}  // namespace ferrix::io
