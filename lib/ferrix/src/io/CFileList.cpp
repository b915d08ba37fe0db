#include "io/CFileList.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace ferrix::io
{

CFileList::CFileList(const core::stringc& directory) : m_path(directory)
{
    list();
}

void CFileList::list()
{
    m_entries.push_back(FileEntry{"..", "", 0, true});
    DIR* directory = m_path.empty() ? nullptr : opendir(m_path.c_str());
    if (directory != nullptr)
    {
        while (const dirent* item = readdir(directory))
        {
            if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            {
                continue;
            }
            FileEntry entry;
            entry.name = item->d_name;
            struct stat info;
            const core::stringc path = m_path + "/" + entry.name;
            if (stat(path.c_str(), &info) == 0)
            {
                entry.size = static_cast<core::s32>(
                    std::min<off_t>(info.st_size, std::numeric_limits<core::s32>::max()));
                entry.isDirectory = S_ISDIR(info.st_mode);
            }
            else
            {
                entry.isDirectory = item->d_type == DT_DIR;
            }
            m_entries.push_back(entry);
        }
        closedir(directory);
    }
    // Names in one directory differ, so any sort gives the same order.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const FileEntry& a, const FileEntry& b)
              {
                  if (a.isDirectory != b.isDirectory)
                  {
                      return a.isDirectory;
                  }
                  return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
              });
}

core::u32 CFileList::getFileCount() const
{
    return static_cast<core::u32>(m_entries.size());
}

const char* CFileList::getFileName(core::u32 index) const
{
    return index < m_entries.size() ? m_entries[index].name.c_str() : nullptr;
}

const char* CFileList::getFullFileName(core::u32 index)
{
    if (index >= m_entries.size())
    {
        return nullptr;
    }
    FileEntry& entry = m_entries[index];
    if (entry.fullName.empty())
    {
        entry.fullName = m_path;
        if (m_path.empty() || m_path.back() != '/')
        {
            entry.fullName += '/';
        }
        entry.fullName += entry.name;
    }
    return entry.fullName.c_str();
}

bool CFileList::isDirectory(core::u32 index) const
{
    return index < m_entries.size() && m_entries[index].isDirectory;
}

}  // namespace ferrix::io
