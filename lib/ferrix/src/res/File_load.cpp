#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/res/FileReader.h"
#include "res/StoredHeader.h"

#include "base/LittleEndian.h"

#include <cstring>
#include <memory>

// Loading a stored file: every size in the header is checked against the stored size, and the
// stored size against the bytes the reader has, before anything is allocated; nothing is kept
// when a check fails, so a refused file leaves an empty record behind.

namespace ferrix::res
{

namespace
{

struct SFerrixDeleter
{
    void operator()(void* block) const { FerrixFree(block); }
};
using ScopedBlock = std::unique_ptr<core::u8, SFerrixDeleter>;

ScopedBlock allocate(core::u64 size)
{
    return ScopedBlock(
        static_cast<core::u8*>(FerrixAlloc(size == 0 ? 1 : size, memory::EMH_DEFAULT)));
}

bool readExactly(FileReader* reader, void* buffer, core::u64 size)
{
    return size == 0 ||
           reader->read(buffer, static_cast<unsigned>(size)) == static_cast<core::s32>(size);
}

}  // namespace

// ---- Loading form ----

int File::Init(FileReader* reader)
{
    clear();
    if (reader == nullptr)
    {
        refuse("no reader");
        return 1;
    }
    SStoredHeader header{};
    if (!readImage(reader, header) || !readSections(reader))
    {
        clear();
        return 1;
    }
    if (!readDependencyName(header))
    {
        clear();
        return 1;
    }
    loadDependency();
    const bool relocated = relocate(m_relocationTable);
    FerrixFree(m_relocationTable);
    m_relocationTable = nullptr;
    if (!relocated)
    {
        clear();
        return 1;
    }
    m_ok = 1;
    return 0;
}

bool File::readImage(FileReader* reader, SStoredHeader& header)
{
    const long fileSize = reader->getSize();
    core::u8 raw[HEADER_SIZE] = {};
    if (fileSize < static_cast<long>(HEADER_SIZE) || !reader->seek(0, false) ||
        !readExactly(reader, raw, HEADER_SIZE))
    {
        return refuse("file is shorter than its header");
    }
    header = decodeStoredHeader(raw);
    if (!hasMagic(header))
    {
        return refuse("wrong magic");
    }
    if (header.HeaderSize != HEADER_SIZE)
    {
        return refuse("header size is not 60 bytes");
    }
    if ((header.Flags & FLAG_RELOCATED) != 0)
    {
        // Only an image in memory can have been relocated; a stored file never is.
        return refuse("stored file claims to be relocated already");
    }
    if (header.Base != 0 && header.Base != DEPENDENCY_BASE)
    {
        return refuse("unknown address base");
    }
    if (header.StoredSize >= DEPENDENCY_SELECTOR)
    {
        return refuse("stored size is 2 GiB or more");
    }
    if (static_cast<core::u64>(fileSize) < header.StoredSize)
    {
        return refuse("file is truncated: shorter than its stored size");
    }
    const core::u64 tableBytes = 4ull * header.RelocationCount;
    const core::u64 outside = HEADER_SIZE + tableBytes +
                              static_cast<core::u64>(header.SectionPartSize) + header.TrailingCount;
    if (outside > header.StoredSize)
    {
        return refuse("relocation table, sections and trailing bytes exceed the stored size");
    }
    if (header.SectionPartSize > 0 &&
        (header.SectionCount == 0 || header.SectionCount > header.SectionPartSize / 8))
    {
        return refuse("section table does not fit its section part");
    }
    m_base = header.Base;
    m_storedSize = header.StoredSize;
    m_relocationCount = header.RelocationCount;
    m_tableBytes = static_cast<core::u32>(tableBytes);
    m_sectionPartSize = header.SectionPartSize;
    m_sectionCount = header.SectionPartSize > 0 ? header.SectionCount : 0;
    m_trailingCount = header.TrailingCount;
    m_sectionPartStart = header.StoredSize - header.SectionPartSize - header.TrailingCount;
    m_oneBlockPerSection = header.OneBlockPerSection != 0 ? 1 : 0;
    m_mainSize = m_sectionPartStart - m_tableBytes;

    m_relocationTable = allocate(tableBytes).release();
    ScopedBlock image = allocate(m_mainSize);
    std::memcpy(image.get(), raw, HEADER_SIZE);
    if (!readExactly(reader, m_relocationTable, tableBytes) ||
        !readExactly(reader, image.get() + HEADER_SIZE, m_mainSize - HEADER_SIZE))
    {
        return refuse("file is truncated");
    }
    m_image = image.release();
    m_ownsImage = true;
    return true;
}

bool File::readSections(FileReader* reader)
{
    if (m_sectionPartSize == 0)
    {
        return true;
    }
    const core::u32 count = m_sectionCount;
    m_sectionTable =
        static_cast<SSection*>(FerrixAlloc(sizeof(SSection) * count, memory::EMH_DEFAULT));
    core::u8* raw = reinterpret_cast<core::u8*>(m_sectionTable);
    if (!readExactly(reader, raw, 8ull * count))
    {
        return refuse("file is truncated in its section table");
    }
    // Section data follows the table, each section right behind the one before.
    core::u64 expected = static_cast<core::u64>(m_sectionPartStart) + 8ull * count;
    const core::u64 end = static_cast<core::u64>(m_sectionPartStart) + m_sectionPartSize;
    for (core::u32 i = 0; i < count; ++i)
    {
        SSection& section = m_sectionTable[i];
        section.Size = ReadU32Le(raw + 8ull * i);
        section.Start = ReadU32Le(raw + 8ull * i + 4);
        if (section.Start != expected || expected + section.Size > end)
        {
            return refuse("section table entry outside the section part");
        }
        expected += section.Size;
    }
    const core::u32 blocks = m_oneBlockPerSection != 0 ? count : 1;
    m_sectionBlocks =
        static_cast<core::u8**>(FerrixAlloc(sizeof(core::u8*) * blocks, memory::EMH_DEFAULT));
    std::memset(m_sectionBlocks, 0, sizeof(core::u8*) * blocks);
    for (core::u32 i = 0; i < blocks; ++i)
    {
        const core::u64 size =
            m_oneBlockPerSection != 0 ? m_sectionTable[i].Size : m_sectionPartSize - 8ull * count;
        m_sectionBlocks[i] = allocate(size).release();
        if (!readExactly(reader, m_sectionBlocks[i], size))
        {
            return refuse("file is truncated in its sections");
        }
    }
    return true;
}

// ---- Dependency ----

bool File::readDependencyName(const SStoredHeader& header)
{
    // Dependency files never name one of their own; an offset of 0 names none either.
    if (header.Base != 0 || header.DependencyOffset == 0)
    {
        return true;
    }
    const core::u64 blockStart = header.DependencyOffset;
    if (blockStart < HEADER_SIZE + m_tableBytes || blockStart + 4 > m_sectionPartStart)
    {
        return refuse("dependency name block outside the main data");
    }
    const core::u8* block = m_image + (blockStart - m_tableBytes);
    const core::u32 length = ReadU32Le(block);
    if (length <= 1)
    {
        return true;
    }
    if (length > MAX_DEPENDENCY_NAME)
    {
        return refuse("dependency name is longer than 256 bytes");
    }
    const core::u64 padded = (static_cast<core::u64>(length) + 3) & ~3ull;
    if (blockStart + 4 + padded > m_sectionPartStart || block[4 + length - 1] != 0)
    {
        return refuse("dependency name is not terminated inside the main data");
    }
    m_dependencyName = reinterpret_cast<const char*>(block + 4);
    return true;
}

void File::loadDependency()
{
    if (m_dependencyName.empty())
    {
        return;
    }
    collada::CResFileManager* manager = collada::CResFileManager::Inst;
    collada::CResFile* file =
        manager != nullptr ? manager->get(m_dependencyName.c_str(), true) : nullptr;
    if (file == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "scene file dependency %s could not be loaded: %s",
                          m_dependencyName.c_str(), m_name.c_str());
        return;
    }
    if (file->getFile().getBase() != DEPENDENCY_BASE)
    {
        os::Printer::logf(ELL_WARNING, "scene file dependency %s is not a dependency file: %s",
                          m_dependencyName.c_str(), m_name.c_str());
        return;
    }
    setDependency(&file->getFile(), file);
}

}  // namespace ferrix::res
