// The online account's side of the lobby provider: the login profile file and the friends.
// "profile.sav" holds a password, so it is written readable by its owner only, through a
// temporary file renamed over the old one (a crash never leaves half a profile), and the
// password goes into it only when the player asked to keep it. A profile read back is checked
// field by field; a damaged one is refused whole.
#include "CMatchingTavlinkObservers.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CNetLog.h"

#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMessage.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetUserFriend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int FRIEND_STATE_OFFLINE = 3;
/// Friend-list request 61 asks for the whole list with 0 and 0.
constexpr int FRIEND_LIST_REQUEST = 61;

/// Copies text into a zero-terminated field when it has at most size - 1 characters.
template <std::size_t N>
void CopyBounded(char (&field)[N], const char* text)
{
    if (text != nullptr && std::strlen(text) < N)
    {
        std::memset(field, 0, N);
        std::memcpy(field, text, std::strlen(text));
    }
}

/// Writes all bytes; false on any error.
bool WriteAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t written = write(fd, bytes, count);
        if (written <= 0)
        {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
}  // namespace

// ---- Friend and message observers ----

void CMatchingTavlinkFriendObserver::OnRequestSuccess(int functionId, const char*, int)
{
    if (functionId == FRIEND_LIST_REQUEST)
    {
        m_loaded = true;
    }
}

// ---- Login profile ----

void CMatchingTavlink::SetTavlinkUserName(const char* text)
{
    CopyBounded(m_userName, text);
}

void CMatchingTavlink::SetTavlinkPassword(const char* text)
{
    CopyBounded(m_password, text);
}

int CMatchingTavlink::SaveTavlinkProfile()
{
    const std::string path = GetSaveFilePath(s_orbnetSettings, PROFILE_FILE_NAME);
    if (path.empty())
    {
        return 0;
    }
    if (!m_savePassword)
    {
        std::memset(m_password, 0, sizeof(m_password));
    }
    char bytes[PROFILE_BYTES] = {};
    std::memcpy(bytes, PROFILE_HEAD, sizeof(PROFILE_HEAD));
    bytes[PROFILE_HEAD_BYTES] = m_savePassword ? 1 : 0;
    std::memcpy(bytes + PROFILE_HEAD_BYTES + 1, m_userName, PROFILE_TEXT_BYTES);
    std::memcpy(bytes + PROFILE_HEAD_BYTES + 1 + PROFILE_TEXT_BYTES, m_password,
                PROFILE_TEXT_BYTES);
    std::string temporary = path + ".XXXXXX";
    // mkstemp creates the file with mode 0600.
    const int fd = mkstemp(temporary.data());
    bool saved = fd >= 0 && WriteAll(fd, bytes, sizeof(bytes)) && fsync(fd) == 0;
    if (fd >= 0)
    {
        saved = close(fd) == 0 && saved;
        saved = saved && std::rename(temporary.c_str(), path.c_str()) == 0;
        if (!saved)
        {
            static_cast<void>(std::remove(temporary.c_str()));
        }
    }
    std::memset(bytes, 0, sizeof(bytes));
    if (!saved)
    {
        CNetLog::Error("SaveProfile(), Error creating file %s", path.c_str());
        return 0;
    }
    return 1;
}

int CMatchingTavlink::LoadTavlinkProfile()
{
    std::memset(m_userName, 0, sizeof(m_userName));
    std::memset(m_password, 0, sizeof(m_password));
    m_savePassword = false;
    const std::string path = GetSaveFilePath(s_orbnetSettings, PROFILE_FILE_NAME);
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return 0;
    }
    // One byte more than a profile shows a longer file.
    char bytes[PROFILE_BYTES + 1] = {};
    std::size_t have = 0;
    for (ssize_t got = 1; got > 0 && have < sizeof(bytes); have += static_cast<std::size_t>(got))
    {
        got = read(fd, bytes + have, sizeof(bytes) - have);
        if (got <= 0)
        {
            break;
        }
    }
    close(fd);
    const char* field = nullptr;
    const char* name = bytes + PROFILE_HEAD_BYTES + 1;
    const char* password = name + PROFILE_TEXT_BYTES;
    if (have <= PROFILE_HEAD_BYTES || std::memcmp(bytes, PROFILE_HEAD, sizeof(PROFILE_HEAD)) != 0)
    {
        field = "header";
    }
    else if (have != PROFILE_BYTES)
    {
        field = "size";
    }
    else if (bytes[PROFILE_HEAD_BYTES] != 0 && bytes[PROFILE_HEAD_BYTES] != 1)
    {
        field = "password flag";
    }
    else if (name[PROFILE_TEXT_BYTES - 1] != 0)
    {
        field = "user name";
    }
    else if (password[PROFILE_TEXT_BYTES - 1] != 0)
    {
        field = "password";
    }
    if (field == nullptr)
    {
        m_savePassword = bytes[PROFILE_HEAD_BYTES] == 1;
        std::memcpy(m_userName, name, PROFILE_TEXT_BYTES);
        std::memcpy(m_password, password, PROFILE_TEXT_BYTES);
    }
    else
    {
        CNetLog::Warning("LoadProfile(), %s refused: bad %s", path.c_str(), field);
    }
    std::memset(bytes, 0, sizeof(bytes));
    return field == nullptr ? 1 : 0;
}

// ---- Friends ----

std::vector<std::string> CMatchingTavlink::GetFriendsList(bool onlineOnly)
{
    std::vector<std::string> names;
    if (!FriendListArrived() || m_friends == nullptr)
    {
        return names;
    }
    for (int i = 0; i < m_friends->GetFriendsCount(); ++i)
    {
        if (onlineOnly && m_friends->GetState(i) == FRIEND_STATE_OFFLINE)
        {
            continue;
        }
        const char* name = m_friends->GetName(i);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

void CMatchingTavlink::SendInvitation(const char* title, const char* text, bool)
{
    if (!FriendListArrived() || m_message == nullptr)
    {
        return;
    }
    for (const std::string& name : GetFriendsList(false))
    {
        static_cast<void>(m_message->SendOnlineMessage(name.c_str(), OrbnetMessage::INVITATION_TYPE,
                                                       title, text, false));
    }
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_INVITATION_SENT, nullptr, 0);
}

int CMatchingTavlink::GetHVFriendsCount() const
{
    return m_friends != nullptr ? m_friends->GetFriendsCount() : 0;
}

int CMatchingTavlink::GetHVFriendState(int index) const
{
    return m_friends != nullptr ? m_friends->GetState(index) : -1;
}

const char* CMatchingTavlink::GetHVFriendsName(int index) const
{
    return m_friends != nullptr ? m_friends->GetName(index) : nullptr;
}

const char* CMatchingTavlink::GetHVFriendsNumber(int index) const
{
    return m_friends != nullptr ? m_friends->GetUserNumber(index) : nullptr;
}

void CMatchingTavlink::SendHVFriendInvite(const char* name)
{
    if (m_friends != nullptr)
    {
        static_cast<void>(m_friends->sendAddUserFriend(name, nullptr, false));
    }
}

void CMatchingTavlink::SendHVFriendsGameInvite(const char* name)
{
    if (m_message != nullptr)
    {
        static_cast<void>(m_message->SendOnlineMessage(name, OrbnetMessage::INVITATION_TYPE,
                                                       INVITE_TITLE, INVITE_TEXT, false));
    }
    for (HVFriendInfo& entry : m_friendList)
    {
        if (name != nullptr && entry.name == name)
        {
            entry.sent = true;
            break;
        }
    }
}

int CMatchingTavlink::IsMyFriend(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
    {
        return -1;
    }
    if (s_OrbnetLogin != nullptr && s_OrbnetLogin->GetUserName() == name)
    {
        return 0;
    }
    for (const HVFriendInfo& entry : m_friendList)
    {
        if (entry.name == name)
        {
            return 1;
        }
    }
    return 2;
}
