// libFuzzer target: the first byte picks the reader, the rest is its input. Byte 0 feeds the XML
// parser and the feed reader; the others feed one reply id of the user, friend, message,
// leaderboard or login component as a reply body, as the web component would after "f|ID|r|s|".
#include "Orbnet/OrbnetLeaderboard.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMessage.h"
#include "Orbnet/OrbnetUser.h"
#include "Orbnet/OrbnetUserFriend.h"
#include "Orbnet/Rss.h"
#include "Orbnet/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

/// A component that reads a body given in memory.
template <typename Component>
class BodyReader : public Component
{
public:
    BodyReader() : Component(OrbnetSettings{}) {}
    void Read(int functionId, const std::string& body)
    {
        this->m_cursor = body.data();
        this->m_replyEnd = body.data() + body.size();
        (void)this->OnUpdateSuccess(functionId);
    }
};

constexpr int USER_IDS[] = {53, 58, 63, 64, 65, 67,  69,  70,  81,  84,
                            88, 89, 90, 98, 99, 101, 103, 111, 204, 205};
constexpr int OTHER_IDS[] = {61, 73, 74, 75, 76, 91, 92, 93, 110, 111, 112, 11, 15, 16, 83, 95};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned selector = data[0];
    if (selector == 0)
    {
        slim::XmlDocument document;
        if (document.loadFromMemory(body.data(), body.size()))
        {
            if (const slim::XmlNode* root = document.findChild("rss"))
            {
                rss feed;
                feed.read(*root);
            }
        }
        return 0;
    }
    constexpr unsigned USER_COUNT = sizeof(USER_IDS) / sizeof(USER_IDS[0]);
    const unsigned pick = (selector - 1) % (USER_COUNT + sizeof(OTHER_IDS) / sizeof(OTHER_IDS[0]));
    if (pick < USER_COUNT)
    {
        BodyReader<OrbnetUser> user;
        user.SetTrophyIconMode(static_cast<int>(selector % 4) - 1);
        user.Read(USER_IDS[pick], body);
        return 0;
    }
    const int id = OTHER_IDS[pick - USER_COUNT];
    BodyReader<OrbnetUserFriend>().Read(id, body);
    BodyReader<OrbnetMessage>().Read(id, body);
    BodyReader<OrbnetLeaderboard> board;
    board.SetExtraColumnCount(static_cast<int>(selector % 3));
    board.SetExtraTextFlag((selector & 4U) != 0);
    board.Read(id, body);
    BodyReader<OrbnetLogin>().Read(id, body);
    return 0;
}
