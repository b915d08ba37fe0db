#include "Utils/Savegame.h"

#include "Core/Verizude/FileSystemIPhone.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/SavegameFile.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr std::size_t TAG_BYTES = 4;

bool IsTag(const char* tag)
{
    return tag != nullptr && std::strlen(tag) == TAG_BYTES;
}

/// True when cache holds a complete, undamaged save file; places then lists its sections. An
/// unusable one is logged under name.
bool IsValidSave(const StreamBuffer* cache, const std::string& name,
                 std::vector<SavegameFile::SectionPlace>& places)
{
    return cache != nullptr &&
           SavegameFile::Parse(cache->size() != 0 ? cache->data() : nullptr, cache->size(),
                               name.c_str(), places) == SavegameFile::Check::VALID;
}

}  // namespace

Savegame::Savegame(const char* fileName, bool flat)
    : m_fileName(fileName != nullptr ? fileName : ""), m_flat(flat)
{
    _cacheFile(nullptr);
}

Savegame::~Savegame() = default;

Savegame::SectionInfo& Savegame::Register(const char* tag, SectionFunc loadFunc,
                                          SectionFunc saveFunc, void* userData)
{
    SectionInfo& info = m_sections[tag];
    info.loadFunc = loadFunc;
    info.saveFunc = saveFunc;
    info.userData = userData;
    return info;
}

void Savegame::load(const char* tag, SectionFunc loadFunc, SectionFunc saveFunc, void* userData)
{
    ASSERT(IsTag(tag));
    if (!IsTag(tag))
    {
        return;
    }
    const SectionInfo& info = Register(tag, loadFunc, saveFunc, userData);
    if (!info.cached || info.size == 0 || loadFunc == nullptr)
    {
        return;
    }
    // The reader gets the section's bytes and nothing else: it cannot run into the next one.
    StreamBuffer section;
    section.write(m_cache->data() + info.offset, info.size);
    loadFunc(&section, userData);
}

void Savegame::initSectionInfo(const char* tag, SectionFunc loadFunc, SectionFunc saveFunc,
                               void* userData)
{
    ASSERT(IsTag(tag));
    if (IsTag(tag))
    {
        Register(tag, loadFunc, saveFunc, userData);
    }
}

void Savegame::_cacheFile(StreamBuffer* source)
{
    m_cache.reset();
    m_cachedName.clear();
    for (auto& [tag, info] : m_sections)
    {
        info.cached = false;
    }
    const boost::intrusive_ptr<FileSystemIPhone> fileSystem = FileSystemIPhone::OfApplication();
    const FileSystemIPhone& files = *fileSystem;
    if (source != nullptr)
    {
        source->seek(0);
        source->seekWrite(0);
        m_cache = std::make_unique<StreamBuffer>(source);
    }
    else
    {
        m_cache = SavegameFile::Read(files, m_fileName);
    }
    m_unreadable = false;
    m_backupStoodIn = false;
    if (m_flat)
    {
        return;
    }
    std::vector<SavegameFile::SectionPlace> places;
    bool found = source == nullptr && m_cache != nullptr;
    if (IsValidSave(m_cache.get(), m_fileName, places))
    {
        m_cachedName = source == nullptr ? m_fileName : std::string();
    }
    else
    {
        m_cache.reset();
        if (source == nullptr)
        {
            // A missing, incomplete or damaged file: its previous version, when that is whole.
            const std::string backup = m_fileName + FileSystemIPhone::BACKUP_SUFFIX;
            m_cache = SavegameFile::Read(files, backup);
            found = found || m_cache != nullptr;
            if (IsValidSave(m_cache.get(), backup, places))
            {
                m_cachedName = backup;
            }
            else
            {
                m_cache.reset();
            }
            m_backupStoodIn = found && m_cache != nullptr;
        }
    }
    if (m_cache == nullptr)
    {
        // Bytes on disk that neither copy makes a save of are someone's lost save, not room for
        // a new one.
        m_unreadable = found;
        return;
    }
    for (const SavegameFile::SectionPlace& place : places)
    {
        SectionInfo& info = m_sections[place.tag];
        info.offset = place.offset;
        info.size = place.size;
        info.cached = true;
    }
}

void Savegame::WriteSectionData(StreamBuffer& out, const SectionInfo& info) const
{
    if (info.saveFunc != nullptr)
    {
        info.saveFunc(&out, info.userData);
        return;
    }
    if (info.cached)
    {
        out.write(m_cache->data() + info.offset, info.size);
        return;
    }
    // The bytes are not at hand (no cache, or a section of an earlier file): zeros in their
    // place, never bytes of another section.
    const std::vector<std::uint8_t> zeros(info.size, 0);
    out.write(zeros.data(), info.size);
}

void Savegame::saveAll()
{
    const ProfilingScope scope("Savegame::saveAll");
    auto content = std::make_unique<StreamBuffer>();
    bool written = StreamReader::write(content.get(), INCOMPLETE_COUNT);
    for (const auto& [tag, info] : m_sections)
    {
        const std::uint32_t start = content->size();
        written = StreamReader::write(content.get(), std::uint32_t{0}) &&
                  content->write(tag.data(), TAG_BYTES) == TAG_BYTES && written;
        const std::uint32_t dataStart = content->size();
        WriteSectionData(*content, info);
        // Whatever the save function did with the write position, its data is what it appended.
        const std::uint32_t end = content->size();
        content->seekWrite(start);
        written = StreamReader::write(content.get(), end - dataStart) && written;
        content->seekWrite(end);
    }
    const std::uint32_t end = content->size();
    content->seekWrite(0);
    written = StreamReader::write(content.get(), static_cast<std::uint32_t>(m_sections.size())) &&
              written;
    content->seekWrite(end);
    if (!written || end > MAX_SAVE_FILE_BYTES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\" not written: %u bytes, more than a save holds",
                                  m_fileName.c_str(), end);
        return;
    }
    _cacheFile(content.get());
    Job job{std::move(content), m_fileName};
    AddJob(job);
}
