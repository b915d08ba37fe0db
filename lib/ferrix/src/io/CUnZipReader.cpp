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

boost::intrusive_ptr<IReadFile> CUnZipReader::openFile(const char* name)
{
    core::stringc path = m_basePath;
    path += name != nullptr ? name : "";
    boost::intrusive_ptr<CUnzipReadFile> file =
        adopt(new (memory::EMH_DEFAULT) CUnzipReadFile(path.c_str(), name));
    if (!file->isOpen())
    {
        return nullptr;
    }
    return file;
}

core::s32 CUnZipReader::findFile(const char* name) const
{
    const boost::intrusive_ptr<IReadFile> file = const_cast<CUnZipReader*>(this)->openFile(name);
    return file ? 1 : -1;
}

}  // namespace ferrix::io
