// The social state's requests and their outcomes, all on the loop thread with m_lock held (the
// outcomes arrive inside the user component's Update).
#include "Orbnet/OrbnetBase64.h"
#include "Orbnet/OrbnetPort.h"
#include "Tavlink/OrbnetUser.h"
#include "Tavlink/TavlinkMainThreadQueue.h"
#include "Tavlink/TavlinkPortal.h"
#include "Tavlink/TavlinkStateTAVLINK.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr int NETWORK_ERROR_CODE = -2;
constexpr int TIMEOUT_CODE = 41;
constexpr int NO_STORE_ENTRY_CODE = 64;

}  // namespace

int TavlinkStateTAVLINK::UploadTrophyData(const std::vector<TrophyInfo>& list)
{
    const std::unique_ptr<TrophyBytes> bytes = LoadTrophyData(m_user->getUserNumber());
    if (bytes == nullptr)
    {
        return -1;
    }
    std::vector<int> ids;
    long long sum = 0;
    for (const TrophyInfo& entry : list)
    {
        const bool known = entry.trophyId >= 0 && entry.trophyId < TROPHY_COUNT;
        if (known && (*bytes)[static_cast<std::size_t>(entry.trophyId)] == TROPHY_EARNED &&
            std::find(ids.begin(), ids.end(), entry.trophyId) == ids.end())
        {
            ids.push_back(entry.trophyId);
            sum += entry.value;
        }
    }
    if (ids.empty())
    {
        return -1;
    }
    m_awardsInFlight = ids;
    m_requestInFlight = tavlink::OrbnetUser::FUNCTION_AWARD_TROPHY;
    (void)m_user->sendAwardTrophy(ids.data(), static_cast<int>(ids.size()));
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void TavlinkStateTAVLINK::UploadAvatar(const unsigned char* png, int length)
{
    if (png == nullptr && length > 0)
    {
        return;
    }
    const std::string text =
        "\"" + OrbnetBase64Encode(png, length > 0 ? static_cast<std::size_t>(length) : 0);
    m_requestInFlight = tavlink::OrbnetUser::FUNCTION_UPLOAD_PHOTO;
    (void)m_user->sendUploadUserPhoto(text.c_str());
}

void TavlinkStateTAVLINK::OnNetworkError()
{
    // The error carries no function id: the request in flight is the one that failed.
    OnRequestFailure(m_requestInFlight, NETWORK_ERROR_CODE);
}

void TavlinkStateTAVLINK::OnRequestTimeout(int functionId)
{
    OnRequestFailure(functionId, TIMEOUT_CODE);
}

void TavlinkStateTAVLINK::OnRequestSuccess(int functionId, const char* reply, int length)
{
    if (functionId != m_requestInFlight)
    {
        OB_DEBUG_OUT("[TavlinkState] reply %d to request %d ignored \n", functionId,
                     m_requestInFlight);
        return;
    }
    switch (functionId)
    {
        case tavlink::OrbnetUser::FUNCTION_GET_STORE_DATA:
        {
            std::string data;
            const bool saved =
                OrbnetBase64Decode(m_user->GetUserData(), data) &&
                SaveFileToLocal(m_fileName.c_str(), data.data(), static_cast<int>(data.size()));
            Alert(saved ? "Download done" : "Download failed");
            break;
        }
        case tavlink::OrbnetUser::FUNCTION_SET_STORE_DATA:
            Alert("UploadDone done");
            break;
        case tavlink::OrbnetUser::FUNCTION_UPLOAD_PHOTO:
            PostToPortal(&TavlinkPortal::reloadPage);
            break;
        case tavlink::OrbnetUser::FUNCTION_AWARD_TROPHY:
            OB_DEBUG_OUT("[TavlinkState] %d trophies awarded \n",
                         static_cast<int>(m_awardsInFlight.size()));
            ConfirmAwards();
            m_awardsInFlight.clear();
            break;
        case tavlink::OrbnetUser::FUNCTION_TROPHY_LIST:
        {
            const std::vector<TrophyInfo> list = processTrophyList(reply, length);
            (void)BindTrophyAccount(m_user->getUserNumber());
            (void)UploadTrophyData(list);
            break;
        }
        default:
            break;
    }
}

void TavlinkStateTAVLINK::OnRequestFailure(int functionId, int code)
{
    switch (functionId)
    {
        case tavlink::OrbnetUser::FUNCTION_GET_STORE_DATA:
            Alert(code == NO_STORE_ENTRY_CODE ? "No file to download" : "Download failed");
            break;
        case tavlink::OrbnetUser::FUNCTION_SET_STORE_DATA:
            Alert("Upload failed failed");
            break;
        case tavlink::OrbnetUser::FUNCTION_UPLOAD_PHOTO:
            // No reload follows a failed upload: the portal is told, so that its Edit button
            // comes back now rather than at the next page load.
            Alert("Photo upload failed");
            PostToPortal(&TavlinkPortal::endUploadingPhoto);
            break;
        case tavlink::OrbnetUser::FUNCTION_AWARD_TROPHY:
            // The trophies stay earned and unconfirmed: the next trophy list sends them again.
            m_awardsInFlight.clear();
            break;
        default:
            break;
    }
}
