#pragma once

#include "Tavlink/TavlinkClient.h"

#include <string>

namespace tavlink
{

/// The social service's user requests: the game's trophy list (86), trophy awards (85), the
/// player's photo (71) and one store entry per key (get 65, set 66). A request that cannot be
/// built is refused: OnRequestFailure (its function id, -100) and nothing is sent. Used from one
/// thread at a time (the social loop's).
class OrbnetUser : public OrbnetWebComponent
{
public:
    static constexpr int FUNCTION_GET_STORE_DATA = 65;
    static constexpr int FUNCTION_SET_STORE_DATA = 66;
    static constexpr int FUNCTION_UPLOAD_PHOTO = 71;
    static constexpr int FUNCTION_AWARD_TROPHY = 85;
    static constexpr int FUNCTION_TROPHY_LIST = 86;
    /// The longest "t" value of an award, in characters.
    static constexpr std::size_t MAX_AWARD_CHARS = 899;
    /// The longest posted request text, in bytes.
    static constexpr std::size_t MAX_POST_BYTES = 1024 * 1024;
    /// The longest other-user number of a store reply, in characters.
    static constexpr std::size_t MAX_USER_NUMBER_CHARS = 15;

    /// settings as ClientSettings makes them.
    explicit OrbnetUser(const OrbnetSettings& settings);

    /// Function 86 by GET, with the page unless it is -1. Returns 1 when sent.
    int sendGetGameTrophyList(int page);
    /// Function 85 by GET: the ids in decimal joined by ','. Refused when count is below 1, ids
    /// is null or the list is longer than MAX_AWARD_CHARS.
    int sendAwardTrophy(const int* ids, int count);
    /// Function 71 by POST: the photo text, a stock avatar name ('s', under 64 characters) cut
    /// before its first '-'. Refused without a photo.
    int sendUploadUserPhoto(const char* photo);
    /// Function 65 by GET for key, from userName's store when one is given. Refused without a
    /// key.
    int sendGetUserStoreData(const char* key, const char* userName);
    /// Function 66 by POST: data under key. Refused without a key or data, or when data is
    /// longer than a reply field (it could never be read back).
    int sendSetUserStoreData(const char* key, const char* data);

    /// Reads the store data of reply 65 (field 0 "n": field 1 the other user's number, field 2
    /// the data; otherwise field 0 the data), then reports the success.
    int OnUpdateSuccess(int functionId) override;

    /// Keeps a copy of number (null clears it).
    void setUserNumber(const char* number);
    /// The user number's decimal value; 0 when none.
    [[nodiscard]] int getUserNumber() const;
    /// The data of the last store reply.
    [[nodiscard]] const std::string& GetUserData() const { return m_userData; }
    /// The other user's number of the last store reply ("" when it named none).
    [[nodiscard]] const std::string& GetOtherUserNumber() const { return m_otherUserNumber; }

private:
    /// Sends a built request by GET or POST, or reports it refused.
    int Send(const OrbnetRequestText& request, bool post);

    std::string m_userNumber;
    std::string m_userData;
    std::string m_otherUserNumber;
};

}  // namespace tavlink
