#include "Orbnet/OrbnetUserFriend.h"

#include "OrbnetReplyFields.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"

namespace
{

constexpr int ADD_FRIEND_ID = 59;
constexpr int FRIEND_LIST_ID = 61;
constexpr int FRIEND_COUNT_ID = 73;

OrbnetUserFriend::Friend ReadFriend(std::string_view record)
{
    const OrbnetReplyFields fields(record, '^');
    const OrbnetReplyFields values(fields.Text(3), ',');
    OrbnetUserFriend::Friend entry;
    entry.userNumber = fields.Text(0, OrbnetUserFriend::TEXT_CHARS);
    entry.name = fields.Text(1, OrbnetUserFriend::TEXT_CHARS);
    entry.text = fields.Text(2, OrbnetUserFriend::TEXT_CHARS);
    entry.real = values.Real(0);
    entry.value1 = values.Int(1);
    entry.value2 = values.Int(2);
    entry.value3 = fields.Int(4);
    entry.state = fields.Int(5);
    entry.text2 = fields.Text(6, OrbnetUserFriend::TEXT_CHARS);
    entry.value4 = fields.Int(7);
    entry.code = fields.Text(8, OrbnetUserFriend::CODE_CHARS);
    entry.text3 = fields.Text(9, OrbnetUserFriend::SHORT_TEXT_CHARS);
    entry.text4 = fields.Text(10, OrbnetUserFriend::SHORT_TEXT_CHARS);
    return entry;
}

}  // namespace

OrbnetUserFriend::OrbnetUserFriend(const OrbnetSettings& settings) : OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetUserFriend::sendGetUserFriends(int first, int count)
{
    OrbnetRequestText request(FRIEND_LIST_ID, m_qgi);
    request.AddText("u", GetUID());
    request.AddInt("a", first);
    request.AddInt("c", count);
    return SendRequest(request);
}

int OrbnetUserFriend::sendAddUserFriend(const char* friendId, const char* message, bool byNumber)
{
    OrbnetRequestText request(ADD_FRIEND_ID, m_qgi);
    request.AddText("u", GetUID());
    request.AddText(byNumber ? "un" : "n", friendId);
    if (message != nullptr)
    {
        request.AddText("m", message);
    }
    return SendRequest(request);
}

void OrbnetUserFriend::clearFriendsList()
{
    m_friends.clear();
    m_count = 0;
}

bool OrbnetUserFriend::ReadFriends()
{
    clearFriendsList();
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    int count = 0;
    if (!fields.ListCount(count))
    {
        OB_DEBUG_OUT("[OrbnetUserFriend] friend list: count %d above the records present \n",
                     count);
        return false;
    }
    m_friends.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        m_friends.push_back(ReadFriend(
            fields.Text(OrbnetReplyFields::LIST_FIRST_RECORD + static_cast<std::size_t>(index))));
    }
    m_count = count;
    return true;
}

int OrbnetUserFriend::OnUpdateSuccess(int functionId)
{
    if (functionId == FRIEND_LIST_ID && !ReadFriends())
    {
        ReportFailure(functionId, MISSING_FIELDS_CODE);
        return 1;
    }
    if (functionId == FRIEND_COUNT_ID)
    {
        clearFriendsList();
        m_count = OrbnetReplyFields(RemainingReplyText(), '|').Int(0);
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

const OrbnetUserFriend::Friend* OrbnetUserFriend::At(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_friends.size() ? &m_friends[index]
                                                                            : nullptr;
}

const char* OrbnetUserFriend::GetUserNumber(int index) const
{
    const Friend* entry = At(index);
    return entry != nullptr ? entry->userNumber.c_str() : nullptr;
}

const char* OrbnetUserFriend::GetName(int index) const
{
    const Friend* entry = At(index);
    return entry != nullptr ? entry->name.c_str() : nullptr;
}

int OrbnetUserFriend::GetState(int index) const
{
    const Friend* entry = At(index);
    return entry != nullptr ? entry->state : -1;
}
