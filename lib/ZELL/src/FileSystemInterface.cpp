#include "zell/FileSystemInterface.h"

#include "CZipReader.h"
#include "ZellLog.h"
#include "zell/FileInterface.h"

namespace zell
{

FileSystemInterface* FileSystemInterface::s_instance = nullptr;

void ZellFileCloser::operator()(FileInterface* file) const
{
    (void)fileSystem->CloseFile(file);
}

FileSystemInterface::~FileSystemInterface() = default;

FileSystemInterface* FileSystemInterface::GetInstance()
{
    if (s_instance == nullptr)
    {
        s_instance = ZellNewFileSystem();
    }
    return s_instance;
}

void FileSystemInterface::DestroyInstance()
{
    ZellDelete(s_instance);
    s_instance = nullptr;
}

ZellString FileSystemInterface::FullName(const char* name) const
{
    ZellString fullName = m_directories.empty() ? ZellString() : m_directories.back();
    fullName += name;
    return fullName;
}

FileInterface* FileSystemInterface::OpenArchiveMember(const ZellString& fullName, int accessMode)
{
    int offset = 0;
    int size = 0;
    if (!m_archive->getFileInfo(fullName.c_str(), offset, size))
    {
        return nullptr;
    }
    void* handle = m_IOFunc.open(m_archive->GetPath().c_str(), accessMode);
    if (handle == nullptr)
    {
        return nullptr;
    }
    FileInterface* member = ZellNew<FileLimited>(handle, offset, size);
    if (member == nullptr)
    {
        m_IOFunc.close(handle);
    }
    return member;
}

FileInterface* FileSystemInterface::OpenFile(const char* name, int accessMode)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const ZellString fullName = FullName(name);
    if (m_archive != nullptr && m_archiveFirst)
    {
        if (FileInterface* member = OpenArchiveMember(fullName, accessMode))
        {
            return member;
        }
    }
    if (void* handle = m_IOFunc.open(fullName.c_str(), accessMode))
    {
        FileInterface* file = ZellNew<FileInterface>(handle);
        if (file == nullptr)
        {
            m_IOFunc.close(handle);
        }
        return file;
    }
    if (m_archive != nullptr && !m_archiveFirst)
    {
        return OpenArchiveMember(fullName, accessMode);
    }
    return nullptr;
}

ZellFilePtr FileSystemInterface::OpenOwnedFile(const char* name, int accessMode)
{
    return ZellFilePtr(OpenFile(name, accessMode), ZellFileCloser{this});
}

int FileSystemInterface::CloseFile(FileInterface* file)
{
    if (file == nullptr)
    {
        return -1;
    }
    if (file->GetFilePtr() != nullptr)
    {
        m_IOFunc.close(file->GetFilePtr());
    }
    ZellDelete(file);
    return 0;
}

int FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths,
                                    bool archiveFirst)
{
    // The old archive goes first, so it is not consulted while the new one is opened.
    m_archive.reset();
    m_archiveFirst = false;
    if (path == nullptr)
    {
        return -1;
    }
    ZellPtr<CZipReader> archive = ZellMakeOwned<CZipReader>(*this, path, ignoreCase, ignorePaths);
    if (archive == nullptr || !archive->IsOpen())
    {
        return -1;
    }
    // A file whose start is no zip member is not taken for an archive.
    if (archive->GetMemberCount() == 0)
    {
        logError("sound archive", path, "holds no zip member");
        return -1;
    }
    m_archive = std::move(archive);
    m_archiveFirst = archiveFirst;
    return 0;
}

int FileSystemInterface::PushDirectory(const char* directory)
{
    if (directory == nullptr)
    {
        return -1;
    }
    m_directories.emplace_back(directory);
    return 0;
}

int FileSystemInterface::PopDirectory()
{
    if (m_directories.empty())
    {
        return -1;
    }
    m_directories.pop_back();
    return 0;
}

}  // namespace zell
