#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "res/StoredHeader.h"

#include "base/LittleEndian.h"

// Relocation turns each stored address the table lists into an image offset: the offset within
// the stored file minus the relocation table, which is not part of the image. Words designating
// the dependency keep bit 31 as the file selector. An entry or word that designates neither
// this file's header, main data or section data nor the dependency's header or main data
// refuses the whole file, so a relocated image only ever holds offsets that resolve.

namespace ferrix::res
{

bool File::storedToImage(core::u32 storedOffset, bool withSections, core::u32& imageOffset) const
{
    if (storedOffset < HEADER_SIZE)
    {
        imageOffset = storedOffset;
        return true;
    }
    if (storedOffset < HEADER_SIZE + m_tableBytes)
    {
        return false;
    }
    imageOffset = storedOffset - m_tableBytes;
    if (storedOffset < m_sectionPartStart)
    {
        return true;
    }
    core::u64 available = 0;
    return withSections && locate(imageOffset, false, available) != nullptr;
}

bool File::translateLocation(core::u32 address, core::u32& imageOffset, bool& skip) const
{
    skip = false;
    const core::u32 offset = address - m_base;
    if (offset >= m_storedSize)
    {
        // A file only ever lists its own words: a location past its end, in the other file's
        // range or under a base the file was not written for, is refused.
        return false;
    }
    if (m_sectionPartSize > 0 && offset >= m_sectionPartStart &&
        offset - m_sectionPartStart < 8ull * m_sectionCount)
    {
        skip = true;
        return true;
    }
    core::u64 available = 0;
    return storedToImage(offset, true, imageOffset) &&
           locate(imageOffset, false, available) != nullptr && available >= 4;
}

bool File::translateValue(core::u32 word, core::u32& out, core::u32& missing) const
{
    const core::u32 offset = word - m_base;
    if (offset < m_storedSize)
    {
        return storedToImage(offset, true, out);
    }
    if (m_base != 0 || (word & DEPENDENCY_SELECTOR) == 0)
    {
        return false;
    }
    if (m_dependency == nullptr)
    {
        out = 0;
        ++missing;
        return true;
    }
    const core::u32 dependencyOffset = word - DEPENDENCY_BASE;
    core::u32 image = 0;
    core::u64 available = 0;
    if (dependencyOffset >= m_dependency->m_storedSize ||
        !m_dependency->storedToImage(dependencyOffset, false, image) ||
        (image != 0 && m_dependency->locate(image, true, available) == nullptr))
    {
        return false;
    }
    out = image | DEPENDENCY_SELECTOR;
    return true;
}

bool File::relocate(const core::u8* table)
{
    WriteU16Le(m_image + FLAGS_FIELD, ReadU16Le(m_image + FLAGS_FIELD) | FLAG_RELOCATED);
    core::u32 missing = 0;
    for (core::u32 j = 0; j < m_relocationCount; ++j)
    {
        core::u32 location = 0;
        bool skip = false;
        if (!translateLocation(ReadU32Le(table + 4ull * j), location, skip))
        {
            os::Printer::logf(ELL_ERROR, "scene file refused: relocation entry %u out of range: %s",
                              j, m_name.c_str());
            return false;
        }
        // Entry 0 designates the header's table field, which keeps its stored value.
        if (skip || j == 0)
        {
            continue;
        }
        core::u64 available = 0;
        core::u8* word = const_cast<core::u8*>(locate(location, false, available));
        core::u32 value = 0;
        if (!translateValue(ReadU32Le(word), value, missing))
        {
            os::Printer::logf(ELL_ERROR,
                              "scene file refused: word of relocation entry %u points outside "
                              "the file: %s",
                              j, m_name.c_str());
            return false;
        }
        WriteU32Le(word, value);
    }
    if (missing > 0)
    {
        os::Printer::logf(ELL_WARNING,
                          "scene file: %u addresses into the missing dependency %s read as null: "
                          "%s",
                          missing, m_dependencyName.c_str(), m_name.c_str());
    }
    return true;
}

}  // namespace ferrix::res
