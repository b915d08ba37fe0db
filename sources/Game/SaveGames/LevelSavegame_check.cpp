// Whether a level save reads whole, and what is done with one that does not: the damaged saves'
// rule the hero's slot file follows too.
#include "Core/Verizude/FileSystemIPhone.h"
#include "Game/SaveGames/DamagedSaves.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "Game/SaveGames/SaveNotices.h"
#include "Utils/Savegame.h"

#include "ferrix/os/Printer.h"

#include <cstring>

namespace
{

constexpr const char* OWNER = "level save";
constexpr std::int32_t NO_ROOM = -1;
/// What the player is told, short enough for the HUD's status line; the log names the files.
constexpr const char* NOTICE = "Level save damaged: level reset.";

/// The bytes of one section of a cache, read front to back; every read is bounded by them.
class SectionBytes
{
public:
    SectionBytes(const std::uint8_t* data, std::uint32_t size) : m_data(data), m_left(size) {}

    std::uint32_t Left() const { return m_left; }
    bool Word(std::uint32_t& value)
    {
        if (m_left < sizeof value)
        {
            return false;
        }
        std::memcpy(&value, m_data, sizeof value);
        Skip(sizeof value);
        return true;
    }
    /// A text: its u32 length (the zero included, at least 1) and bytes ending in the zero.
    bool Text()
    {
        std::uint32_t length = 0;
        if (!Word(length) || length < 1 || length > m_left || m_data[length - 1] != 0)
        {
            return false;
        }
        Skip(length);
        return true;
    }
    bool Skip(std::uint32_t bytes)
    {
        if (bytes > m_left)
        {
            return false;
        }
        m_data += bytes;
        m_left -= bytes;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::uint32_t m_left;
};

/// The section tag of save's cache as bytes; false when the cache does not hold it.
bool Section(const Savegame& save, const char* tag, SectionBytes& bytes)
{
    const auto found = save.m_sections.find(tag);
    if (save.m_cache == nullptr || found == save.m_sections.end() || !found->second.cached)
    {
        return false;
    }
    bytes = SectionBytes(save.m_cache->data() + found->second.offset, found->second.size);
    return true;
}

/// The fault of "OBJS", or "" when every record lies whole in its bytes.
std::string ObjectsFault(SectionBytes objects)
{
    // A record is at least two texts, the room and the length.
    constexpr std::uint32_t LEAST_RECORD_BYTES = 18;
    std::uint32_t count = 0;
    if (!objects.Word(count))
    {
        return "OBJS count cut";
    }
    if (count > objects.Left() / LEAST_RECORD_BYTES)
    {
        return "OBJS count " + std::to_string(count) + " beyond its bytes";
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::string record = "OBJS record " + std::to_string(i) + " ";
        std::uint32_t room = 0;
        std::uint32_t length = 0;
        if (!objects.Text())
        {
            return record + "game type";
        }
        if (!objects.Text())
        {
            return record + "name";
        }
        if (!objects.Word(room))
        {
            return record + "room cut";
        }
        // Room ids are handed out as rooms are made, so a save of another run may name rooms
        // this one numbers otherwise: only "none" (-1) bounds them.
        if (static_cast<std::int32_t>(room) < NO_ROOM)
        {
            return record + "room " + std::to_string(static_cast<std::int32_t>(room)) +
                   " out of range";
        }
        if (!objects.Word(length) || !objects.Skip(length))
        {
            return record + "length beyond its bytes";
        }
    }
    if (objects.Left() != 0)
    {
        return "OBJS count " + std::to_string(count) + " short of its records";
    }
    return std::string();
}

}  // namespace

bool LevelSavegame::ReadsWhole(const Savegame& save, std::string& fault) const
{
    SectionBytes info(nullptr, 0);
    std::uint32_t row = 0;
    if (!Section(save, "INFO", info) || info.Left() != sizeof row || !info.Word(row))
    {
        fault = "INFO missing or not four bytes";
        return false;
    }
    if (static_cast<std::int32_t>(row) != m_levelRow)
    {
        fault = "INFO level row " + std::to_string(static_cast<std::int32_t>(row)) +
                " of another level";
        return false;
    }
    SectionBytes objects(nullptr, 0);
    fault = Section(save, "OBJS", objects) ? ObjectsFault(objects) : "OBJS missing";
    return fault.empty();
}

bool LevelSavegame::SettleDamage()
{
    const std::string name = m_savegame->m_fileName;
    const std::string backup = name + FileSystemIPhone::BACKUP_SUFFIX;
    const bool fileThere = FileSystemIPhone::OfApplication()->doesSavefileExists(name.c_str());
    const auto refuse = [](const std::string& file, const std::string& fault)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\" refused: %s", file.c_str(),
                                  fault.c_str());
    };
    // Whether save holds the ".bak", whole.
    const auto backupReadsWhole = [&](const Savegame& save)
    {
        std::string backupFault;
        if (save.m_cachedName != backup)
        {
            return false;
        }
        if (ReadsWhole(save, backupFault))
        {
            return true;
        }
        refuse(backup, backupFault);
        return false;
    };
    std::string fault;
    if (m_savegame->m_cachedName == name && ReadsWhole(*m_savegame, fault))
    {
        return true;
    }
    if (!fileThere)
    {
        // No level save, or only its ".bak": that copy is read when it is whole.
        return m_savegame->m_cachedName != backup || backupReadsWhole(*m_savegame);
    }
    // The file is there and refused: its framing while it was read (logged then), or now.
    if (m_savegame->m_cachedName == name)
    {
        refuse(name, fault);
    }
    // The ".bak" as a copy of its own unless the cache holds it already.
    const auto backupWhole = [&]
    {
        if (m_savegame->m_cachedName == backup)
        {
            return backupReadsWhole(*m_savegame);
        }
        const Savegame copy(backup.c_str(), false);
        return backupReadsWhole(copy);
    };
    std::string kept;
    const bool fromBackup = DamagedSaves::SetAside(name, backupWhole, OWNER, kept) ==
                            DamagedSaves::Outcome::FROM_BACKUP;
    m_notice = fromBackup ? std::string() : NOTICE;
    Recache(name);
    return fromBackup;
}

void LevelSavegame::TellRefusal()
{
    if (!m_notice.empty())
    {
        SaveNotices::TellPlayer(m_notice);
        m_notice.clear();
    }
}
