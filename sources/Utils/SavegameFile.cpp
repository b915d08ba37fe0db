#include "Utils/SavegameFile.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Savegame.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"

#include "ferrix/os/Printer.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

// Every field is checked against the bytes actually present before it is used: the count against
// the room for that many section headers, each length against the bytes left, so that nothing is
// allocated or walked on the word of a damaged file.

namespace SavegameFile
{

namespace
{

constexpr std::uint32_t WORD_BYTES = 4;
constexpr std::uint32_t TAG_BYTES = 4;
constexpr std::uint32_t SECTION_HEADER_BYTES = WORD_BYTES + TAG_BYTES;

std::uint32_t WordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

__attribute__((format(printf, 3, 4))) Check Refuse(Check check, const char* fileName,
                                                   const char* format, ...)
{
    char reason[160];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    // A slot's file is read again by every save object of the slot and by the write that keeps
    // the ".bak": the settings, which live for the run, let each refusal be logged once.
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    if (settings == nullptr || settings->noteRefusedSave(std::string(fileName) + ": " + reason))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\" refused: %s", fileName,
                                  reason);
    }
    return check;
}

}  // namespace

Check Parse(const std::uint8_t* bytes, std::uint32_t size, const char* fileName,
            std::vector<SectionPlace>& places)
{
    places.clear();
    if (size < WORD_BYTES)
    {
        return Refuse(Check::INCOMPLETE, fileName, "%u bytes hold no section count", size);
    }
    const std::uint32_t count = WordAt(bytes);
    if (count == Savegame::INCOMPLETE_COUNT)
    {
        return Refuse(Check::INCOMPLETE, fileName, "section count 0x%X: written only in part",
                      count);
    }
    const std::uint32_t room = (size - WORD_BYTES) / SECTION_HEADER_BYTES;
    if (count > room)
    {
        return Refuse(Check::DAMAGED, fileName,
                      "section count %u larger than the %u section headers the file can hold",
                      count, room);
    }
    places.reserve(count);
    std::set<std::string> tags;
    std::uint32_t position = WORD_BYTES;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (size - position < SECTION_HEADER_BYTES)
        {
            places.clear();
            return Refuse(Check::DAMAGED, fileName, "section %u of %u has no header", i, count);
        }
        const std::uint32_t length = WordAt(bytes + position);
        std::string tag(reinterpret_cast<const char*>(bytes + position + WORD_BYTES), TAG_BYTES);
        position += SECTION_HEADER_BYTES;
        if (length > size - position)
        {
            places.clear();
            return Refuse(Check::DAMAGED, fileName,
                          "section %u length %u runs past the end (%u bytes left)", i, length,
                          size - position);
        }
        if (!tags.insert(tag).second)
        {
            places.clear();
            return Refuse(Check::DAMAGED, fileName, "section %u repeats an earlier tag", i);
        }
        places.push_back({std::move(tag), position, length});
        position += length;
    }
    if (position != size)
    {
        places.clear();
        return Refuse(Check::DAMAGED, fileName, "%u bytes after the last of %u sections",
                      size - position, count);
    }
    return Check::VALID;
}

std::unique_ptr<StreamBuffer> Read(const FileSystemIPhone& files, const std::string& fileName)
{
    std::unique_ptr<SaveFileStream> file = files.openSavefile(fileName.c_str(), false);
    if (file == nullptr)
    {
        return nullptr;
    }
    const std::uint64_t size = file->byteSize();
    if (size > Savegame::MAX_SAVE_FILE_BYTES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\" refused: %llu bytes, more than a save holds",
                                  fileName.c_str(), static_cast<unsigned long long>(size));
        return nullptr;
    }
    return std::make_unique<StreamBuffer>(file.get());
}

}  // namespace SavegameFile
