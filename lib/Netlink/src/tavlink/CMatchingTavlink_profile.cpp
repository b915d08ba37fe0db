// The online account's side of the lobby provider: the login profile and the friends. The
// profile is the login file the social library also uses, read and written through the
// online-services client; the password goes into it only when the player asked to keep it.
#include "CMatchingTavlinkObservers.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CSignIn.h"

#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMessage.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetProfileFile.h"
#include "Orbnet/OrbnetUserFriend.h"

#include <cstring>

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

int CMatchingTavlink::SaveTavlinkProfile(const char* password)
{
    const std::string path = GetSaveFilePath(s_orbnetSettings, ORBNET_PROFILE_FILE);
    if (path.empty())
    {
        return 0;
    }
    OrbnetProfile profile;
    profile.keepPassword = m_savePassword;
    std::memcpy(profile.userName, m_userName, sizeof(profile.userName));
    if (m_savePassword)
    {
        CopyBounded(profile.password, password);
    }
    return OrbnetWriteProfile(path, profile) ? 1 : 0;
}

int CMatchingTavlink::LoadTavlinkProfile()
{
    OrbnetProfile profile;
    const bool loaded = ReadTavlinkLogin(profile);
    m_savePassword = profile.keepPassword;
    std::memcpy(m_userName, profile.userName, sizeof(m_userName));
    return loaded ? 1 : 0;
}

bool CMatchingTavlink::ReadTavlinkLogin(OrbnetProfile& login) const
{
    const std::string path = GetSaveFilePath(s_orbnetSettings, ORBNET_PROFILE_FILE);
    return !path.empty() && OrbnetReadProfile(path, login);
}

int CMatchingTavlink::SignInWithKeptLogin()
{
    CSignIn* signIn = CSignIn::Get();
    OrbnetProfile login;
    if (signIn == nullptr || !ReadTavlinkLogin(login) || !login.keepPassword)
    {
        return 0;
    }
    CSignInCredentials credentials(login.userName, login.password);
    return signIn->SignIn(credentials);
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
