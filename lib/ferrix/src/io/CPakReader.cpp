#include "io/CPakReader.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "io/ArchiveNames.h"

#include "base/LittleEndian.h"

#include <cstring>

namespace ferrix::io
{

CPakReader::CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : m_file(file), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths)
{
    if (m_file == nullptr)
    {
        return;
    }
    scanLocalHeader();
    archive::sortByLookupName(m_entries);
}

CPakReader::~CPakReader() = default;

void CPakReader::scanLocalHeader()
{
    core::u8 raw[12] = {};
    if (m_file->read(raw, sizeof(raw)) != static_cast<core::s32>(sizeof(raw)))
    {
        return;
    }
    std::memcpy(m_header.tag, raw, 4);
    m_header.directoryOffset = ReadU32Le(raw + 4);
    m_header.directoryLength = ReadU32Le(raw + 8);
    if (m_header.tag[0] != 'P' && m_header.tag[1] != 'A')
    {
        return;
    }
    const long fileSize = m_file->getSize();
    const core::u32 count = m_header.directoryLength / DIRECTORY_ENTRY_SIZE;
    const long directoryEnd = static_cast<long>(m_header.directoryOffset) +
                              static_cast<long>(count) * DIRECTORY_ENTRY_SIZE;
    if (directoryEnd > fileSize || !m_file->seek(static_cast<long>(m_header.directoryOffset)))
    {
        os::Printer::log("pack directory runs past the end of the archive", m_file->getFileName(),
                         ELL_ERROR);
        return;
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        core::u8 record[DIRECTORY_ENTRY_SIZE];
        if (m_file->read(record, DIRECTORY_ENTRY_SIZE) !=
            static_cast<core::s32>(DIRECTORY_ENTRY_SIZE))
        {
            return;
        }
        SPakFileEntry entry;
        const char* name = reinterpret_cast<const char*>(record);
        entry.storedName.assign(name, strnlen(name, NAME_SIZE));
        archive::extractFilename(entry, m_ignoreCase, m_ignorePaths);
        entry.dataOffset = ReadU32Le(record + NAME_SIZE);
        entry.dataSize = ReadU32Le(record + NAME_SIZE + 4);
        if (static_cast<long>(entry.dataOffset) + static_cast<long>(entry.dataSize) > fileSize)
        {
            os::Printer::log("pack member runs past the end of the archive, member refused",
                             entry.storedName.c_str(), ELL_ERROR);
            continue;
        }
        m_entries.push_back(entry);
    }
}

core::s32 CPakReader::findFile(const char* name) const
{
    return archive::findByLookupName(m_entries,
                                     archive::makeLookupKey(name, m_ignoreCase, m_ignorePaths));
}

boost::intrusive_ptr<IReadFile> CPakReader::openFile(const char* name)
{
    const core::s32 index = findFile(name);
    if (index == -1)
    {
        return nullptr;
    }
    const SPakFileEntry& entry = m_entries[static_cast<std::size_t>(index)];
    if (!m_file->seek(static_cast<long>(entry.dataOffset)))
    {
        return nullptr;
    }
    return createLimitReadFile(entry.lookupName.c_str(), m_file.get(),
                               static_cast<long>(entry.dataSize));
}

boost::intrusive_ptr<IFileArchive> createPakArchive(IReadFile* file, bool ignoreCase,
                                                    bool ignorePaths)
{
    return adopt(new (memory::EMH_DEFAULT) CPakReader(file, ignoreCase, ignorePaths));
}

}  // namespace ferrix::io
