#include "Tavlink/OrbnetUser.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"

#include <cstring>

namespace tavlink
{

namespace
{

constexpr std::size_t MAX_STOCK_AVATAR_CHARS = 63;

}  // namespace

OrbnetUser::OrbnetUser(const OrbnetSettings& settings) : OrbnetWebComponent(settings) {}

int OrbnetUser::Send(const OrbnetRequestText& request, bool post)
{
    if (request.IsRefused())
    {
        ReportFailure(request.GetFunctionId(), REFUSED_CODE);
        return 0;
    }
    return post ? SendByPost(request.GetText().c_str()) : SendByGet(request.GetText().c_str());
}

int OrbnetUser::sendGetGameTrophyList(int page)
{
    OrbnetRequestText request(FUNCTION_TROPHY_LIST, m_qgi);
    request.AddText("u", GetUID() != nullptr ? GetUID() : "");
    if (page != -1)
    {
        request.AddInt("p", page);
    }
    return Send(request, false);
}

int OrbnetUser::sendAwardTrophy(const int* ids, int count)
{
    OrbnetRequestText request(FUNCTION_AWARD_TROPHY, m_qgi);
    request.AddText("u", GetUID() != nullptr ? GetUID() : "");
    std::string list;
    for (int index = 0; ids != nullptr && index < count; ++index)
    {
        list += (index > 0 ? "," : "") + std::to_string(ids[index]);
    }
    if (list.empty() || list.size() > MAX_AWARD_CHARS)
    {
        OB_DEBUG_OUT("[OrbnetUser] award of %d trophies refused \n", count);
        request.AddText("t", nullptr);
    }
    else
    {
        request.AddText("t", list.c_str());
    }
    return Send(request, false);
}

int OrbnetUser::sendUploadUserPhoto(const char* photo)
{
    OrbnetRequestText request(FUNCTION_UPLOAD_PHOTO, m_qgi, MAX_POST_BYTES);
    request.AddText("u", GetUID() != nullptr ? GetUID() : "");
    std::string text = photo != nullptr ? photo : "";
    if (photo != nullptr && photo[0] == 's' && text.size() <= MAX_STOCK_AVATAR_CHARS)
    {
        text = text.substr(0, text.find('-'));
    }
    request.AddText("d", photo != nullptr ? text.c_str() : nullptr);
    return Send(request, true);
}

int OrbnetUser::sendGetUserStoreData(const char* key, const char* userName)
{
    OrbnetRequestText request(FUNCTION_GET_STORE_DATA, m_qgi);
    request.AddText("u", GetUID() != nullptr ? GetUID() : "");
    request.AddText("k", key);
    if (userName != nullptr)
    {
        request.AddText("un", userName);
    }
    return Send(request, false);
}

int OrbnetUser::sendSetUserStoreData(const char* key, const char* data)
{
    OrbnetRequestText request(FUNCTION_SET_STORE_DATA, m_qgi, MAX_POST_BYTES);
    request.AddText("u", GetUID() != nullptr ? GetUID() : "");
    request.AddText("k", key);
    const std::size_t limit = m_settings.maxReplyFieldChars;
    if (data != nullptr && limit != 0 && std::strlen(data) > limit)
    {
        OB_DEBUG_OUT("[OrbnetUser] store data longer than %d characters refused \n",
                     static_cast<int>(limit));
        data = nullptr;
    }
    request.AddText("d", data);
    return Send(request, true);
}

int OrbnetUser::OnUpdateSuccess(int functionId)
{
    if (functionId == FUNCTION_GET_STORE_DATA)
    {
        m_otherUserNumber.clear();
        m_userData.clear();
        std::string field;
        GetNextResponseToken(field);
        if (field == "n")
        {
            GetNextResponseToken(m_otherUserNumber);
            if (m_otherUserNumber.size() > MAX_USER_NUMBER_CHARS)
            {
                m_otherUserNumber.clear();
            }
            GetNextResponseToken(m_userData);
        }
        else
        {
            m_userData = field;
        }
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

void OrbnetUser::setUserNumber(const char* number)
{
    m_userNumber = number != nullptr ? number : "";
}

int OrbnetUser::getUserNumber() const
{
    return OB_API_ATOI(m_userNumber.c_str());
}

}  // namespace tavlink
