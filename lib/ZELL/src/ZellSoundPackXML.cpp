// The sound pack is outside input: every list is sized from its own "size" attribute and an
// element lands only on the record its "uid" names inside that size; numbers that do not parse
// as decimal 32-bit values count as absent; lookups check every id against the records read.
// A count the pack cannot mean (a size that is not a plain decimal within MAX_RECORDS and the
// document's bytes, an event pool past what the 16-bit cursor and no-repeat count hold) refuses
// the whole pack with one line naming the file and the list or event.
#include "zell/ZellSoundPackXML.h"

#include "ZellLog.h"
#include "zell/FileInterface.h"
#include "zell/FileSystemInterface.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zell
{
namespace
{

constexpr int ACCESS_READ_BINARY = 6;
constexpr int SEEK_FROM_START = 0;
constexpr int SEEK_FROM_END = 2;
constexpr int TYPE_RANDOM = 0;
constexpr int TYPE_PLAYLIST = 1;
// A pack larger than this is refused before its buffer is allocated.
constexpr int MAX_PACK_BYTES = 16 * 1024 * 1024;
// The largest list a pack may declare; keeps a hostile size from allocating gigabytes.
constexpr int MAX_RECORDS = 65536;
// The most sounds an event may pick from: its playlist cursor and no-repeat count are 16-bit.
constexpr std::size_t MAX_EVENT_POOL = 32767;

[[nodiscard]] bool ParseInt(const char* text, int& value)
{
    if (text == nullptr)
    {
        return false;
    }
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest != text;
}

[[nodiscard]] bool ReadInt(const TiXmlElement& element, const char* name, int& value)
{
    return ParseInt(element.Attribute(name), value);
}

[[nodiscard]] ZellString ReadText(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text != nullptr ? ZellString(text) : ZellString();
}

// The size a list declares into size: 0 when the list or its size is absent. False (logged)
// when the size is not a decimal count up to MAX_RECORDS and up to the document's byte count.
[[nodiscard]] bool ListSize(const TiXmlElement* list, const char* fileName,
                            std::size_t documentBytes, std::size_t& size)
{
    size = 0;
    const char* text = list != nullptr ? list->Attribute("size") : nullptr;
    if (text == nullptr)
    {
        return true;
    }
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end || rest == text || value < 0 || value > MAX_RECORDS ||
        static_cast<std::size_t>(value) > documentBytes)
    {
        logError("sound pack", fileName,
                 (ZellString("refused: list \"") + list->Value() + "\" declares size \"" + text +
                  "\", not a count the file can hold")
                     .c_str());
        return false;
    }
    size = static_cast<std::size_t>(value);
    return true;
}

// Calls apply(record, element) for every element of the list from the first named first on,
// on the record the element's uid names.
template <typename Record, typename Apply>
void ReadList(const TiXmlElement* list, const char* first, ZellVector<Record>& records, Apply apply)
{
    if (list == nullptr)
    {
        return;
    }
    for (const TiXmlElement* element = list->FirstChildElement(first); element != nullptr;
         element = element->NextSiblingElement())
    {
        int uid = -1;
        if (!ReadInt(*element, "uid", uid) || uid < 0 || uid >= static_cast<int>(records.size()))
        {
            continue;
        }
        Record& record = records[static_cast<std::size_t>(uid)];
        record.uid = uid;
        apply(record, *element);
    }
}

// Whether records holds a record at uid that an element of the pack filled.
template <typename Record>
[[nodiscard]] bool HasRecord(const ZellVector<Record>& records, int uid)
{
    return uid >= 0 && uid < static_cast<int>(records.size()) &&
           records[static_cast<std::size_t>(uid)].uid == uid;
}

[[nodiscard]] int FormatOf(const char* name)
{
    static constexpr struct
    {
        const char* name;
        int format;
    } FORMATS[] = {{"pcm", 1}, {"adpcm", 1}, {"mpc8", 3}, {"mpc", 3}, {"ogg", 2}, {"zln", 4}};
    for (const auto& entry : FORMATS)
    {
        if (name != nullptr && std::strcmp(name, entry.name) == 0)
        {
            return entry.format;
        }
    }
    return ZellSoundPackXML::FORMAT_NONE;
}

[[nodiscard]] const char* ExtensionOf(int format)
{
    switch (format)
    {
        case 1:
            return ".wav";
        case 2:
            return ".ogg";
        case 3:
            return ".mpc";
        case 4:
            return ".zln";
        default:
            return nullptr;
    }
}

// Index of name in names, or fallback.
template <std::size_t N>
[[nodiscard]] int IndexOf(const char* name, const char* const (&names)[N], int fallback)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (name != nullptr && std::strcmp(name, names[i]) == 0)
        {
            return static_cast<int>(i);
        }
    }
    return fallback;
}

void ReadSound(ZellSoundPackXML::Sound& sound, const TiXmlElement& element)
{
    int value = 0;
    if (ReadInt(element, "bank", value))
    {
        sound.bank = static_cast<std::int8_t>(value);
    }
    if (ReadInt(element, "group", value))
    {
        sound.group = static_cast<std::int8_t>(value);
    }
    (void)ReadInt(element, "priority", sound.priority);
    const char* loop = element.Attribute("loop");
    sound.loop = loop != nullptr && loop[0] == 'y';
    sound.label = ReadText(element, "label");
    sound.format = static_cast<std::int8_t>(FormatOf(element.Attribute("format")));
    static constexpr const char* LOADING[] = {"none", "load to ram", "load and decode"};
    sound.loadingFlags = IndexOf(element.Attribute("loadingflags"), LOADING, 0);
    if (const char* fileName = element.Attribute("filename"))
    {
        sound.fileName = fileName;
    }
    else if (const char* extension = ExtensionOf(sound.format))
    {
        sound.fileName = sound.label + extension;
    }
}

void ReadGroup(ZellSoundPackXML::Group& group, const TiXmlElement& element)
{
    const char* pos3d = element.Attribute("pos3d");
    group.type3D = pos3d == nullptr ? 0 : pos3d[0] == 'y' ? 1 : pos3d[0] == 'r' ? 2 : 0;
    group.bus = ReadText(element, "bus");
    group.name = ReadText(element, "name");
}

void ReadBank(ZellSoundPackXML::Bank& bank, const TiXmlElement& element)
{
    (void)ReadInt(element, "maxplaybacks", bank.maxPlaybacks);
    (void)ReadInt(element, "threshold", bank.threshold);
    bank.name = ReadText(element, "name");
    static constexpr const char* BEHAVIOURS[] = {"steal oldest", "steal lowest priority",
                                                 "steal low. prio. or old. same prio"};
    bank.behaviour =
        IndexOf(element.Attribute("behaviour"), BEHAVIOURS, ZellSoundPackXML::BEHAVIOUR_DEFAULT);
}

// Appends the integers of text, cut at any of separators, to values; at most limit of them.
void ReadIntegers(const char* text, const char* separators, ZellVector<std::int32_t>& values,
                  std::size_t limit)
{
    if (text == nullptr)
    {
        return;
    }
    ZellString copy(text);
    char* save = nullptr;
    for (char* token = strtok_r(copy.data(), separators, &save);
         token != nullptr && values.size() < limit; token = strtok_r(nullptr, separators, &save))
    {
        int value = 0;
        if (ParseInt(token, value))
        {
            values.push_back(value);
        }
    }
}

// Reads one event; its pool stops one past MAX_EVENT_POOL so the loader can tell it is too large.
void ReadEvent(ZellSoundPackXML::Event& event, const TiXmlElement& element)
{
    event.label = ReadText(element, "label");
    static constexpr const char* TYPES[] = {"random", "playlist"};
    event.type = static_cast<std::int16_t>(IndexOf(element.Attribute("type"), TYPES, -1));
    ReadIntegers(element.Attribute("value"), " ,", event.pool, MAX_EVENT_POOL + 1);

    ZellVector<std::int32_t> params;
    ReadIntegers(element.Attribute("params"), " ;", params, 2);
    const auto poolSize = static_cast<std::int32_t>(event.pool.size());
    if (!params.empty())
    {
        event.noRepeat = static_cast<std::int16_t>(std::clamp(params[0], 0, poolSize));
    }
    if (params.size() > 1)
    {
        event.probabilityPercent = static_cast<std::int16_t>(std::clamp(params[1], 0, 100));
    }
    event.cursor = static_cast<std::int16_t>(poolSize);
}

}  // namespace

ZellSoundPackXML::ZellSoundPackXML() : m_random(&std::rand) {}

// ---- Loading ----

void ZellSoundPackXML::Clear()
{
    m_sounds.clear();
    m_groups.clear();
    m_banks.clear();
    m_events.clear();
    m_groupMasks.clear();
}

bool ZellSoundPackXML::LoadXML(const char* path)
{
    Clear();
    FileSystemInterface* fileSystem = FileSystemInterface::GetInstance();
    ZellFilePtr file = fileSystem != nullptr && path != nullptr
                           ? fileSystem->OpenOwnedFile(path, ACCESS_READ_BINARY)
                           : nullptr;
    if (file == nullptr)
    {
        logError("sound pack", path != nullptr ? path : "(null)", "cannot be opened");
        return false;
    }
    (void)file->Seek(0, SEEK_FROM_END);
    const int size = file->Tell();
    (void)file->Seek(0, SEEK_FROM_START);
    ZellString text;
    bool read = size >= 0 && size <= MAX_PACK_BYTES;
    if (read)
    {
        text.resize(static_cast<std::size_t>(size));
        read = size == 0 || file->Read(text.data(), size, 1) == 1;
    }
    file.reset();
    if (!read)
    {
        logError("sound pack", path, "cannot be read whole");
        return false;
    }
    return ParseText(text.c_str(), path);
}

bool ZellSoundPackXML::ParseText(const char* text, const char* fileName)
{
    Clear();
    TiXmlDocument document;
    document.Parse(text);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || root == nullptr)
    {
        logError("sound pack", fileName, "is not a well-formed XML document");
        return false;
    }
    if (!ReadLists(*root, fileName, std::strlen(text)))
    {
        Clear();
        return false;
    }
    return true;
}

bool ZellSoundPackXML::ReadLists(const TiXmlElement& root, const char* fileName,
                                 std::size_t documentBytes)
{
    std::size_t size = 0;
    const TiXmlElement* sounds = root.FirstChildElement("sounds");
    if (!ListSize(sounds, fileName, documentBytes, size))
    {
        return false;
    }
    m_sounds.resize(size);
    ReadList(sounds, "sound", m_sounds, ReadSound);

    const TiXmlElement* groups = root.FirstChildElement("groups");
    if (!ListSize(groups, fileName, documentBytes, size))
    {
        return false;
    }
    m_groups.resize(groups != nullptr ? size + 1 : 0);
    ReadList(groups, "group", m_groups, ReadGroup);

    if (const TiXmlElement* masks = root.FirstChildElement("groupmasks"))
    {
        for (const TiXmlElement* element = masks->FirstChildElement("groupmask");
             element != nullptr; element = element->NextSiblingElement())
        {
            const char* label = element->Attribute("label");
            int mask = 0;
            if (label != nullptr && ReadInt(*element, "mask", mask))
            {
                m_groupMasks[ZellString(label)] = static_cast<std::uint32_t>(mask);
            }
        }
    }

    const TiXmlElement* banks = root.FirstChildElement("banks");
    if (!ListSize(banks, fileName, documentBytes, size))
    {
        return false;
    }
    m_banks.resize(banks != nullptr ? size + 1 : 0);
    ReadList(banks, "bank", m_banks, ReadBank);

    const TiXmlElement* events = root.FirstChildElement("events");
    if (!ListSize(events, fileName, documentBytes, size))
    {
        return false;
    }
    m_events.resize(size);
    ReadList(events, "event", m_events, ReadEvent);
    for (const Event& event : m_events)
    {
        if (event.pool.size() > MAX_EVENT_POOL)
        {
            logError("sound pack", fileName,
                     (ZellString("refused: event \"") + event.label.c_str() +
                      "\" lists more sounds than its playlist cursor counts")
                         .c_str());
            return false;
        }
    }
    return true;
}

// ---- Lookups ----

bool ZellSoundPackXML::ValidSound(int uid) const
{
    return HasRecord(m_sounds, uid);
}

bool ZellSoundPackXML::GetDataSourceInfo(int uid, ZellString& fileName, int& format, int& group,
                                         int& bank, int& loadingFlags) const
{
    if (!ValidSound(uid))
    {
        return false;
    }
    const Sound& sound = m_sounds[static_cast<std::size_t>(uid)];
    fileName = sound.fileName;
    format = sound.format;
    group = sound.group;
    bank = sound.bank;
    loadingFlags = sound.loadingFlags;
    return true;
}

bool ZellSoundPackXML::GetEmitterInfo(int uid, int& priority, int& group, bool& loop, int& type3D,
                                      ZellString& bus) const
{
    if (!ValidSound(uid))
    {
        return false;
    }
    const Sound& sound = m_sounds[static_cast<std::size_t>(uid)];
    group = sound.group;
    if (!HasRecord(m_groups, group))
    {
        return false;
    }
    const Group& record = m_groups[static_cast<std::size_t>(group)];
    type3D = record.type3D;
    bus = record.bus;
    priority = sound.priority;
    loop = sound.loop;
    return true;
}

bool ZellSoundPackXML::GetBankInfo(int uid, int& threshold, int& maxPlaybacks, int& behaviour) const
{
    if (!HasRecord(m_banks, uid))
    {
        return false;
    }
    const Bank& bank = m_banks[static_cast<std::size_t>(uid)];
    threshold = bank.threshold;
    maxPlaybacks = bank.maxPlaybacks;
    behaviour = bank.behaviour;
    return true;
}

int ZellSoundPackXML::GetGroupUid(const char* name) const
{
    for (const Group& group : m_groups)
    {
        if (name != nullptr && group.name == name)
        {
            return group.uid;
        }
    }
    return -1;
}

bool ZellSoundPackXML::GetGroupMask(const char* label, std::uint32_t& mask) const
{
    const auto found = label != nullptr ? m_groupMasks.find(ZellString(label)) : m_groupMasks.end();
    mask = found != m_groupMasks.end() ? found->second : 0;
    return found != m_groupMasks.end();
}

// ---- Events ----

const ZellSoundPackXML::Event* ZellSoundPackXML::FindEvent(const char* label) const
{
    for (const Event& event : m_events)
    {
        if (label != nullptr && strcasecmp(event.label.c_str(), label) == 0)
        {
            return &event;
        }
    }
    return nullptr;
}

bool ZellSoundPackXML::GetEventSoundUid(int uid, int& soundUid)
{
    if (uid < 0 || uid >= GetEventCount() || m_events[static_cast<std::size_t>(uid)].pool.empty())
    {
        return false;
    }
    Event& event = m_events[static_cast<std::size_t>(uid)];
    if (static_cast<int>(Draw() % 100U) >= event.probabilityPercent)
    {
        soundUid = -1;
        return true;
    }
    const auto poolSize = static_cast<int>(event.pool.size());
    if (event.type == TYPE_RANDOM)
    {
        const auto index = static_cast<std::size_t>(Draw() % static_cast<unsigned>(poolSize));
        soundUid = event.pool[index];
        event.recent.push_back(soundUid);
        event.pool[index] = event.pool.back();
        event.pool.pop_back();
        if (static_cast<int>(event.recent.size()) > event.noRepeat || event.pool.empty())
        {
            event.pool.push_back(event.recent.front());
            event.recent.erase(event.recent.begin());
        }
    }
    else if (event.type == TYPE_PLAYLIST)
    {
        if (event.cursor >= poolSize)
        {
            event.cursor = 0;
        }
        soundUid = event.pool[static_cast<std::size_t>(event.cursor)];
        ++event.cursor;
    }
    return true;
}

bool ZellSoundPackXML::GetEventSoundUid(const char* label, int& soundUid)
{
    const Event* event = FindEvent(label);
    return event != nullptr && GetEventSoundUid(event->uid, soundUid);
}

int ZellSoundPackXML::GetEventSize(const char* label) const
{
    const Event* event = FindEvent(label);
    if (event == nullptr || event->uid < 0 || event->uid >= GetEventCount())
    {
        return -1;
    }
    return static_cast<int>(m_events[static_cast<std::size_t>(event->uid)].pool.size());
}

}  // namespace zell
