#pragma once

#include "Orbnet/OrbnetWebComponent.h"

#include <string>
#include <vector>

/// Asks for the friend list (function 61), adds friends (59) and holds the last list or friend
/// count (73). Every reply also reaches the observer whole. Main thread only.
class OrbnetUserFriend : public OrbnetWebComponent
{
public:
    /// The longest texts of a friend record, in characters.
    static constexpr std::size_t TEXT_CHARS = 127;
    static constexpr std::size_t CODE_CHARS = 2;
    static constexpr std::size_t SHORT_TEXT_CHARS = 31;

    /// One friend record; the unnamed fields are the service's.
    struct Friend
    {
        std::string userNumber;
        std::string name;
        std::string text;
        double real = 0.0;
        int value1 = 0;
        int value2 = 0;
        int value3 = 0;
        int state = 0;
        std::string text2;
        int value4 = 0;
        std::string code;
        std::string text3;
        std::string text4;
    };

    explicit OrbnetUserFriend(const OrbnetSettings& settings);

    /// Function 61: count friends from index first on.
    int sendGetUserFriends(int first, int count);
    /// Function 59: adds friend (a user number when byNumber, else a name), with message when
    /// given.
    int sendAddUserFriend(const char* friendId, const char* message, bool byNumber);
    /// Reads replies 61 and 73; a friend count above the records present fails the reply with 40
    /// and leaves the list empty.
    int OnUpdateSuccess(int functionId) override;
    void clearFriendsList();

    [[nodiscard]] int GetFriendsCount() const { return m_count; }
    /// The friend's user number and name (owned here, valid until the list changes), or null
    /// for an index outside the list.
    [[nodiscard]] const char* GetUserNumber(int index) const;
    [[nodiscard]] const char* GetName(int index) const;
    /// The friend's online state, or -1 for an index outside the list.
    [[nodiscard]] int GetState(int index) const;

private:
    [[nodiscard]] const Friend* At(int index) const;
    /// Reads the friend list; false when its count exceeds the records present.
    bool ReadFriends();

    int m_count = 0;
    std::vector<Friend> m_friends;
};
