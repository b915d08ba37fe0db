// The social state's files. Each is replaced whole through a temporary file and a rename, and
// never read past its end. A trophy file of the wrong size or header is read as absent, and the
// first write after finds it, sets it aside and carries its earned trophies over (one log line
// naming it): the record of what was earned here is never wiped. The login file is the
// online-services client's, shared with the lobby.
#include "Orbnet/OrbnetPort.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{

constexpr char TROPHY_FILE[] = "trophy.sav";
/// The suffix of a damaged trophy file kept aside, numbered from the second copy on.
constexpr char DAMAGED_SUFFIX[] = ".damaged";
constexpr int MAX_DAMAGED_COPIES = 9;
/// The most of a trophy file read: a longer one is damaged and only set aside.
constexpr std::size_t MAX_TROPHY_FILE_READ_BYTES = 64 * 1024;
constexpr std::size_t TROPHY_ACCOUNT_OFFSET = TavlinkStateTAVLINK::TROPHY_HEADER_BYTES;
constexpr std::size_t TROPHY_BYTES_OFFSET = TROPHY_ACCOUNT_OFFSET + 4;
/// The longest trophy-list item and record field, in characters.
constexpr std::size_t MAX_TROPHY_ITEM_CHARS = 255;
constexpr std::size_t MAX_TROPHY_FIELD_CHARS = 127;

using TrophyFile = std::array<std::uint8_t, TavlinkStateTAVLINK::TROPHY_FILE_BYTES>;

/// Copies at most limit characters of text (null: none) into a zero-filled field.
void PutText(char* field, std::size_t limit, const char* text)
{
    if (text != nullptr)
    {
        std::memcpy(field, text, strnlen(text, limit));
    }
}

/// Copies a profile field (at most ORBNET_PROFILE_TEXT_BYTES - 1 characters) into an
/// out-buffer of size bytes, already zeroed.
void TakeText(char* out, int size, const char* field)
{
    const std::size_t length =
        std::min(strnlen(field, ORBNET_PROFILE_TEXT_BYTES - 1), static_cast<std::size_t>(size) - 1);
    std::memcpy(out, field, length);
}

/// Lower-cases 'A' to 'Z' only.
std::string ToLower(const char* name)
{
    std::string lowered = name != nullptr ? name : "";
    for (char& character : lowered)
    {
        if (character >= 'A' && character <= 'Z')
        {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lowered;
}

bool HasTrophyHeader(const TrophyFile& bytes)
{
    return std::memcmp(bytes.data(), TavlinkStateTAVLINK::TROPHY_HEADER,
                       TavlinkStateTAVLINK::TROPHY_HEADER_BYTES) == 0;
}

std::int32_t ReadAccount(const TrophyFile& bytes)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
    {
        value |= static_cast<std::uint32_t>(bytes[TROPHY_ACCOUNT_OFFSET + index]) << (8 * index);
    }
    return static_cast<std::int32_t>(value);
}

void PutHeaderAndAccount(TrophyFile& bytes, std::int32_t account)
{
    std::memcpy(bytes.data(), TavlinkStateTAVLINK::TROPHY_HEADER,
                TavlinkStateTAVLINK::TROPHY_HEADER_BYTES);
    const auto value = static_cast<std::uint32_t>(account);
    for (std::size_t index = 0; index < 4; ++index)
    {
        bytes[TROPHY_ACCOUNT_OFFSET + index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

/// What the trophy file holds: nothing (missing), a whole file, or a damaged one.
struct TrophyRead
{
    std::optional<TrophyFile> whole;
    /// The field at fault in a file that is there but damaged; null otherwise.
    const char* damage = nullptr;
    /// The bytes of a damaged file, as many as it has (at most its size).
    std::string damagedBytes;
};

/// Reads the trophy file; a file of the wrong size or without its header is damaged.
TrophyRead ReadTrophyFile()
{
    TrophyRead read;
    std::string bytes;
    // Far more than the size, so that a longer file is read and its trophies kept.
    if (!OB_API_FILE_READ_ALL(TavlinkGetSaveFilePath(TROPHY_FILE), MAX_TROPHY_FILE_READ_BYTES,
                              bytes))
    {
        // Missing, or unreadable or far too long: only a file that is there is damaged.
        const std::string path = TavlinkGetSaveFilePath(TROPHY_FILE);
        if (access(path.c_str(), F_OK) == 0)
        {
            read.damage = "size";
        }
        return read;
    }
    TrophyFile file = {};
    std::memcpy(file.data(), bytes.data(), std::min(bytes.size(), file.size()));
    if (bytes.size() != TavlinkStateTAVLINK::TROPHY_FILE_BYTES)
    {
        read.damage = "size";
    }
    else if (!HasTrophyHeader(file))
    {
        read.damage = "header";
    }
    if (read.damage != nullptr)
    {
        read.damagedBytes = std::move(bytes);
        return read;
    }
    read.whole = file;
    return read;
}

/// Moves the damaged trophy file aside, under the first of "trophy.sav.damaged" to
/// "trophy.sav.damaged9" that is free: the name it now has, or "" when it stays.
std::string KeepDamagedTrophyFile()
{
    const std::string path = TavlinkGetSaveFilePath(TROPHY_FILE);
    for (int copy = 1; copy <= MAX_DAMAGED_COPIES; ++copy)
    {
        const std::string kept =
            path + DAMAGED_SUFFIX + (copy == 1 ? std::string() : std::to_string(copy));
        if (access(kept.c_str(), F_OK) != 0 && std::rename(path.c_str(), kept.c_str()) == 0)
        {
            return kept;
        }
    }
    return std::string();
}

/// The trophy file to change and write again: the whole file; a fresh one when there is none;
/// for a damaged one (set aside, named in one line) a fresh header, no account and every trophy
/// the damaged file shows as earned, so that no earned trophy is lost with it.
TrophyFile TrophyFileToWrite()
{
    TrophyRead read = ReadTrophyFile();
    if (read.whole.has_value())
    {
        return *read.whole;
    }
    TrophyFile file = {};
    PutHeaderAndAccount(file, -1);
    if (read.damage == nullptr)
    {
        return file;
    }
    std::size_t carried = 0;
    for (std::size_t index = 0; index < static_cast<std::size_t>(TavlinkStateTAVLINK::TROPHY_COUNT);
         ++index)
    {
        const std::size_t at = TROPHY_BYTES_OFFSET + index;
        const auto value =
            at < read.damagedBytes.size() ? static_cast<std::uint8_t>(read.damagedBytes[at]) : 0;
        // A value the game never writes is taken as earned and not yet confirmed: it is sent
        // again rather than lost.
        if (value != 0)
        {
            file[at] = value == TavlinkStateTAVLINK::TROPHY_SENT
                           ? TavlinkStateTAVLINK::TROPHY_SENT
                           : TavlinkStateTAVLINK::TROPHY_EARNED;
            ++carried;
        }
    }
    const std::string kept = KeepDamagedTrophyFile();
    OB_DEBUG_OUT(
        "[TavlinkState] %s refused: its %s is damaged; kept as %s, %d earned trophies "
        "carried over \n",
        TavlinkGetSaveFilePath(TROPHY_FILE).c_str(), read.damage,
        kept.empty() ? "(left in place)" : kept.c_str(), static_cast<int>(carried));
    return file;
}

bool WriteTrophyFile(const TrophyFile& bytes)
{
    if (!OB_API_FILE_REPLACE(TavlinkGetSaveFilePath(TROPHY_FILE), bytes.data(), bytes.size()))
    {
        OB_DEBUG_OUT("SaveTrophyData(), Error creating file %s \n", TROPHY_FILE);
        return false;
    }
    return true;
}

/// Splits text at separator into views.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator, start))
    {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// ---- Login file ----

bool TavlinkStateTAVLINK::SaveUserInfo(bool autoLogin, const char* user, const char* password)
{
    OrbnetProfile profile;
    profile.keepPassword = autoLogin;
    PutText(profile.userName, ORBNET_PROFILE_TEXT_BYTES - 1, user);
    PutText(profile.password, ORBNET_PROFILE_TEXT_BYTES - 1, password);
    return OrbnetWriteProfile(TavlinkGetSaveFilePath(ORBNET_PROFILE_FILE), profile);
}

bool TavlinkStateTAVLINK::ReadUserInfo(char* user, int userSize, char* password, int passwordSize)
{
    OrbnetProfile profile;
    if (user == nullptr || password == nullptr || userSize <= 0 || passwordSize <= 0 ||
        !OrbnetReadProfile(TavlinkGetSaveFilePath(ORBNET_PROFILE_FILE), profile))
    {
        return false;
    }
    std::memset(user, 0, static_cast<std::size_t>(userSize));
    std::memset(password, 0, static_cast<std::size_t>(passwordSize));
    TakeText(user, userSize, profile.userName);
    TakeText(password, passwordSize, profile.password);
    return true;
}

// ---- Trophy file ----

bool TavlinkStateTAVLINK::NotifyTrophy(int index)
{
    if (index < 0 || index >= TROPHY_COUNT)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(m_fileLock);
    TrophyFile file = TrophyFileToWrite();
    std::uint8_t& earned = file[TROPHY_BYTES_OFFSET + static_cast<std::size_t>(index)];
    earned = earned == 0 ? TROPHY_EARNED : earned;
    return WriteTrophyFile(file);
}

bool TavlinkStateTAVLINK::BindTrophyAccount(int userNumber)
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    TrophyFile file = TrophyFileToWrite();
    PutHeaderAndAccount(file, userNumber);
    return WriteTrophyFile(file);
}

std::unique_ptr<TavlinkStateTAVLINK::TrophyBytes> TavlinkStateTAVLINK::LoadTrophyData(
    int userNumber)
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    const std::optional<TrophyFile> file = ReadTrophyFile().whole;
    if (!file.has_value() || ReadAccount(*file) != userNumber)
    {
        return nullptr;
    }
    auto bytes = std::make_unique<TrophyBytes>();
    std::memcpy(bytes->data(), file->data() + TROPHY_BYTES_OFFSET, bytes->size());
    return bytes;
}

void TavlinkStateTAVLINK::ConfirmAwards()
{
    const std::lock_guard<std::mutex> guard(m_fileLock);
    std::optional<TrophyFile> file = ReadTrophyFile().whole;
    if (!file.has_value())
    {
        return;
    }
    for (const int id : m_awardsInFlight)
    {
        std::uint8_t& earned = (*file)[TROPHY_BYTES_OFFSET + static_cast<std::size_t>(id)];
        earned = earned == TROPHY_EARNED ? TROPHY_SENT : earned;
    }
    (void)WriteTrophyFile(*file);
}

std::vector<TrophyInfo> TavlinkStateTAVLINK::processTrophyList(const char* reply, int length)
{
    std::vector<TrophyInfo> list;
    if (reply == nullptr || length <= 0)
    {
        return list;
    }
    for (const std::string_view item :
         Split(std::string_view(reply, static_cast<std::size_t>(length)), '|'))
    {
        if (item.empty())
        {
            continue;
        }
        const std::vector<std::string_view> fields = Split(item, '^');
        const bool tooLong = item.size() > MAX_TROPHY_ITEM_CHARS ||
                             std::any_of(fields.begin(), fields.end(),
                                         [](std::string_view field)
                                         { return field.size() > MAX_TROPHY_FIELD_CHARS; });
        if (tooLong || list.size() == static_cast<std::size_t>(TROPHY_COUNT))
        {
            OB_DEBUG_OUT("[TavlinkState] trophy list refused: %s \n",
                         tooLong ? "an entry is too long" : "more than 1005 entries");
            return {};
        }
        const auto field = [&fields](std::size_t index)
        { return index < fields.size() ? std::string(fields[index]) : std::string(); };
        TrophyInfo entry;
        entry.trophyId = OB_API_ATOI(field(0).c_str());
        entry.name = field(1);
        entry.description = field(2);
        entry.value = OB_API_ATOI(field(3).c_str());
        entry.icon = field(4);
        list.push_back(std::move(entry));
    }
    return list;
}

// ---- Store files ----

bool TavlinkStateTAVLINK::SaveFileToLocal(const char* name, const char* data, int length)
{
    if (data == nullptr || length < 1)
    {
        OB_DEBUG_OUT("[TavlinkState]SaveFile(), Error data!\n");
        return false;
    }
    if (name == nullptr || *name == '\0')
    {
        OB_DEBUG_OUT("[TavlinkState]SaveFile(), no file is named\n");
        return false;
    }
    const std::string lowered = ToLower(name);
    const std::string path = TavlinkGetSaveFilePath(lowered.c_str());
    if (!OB_API_FILE_REPLACE(path, data, static_cast<std::size_t>(length)))
    {
        OB_DEBUG_OUT("[TavlinkState]SaveFile(), Error writing %s \n", lowered.c_str());
        return false;
    }
    return true;
}

bool TavlinkStateTAVLINK::LoadFileFromLocal(const char* name, std::string& data)
{
    if (name == nullptr || *name == '\0')
    {
        return false;
    }
    const std::string lowered = ToLower(name);
    return OB_API_FILE_READ_ALL(TavlinkGetSaveFilePath(lowered.c_str()), MAX_STORE_FILE_BYTES,
                                data);
}
