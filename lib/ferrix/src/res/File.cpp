#include "ferrix/res/File.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "res/StoredHeader.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// An image is only ever read through offsets: every word the file lists is checked when it is
// relocated, and every access checks again that the bytes it reads lie inside one block, so a
// record that lies about its neighbours yields null instead of a read past an allocation.

namespace ferrix::res
{

File::File(const char* name) : m_name(name != nullptr ? name : "") {}

File::~File()
{
    clear();
}

void File::clear()
{
    if (m_ownsImage)
    {
        FerrixFree(m_image);
    }
    if (m_sectionBlocks != nullptr)
    {
        const core::u32 blocks = m_oneBlockPerSection != 0 ? m_sectionCount : 1;
        for (core::u32 i = 0; i < blocks; ++i)
        {
            FerrixFree(m_sectionBlocks[i]);
        }
    }
    FerrixFree(m_sectionBlocks);
    FerrixFree(m_sectionTable);
    FerrixFree(m_relocationTable);
    m_relocationTable = nullptr;
    m_image = nullptr;
    m_ownsImage = false;
    m_ok = 0;
    m_mainSize = m_base = m_storedSize = m_relocationCount = 0;
    m_sectionPartSize = m_sectionCount = m_sectionPartStart = m_trailingCount = 0;
    m_sectionTable = nullptr;
    m_sectionBlocks = nullptr;
    m_oneBlockPerSection = 0;
    m_tableBytes = 0;
    m_dependencyName.clear();
    m_dependency = nullptr;
    m_dependencyHolder.reset();
}

void File::setImage(void* image, core::u32 size, bool owned)
{
    clear();
    m_image = static_cast<core::u8*>(image);
    m_ownsImage = owned;
    m_mainSize = size;
    m_storedSize = size;
    m_sectionPartStart = size;
}

void File::setDependency(const File* file, boost::intrusive_ptr<const IReferenceCounted> holder)
{
    m_dependency = file;
    m_dependencyHolder = std::move(holder);
}

bool File::refuse(const char* reason) const
{
    os::Printer::logf(ELL_ERROR, "scene file refused: %s: %s", reason, m_name.c_str());
    return false;
}

// ---- Relocation of an image in memory ----

int File::Init()
{
    if (m_image == nullptr || m_mainSize < HEADER_SIZE)
    {
        refuse("no image, or an image shorter than its header");
        return -2;
    }
    const SStoredHeader header = decodeStoredHeader(m_image);
    if (!hasMagic(header))
    {
        refuse("wrong magic");
        return -1;
    }
    if ((header.Flags & FLAG_RELOCATED) != 0)
    {
        m_ok = 1;
        return 0;
    }
    const core::u64 tableEnd =
        static_cast<core::u64>(header.RelocationTable) + 4ull * header.RelocationCount;
    if (header.HeaderSize != HEADER_SIZE || header.Base != 0 || header.SectionPartSize != 0 ||
        m_mainSize >= DEPENDENCY_SELECTOR)
    {
        refuse("an image in memory must have a 60-byte header, base 0 and no sections");
        return -2;
    }
    if (header.RelocationTable < HEADER_SIZE || tableEnd > m_mainSize)
    {
        refuse("relocation table lies outside the image");
        return -2;
    }
    // Words already hold image offsets; they are checked, never changed.
    const core::u8* table = m_image + header.RelocationTable;
    for (core::u32 j = 0; j < header.RelocationCount; ++j)
    {
        const core::u32 location = ReadU32Le(table + 4ull * j);
        const bool inTable = location + 4ull > header.RelocationTable && location < tableEnd;
        if (location + 4ull > m_mainSize || inTable)
        {
            os::Printer::logf(ELL_ERROR, "scene file refused: relocation entry %u out of range: %s",
                              j, m_name.c_str());
            return -2;
        }
        if (j != 0 && ReadU32Le(m_image + location) >= m_mainSize)
        {
            os::Printer::logf(ELL_ERROR,
                              "scene file refused: word of relocation entry %u points outside "
                              "the image: %s",
                              j, m_name.c_str());
            return -2;
        }
    }
    m_relocationCount = header.RelocationCount;
    WriteU16Le(m_image + FLAGS_FIELD, header.Flags | FLAG_RELOCATED);
    m_ok = 1;
    return 0;
}

// ---- Access ----

const core::u8* File::locate(core::u32 offset, bool mainOnly, core::u64& available) const
{
    if (offset == 0 || m_image == nullptr)
    {
        return nullptr;
    }
    if (offset < m_mainSize)
    {
        available = m_mainSize - offset;
        return m_image + offset;
    }
    if (mainOnly || m_sectionTable == nullptr)
    {
        return nullptr;
    }
    // Sections follow each other in table order, so their image offsets ascend.
    const core::u64 fileOffset = static_cast<core::u64>(offset) + m_tableBytes;
    const SSection* first = m_sectionTable;
    const SSection* end = first + m_sectionCount;
    const SSection* next = std::upper_bound(first, end, fileOffset,
                                            [](core::u64 value, const SSection& section)
                                            { return value < section.Start; });
    if (next == m_sectionTable)
    {
        return nullptr;
    }
    const SSection& section = *(next - 1);
    const core::u64 inside = fileOffset - section.Start;
    if (inside >= section.Size)
    {
        return nullptr;
    }
    available = section.Size - inside;
    return getSectionBlock(static_cast<core::u32>(next - 1 - m_sectionTable)) + inside;
}

const core::u8* File::locateWord(core::u32 word, core::u64& available) const
{
    if ((word & DEPENDENCY_SELECTOR) == 0)
    {
        return locate(word, false, available);
    }
    // Only the dependency's main block can be designated from another file.
    return m_dependency != nullptr
               ? m_dependency->locate(word & ~DEPENDENCY_SELECTOR, true, available)
               : nullptr;
}

const void* File::resolve(core::u32 word, core::u64 size, core::u32 alignment) const
{
    core::u64 available = 0;
    const core::u8* address = locateWord(word, available);
    if (address == nullptr || size > available ||
        reinterpret_cast<std::uintptr_t>(address) % alignment != 0)
    {
        return nullptr;
    }
    return address;
}

const char* File::getString(pointer<char> p) const
{
    core::u64 available = 0;
    const core::u8* first = locateWord(p.Word, available);
    if (first == nullptr || std::memchr(first, 0, available) == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<const char*>(first);
}

core::s64 File::offsetOf(const void* address) const
{
    const core::u8* bytes = static_cast<const core::u8*>(address);
    if (m_image == nullptr || bytes < m_image || bytes >= m_image + m_mainSize)
    {
        return -1;
    }
    return bytes - m_image;
}

pointer<void> File::getRootWord() const
{
    if (m_image == nullptr || m_ok == 0)
    {
        return {0};
    }
    return {ReadU32Le(m_image + ROOT_FIELD)};
}

core::u32 File::getSectionSize(core::u32 i) const
{
    return m_sectionTable != nullptr && i < m_sectionCount ? m_sectionTable[i].Size : 0;
}

const core::u8* File::getSectionBlock(core::u32 i) const
{
    if (m_sectionBlocks == nullptr || i >= m_sectionCount)
    {
        return nullptr;
    }
    if (m_oneBlockPerSection != 0)
    {
        return m_sectionBlocks[i];
    }
    return m_sectionBlocks[0] + (m_sectionTable[i].Start - m_sectionTable[0].Start);
}

}  // namespace ferrix::res
