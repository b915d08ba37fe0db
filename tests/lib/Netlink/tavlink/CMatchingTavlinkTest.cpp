// The online lobby provider in one process against the test web service and the test lobby on
// loopback: the sign-in chain, the provider's member rules, the lobby observer's replies and
// pushes (fed by hand where the case needs a member list the lobby would not make), and the
// login profile. The web service's configuration is process-wide and names the servers that
// sent it, so one pair of servers serves the suite for the whole process: a later run of the suite
// in the same process (a repeated run) still finds them. They end with the process.
#include "Netlink/CMatchingTavlink.h"

#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CSignInTavlink.h"
#include "OrbnetTestPaths.h"
#include "support/LobbyDevice.h"
#include "support/MemoryCopies.h"
#include "support/MemoryLimitedChild.h"
#include "support/PasswordForms.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetMPLobby.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetProfileFile.h"
#include "Orbnet/OrbnetUserFriend.h"
#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{

constexpr int KICKED = CMatching::MATCHING_EVENT_KICKED;
constexpr int MEMBER_KICKED = CMatching::MATCHING_EVENT_MEMBER_KICKED;
constexpr int MEMBER_JOINED = CMatching::MATCHING_EVENT_MEMBER_JOINED;
constexpr int BECAME_MASTER = LobbyDevice::TAVLINK_BASE + TAVLINK_INTERNAL_BECAME_MASTER;

/// One lobby message's fields after its type (and, for replies, after the result code 0).
class LobbyMessage
{
public:
    explicit LobbyMessage(bool reply)
    {
        m_writer.InitMessage(0);
        if (reply)
        {
            static_cast<void>(m_writer.addInt(0));
        }
        m_reply = reply;
    }
    LobbyMessage& Int(std::int32_t value)
    {
        static_cast<void>(m_writer.addInt(value));
        return *this;
    }
    LobbyMessage& Byte(std::uint8_t value)
    {
        static_cast<void>(m_writer.addByte(value));
        return *this;
    }
    LobbyMessage& Text(const std::string& text)
    {
        if (text.empty())
        {
            static_cast<void>(m_writer.addShort(0));
        }
        else
        {
            static_cast<void>(
                m_writer.addShortLenString(text.c_str(), static_cast<int>(text.size())));
        }
        return *this;
    }
    LobbyMessage& Blob(const std::string& bytes)
    {
        static_cast<void>(m_writer.addBlob(bytes.data(), static_cast<int>(bytes.size())));
        return *this;
    }
    /// A member entry as the lobby lists it.
    LobbyMessage& Member(const std::string& name)
    {
        return Text(name).Text("x").Byte(0).Text("param-" + name);
    }
    /// The received packet, positioned where the observer reads.
    DataPacket* Received()
    {
        static_cast<void>(m_writer.packMessage());
        // The writer's bytes after its length prefix, as the lobby connection hands them over.
        m_reader.setMessageBody(m_writer.getMessageBody() + 2, m_writer.getMessageLen() - 2);
        std::uint8_t header = 0;
        static_cast<void>(m_reader.getByte(header) && m_reader.getByte(header));
        static_cast<void>(m_reader.GetMessageType());
        std::int32_t code = 0;
        if (m_reply)
        {
            static_cast<void>(m_reader.getInt(code));
        }
        return &m_reader;
    }

private:
    DataPacketLobby m_writer;
    DataPacketLobby m_reader;
    bool m_reply = false;
};

class CMatchingTavlinkTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (s_web != nullptr)
        {
            return;
        }
        s_lobbyRecord = std::make_unique<testing_support::TempDir>();
        s_lobby = std::make_unique<TestServerProcess>(
            LOBBY_SCRIPT, std::vector<std::string>{"--port", "0", "--record", RecordPath()});
        s_web = std::make_unique<WebServiceProcess>(
            ORBNET_DEFAULT_ALPHABET, "game",
            std::vector<std::string>{"--lobby", "127.0.0.1:" + std::to_string(s_lobby->Port())});
    }
    static std::string RecordPath() { return s_lobbyRecord->path + "/lobby.hex"; }

    void SetUp() override
    {
        ASSERT_NE(s_lobby->Port(), 0);
        ASSERT_TRUE(s_web->IsRunning());
    }

    /// A ready device, signed in as user when user is given.
    std::unique_ptr<LobbyDevice> Device(const char* user = nullptr)
    {
        auto device = std::make_unique<LobbyDevice>(s_web->Port(), folder.path);
        EXPECT_TRUE(device->IsReady());
        if (user != nullptr)
        {
            EXPECT_TRUE(device->SignIn(user, "secret"));
        }
        return device;
    }

    static CMatchingTavlinkLobbyObserver& Lobby()
    {
        return *CMatchingTavlink::GetOrbnetMPLobbyObserver();
    }

    /// The lobby members as "name:id" words.
    static std::string Members()
    {
        std::string text;
        for (const tMemberInfo& member : Lobby().m_members)
        {
            text += (text.empty() ? "" : " ") + member.name + ":" + std::to_string(member.memberId);
        }
        return text;
    }

    /// Lists members by a join reply naming the own user first.
    static void ListMembers(const std::vector<std::string>& names)
    {
        LobbyMessage join(true);
        join.Int(static_cast<std::int32_t>(names.size()));
        for (const std::string& name : names)
        {
            join.Member(name);
        }
        Lobby().OnMPJoinSessionSuccess(join.Received());
    }

    static inline std::unique_ptr<testing_support::TempDir> s_lobbyRecord;
    static inline std::unique_ptr<TestServerProcess> s_lobby;
    static inline std::unique_ptr<WebServiceProcess> s_web;
    testing_support::TempDir folder;
};

// ---- Sign-in chain ----

TEST_F(CMatchingTavlinkTest, SignInRunsTheFourStepsAndRefusalsLeaveItSignedOut)
{
    // Before Initialize nothing is sent or raised.
    CSignInTavlink loose;
    char user[] = "ann";
    char password[] = "secret";
    CSignInCredentials credentials(user, password, nullptr);
    EXPECT_EQ(loose.SignIn(credentials), 0);
    EXPECT_FALSE(loose.m_events.HasEvents());
    EXPECT_FALSE(loose.m_internalEvents.HasEvents());
    EXPECT_EQ(loose.TakePassword(), "");

    struct Case
    {
        const char* password;
        bool signedIn;
        std::vector<int> events;
    };
    const int base = LobbyDevice::SIGNIN_BASE;
    const Case cases[] = {
        {"secret", true, {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_SIGNED_IN}},
        // The refusal's event follows the start.
        {"refuse-67", false, {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_LOGIN_FAILED}},
        {"refuse-1", false, {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_LOGIN_FAILED}},
        {"refuse-49",
         false,
         {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_LOGIN_REFUSED}},
        // A wrong password (3) and a code not known here fail the login all the same.
        {"wrong", false, {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_LOGIN_FAILED}},
        {"refuse-2", false, {base + SIGNIN_EVENT_LOGIN_STARTED, base + SIGNIN_EVENT_LOGIN_FAILED}},
    };
    for (const Case& c : cases)
    {
        // The trace names the case, not the password: the memory is searched for it.
        SCOPED_TRACE(c.signedIn ? "the right password" : "a wrong password");
        auto device = Device();
        device->Forget();
        EXPECT_EQ(device->SignIn("ann", c.password), c.signedIn);
        if (!c.signedIn)
        {
            // The refusal raised its event in the frame the reply arrived.
            device->RunUntil([] { return false; }, 200);
        }
        std::vector<int> signInEvents;
        for (int code : device->Events())
        {
            if (code > base && code < LobbyDevice::TAVLINK_BASE)
            {
                signInEvents.push_back(code);
            }
        }
        EXPECT_EQ(signInEvents, c.events);
        // The password is held for the sign-in only: handed over once when it succeeded,
        // wiped when it failed, and never in the provider's record.
        CSignIn* signIn = CSignIn::s_SignIn;
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->m_credentials.m_password, nullptr);
        EXPECT_EQ(signIn->TakePassword(), c.signedIn ? c.password : "");
        EXPECT_EQ(signIn->TakePassword(), "");
        EXPECT_EQ(CMatchingTavlink::IsSignedIn(), c.signedIn);
        EXPECT_EQ(device->m_provider->GetServerMemberId(), c.signedIn ? 0 : -1);
    }
    // A sign-in cancelled or signed out before it completed wipes the password it held.
    for (const bool cancel : {true, false})
    {
        auto device = Device();
        CSignIn* signIn = CSignIn::s_SignIn;
        ASSERT_NE(signIn, nullptr);
        ASSERT_EQ(signIn->SignIn(credentials), 1);
        cancel ? signIn->CancelLogin() : signIn->SignOut();
        EXPECT_EQ(signIn->TakePassword(), "") << cancel;
    }
}

TEST_F(CMatchingTavlinkTest, RoomIdIsMinusOneWheneverSignedOut)
{
    auto device = Device();
    Lobby().m_roomId = 5;
    EXPECT_EQ(device->m_provider->GetRoomId(), static_cast<std::uint64_t>(-1));
    EXPECT_EQ(device->m_provider->GetTavlinkMemberId(), -1);
    EXPECT_EQ(
        device->m_provider->CreateJoinRoomInternal(true, device->m_provider->m_gcRoomAttributes),
        -1);
}

// ---- Member rules ----

TEST_F(CMatchingTavlinkTest, MemberMaskFollowsTheSixteenIdSlots)
{
    auto device = Device();
    const std::pair<int, std::uint32_t> cases[] = {
        {-1, 0}, {0, 0}, {1, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 4}, {512, 1u << 31}, {513, 0},
    };
    for (const auto& [memberId, mask] : cases)
    {
        EXPECT_EQ(device->m_provider->GetMemberMask(memberId), mask) << memberId;
    }
}

TEST_F(CMatchingTavlinkTest, PlayerParameterOfAtMost128BytesIsStoredAndSent)
{
    auto device = Device("ann");
    std::remove(RecordPath().c_str());
    const std::string longest(128, 'p');
    device->m_provider->SetPlayerParam(longest + "q", true);
    EXPECT_EQ(device->m_provider->GetPlayerParam(), "");
    device->m_provider->SetPlayerParam(longest, true);
    EXPECT_EQ(device->m_provider->GetPlayerParam(), longest);
    // The lobby records every request; the user-parameter ones (type 36) with their blob length.
    const auto requests = []
    {
        std::ifstream record(RecordPath());
        std::vector<std::string> lengths;
        for (std::string line; std::getline(record, line);)
        {
            if (line.size() >= 20 && line.substr(4, 12) == "010200000024")
            {
                lengths.push_back(line.substr(16, 4));
            }
        }
        return lengths;
    };
    ASSERT_TRUE(device->RunUntil([&] { return !requests().empty(); }));
    device->RunUntil([] { return false; }, 200);
    EXPECT_EQ(requests(), std::vector<std::string>{"0080"});
}

// ---- Lobby replies and pushes ----

TEST_F(CMatchingTavlinkTest, RoomListsKeepTheLaterOfTwoNamesAndCountZeroEmpties)
{
    auto device = Device("ann");
    CRoomAttributes attributes;
    attributes.SetAttributeInt(0, CMatching::GAME_MAGIC);
    char blob[CMatchingTavlink::GAME_PARAMETER_BYTES] = {};
    ASSERT_GT(attributes.Serialize(blob, sizeof(blob), 15), 0);
    const std::string params(blob, sizeof(blob));
    const auto room = [&](LobbyMessage& list, int id, const std::string& name) {
        list.Int(id).Text(name).Text("x").Byte(1).Byte(4).Byte(0).Byte(0).Int(1).Int(0).Blob(
            params);
    };

    LobbyMessage list(true);
    list.Int(3);
    room(list, 100, "hall");
    room(list, 101, "yard");
    room(list, 102, "hall");
    Lobby().OnMPListSessionSuccess(list.Received());
    ASSERT_EQ(Lobby().m_roomList.size(), 2u);
    EXPECT_EQ(Lobby().m_roomList[0].id, 102);
    EXPECT_EQ(Lobby().m_roomList[1].id, 101);
    const std::vector<tRoomInfo> rooms = device->m_provider->GetRoomList();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].roomId, 102u);
    EXPECT_EQ(rooms[0].attributes.GetAttributeInt(0), CMatching::GAME_MAGIC);

    LobbyMessage empty(true);
    empty.Int(0);
    Lobby().m_lobbyState = CMatchingTavlinkLobbyObserver::STATE_IDLE;
    Lobby().OnMPListSessionSuccess(empty.Received());
    EXPECT_TRUE(Lobby().m_roomList.empty());
    EXPECT_EQ(Lobby().m_lobbyState, CMatchingTavlinkLobbyObserver::STATE_ROOM_LIST);
}

TEST_F(CMatchingTavlinkTest, OnlyRoomsMeetingTheSearchListAndEachArrivedListIsToldOnce)
{
    auto device = Device("ann");
    constexpr int CHANGED = CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED;
    const auto told = [&]
    { return std::count(device->Events().begin(), device->Events().end(), CHANGED); };
    const auto params = [](int magic, int level)
    {
        CRoomAttributes attributes;
        attributes.SetAttributeInt(0, magic);
        attributes.SetAttributeInt(1, level);
        char blob[CMatchingTavlink::GAME_PARAMETER_BYTES] = {};
        EXPECT_GT(attributes.Serialize(blob, sizeof(blob), 15), 0);
        return std::string(blob, sizeof(blob));
    };
    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 2);
    for (int search = 1; search <= 2; ++search)
    {
        device->m_provider->SearchRoom(filter, false, 8);
        ASSERT_TRUE(device->RunUntil([&] { return told() == search; })) << "search " << search;
        for (int frame = 0; frame < 10; ++frame)
        {
            device->Frame();
        }
        EXPECT_EQ(told(), search) << "once per arrived list, not on later updates";
    }

    // The list as the lobby sends it: only the room of the game at the level searched for.
    LobbyMessage list(true);
    list.Int(3);
    const auto room = [&](int id, const std::string& name, const std::string& blob)
    { list.Int(id).Text(name).Text("x").Byte(1).Byte(4).Byte(0).Byte(0).Int(1).Int(0).Blob(blob); };
    room(100, "hall", params(CMatching::GAME_MAGIC, 2));
    room(101, "yard", params(CMatching::GAME_MAGIC, 3));
    room(102, "cellar", params(CMatching::GAME_MAGIC + 1, 2));
    Lobby().OnMPListSessionSuccess(list.Received());
    ASSERT_EQ(Lobby().m_roomList.size(), 1u);
    EXPECT_EQ(Lobby().m_roomList[0].name, "hall");
    const std::vector<tRoomInfo> rooms = device->m_provider->GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].roomId, 100u);
}

TEST_F(CMatchingTavlinkTest, MemberPushesKeepTheListBoundedAndNumbered)
{
    auto device = Device("ann");
    const std::string forty(40, 'n');
    struct Case
    {
        const char* what;
        std::vector<std::string> listed;
        int pushType;
        std::vector<std::string> fields;
        std::string members;
        std::vector<int> events;
    };
    const std::string n31(31, 'n');
    const std::vector<std::string> sixteen = {"ann", "b", "c", "d", "e", "f", "g", "h",
                                              "i",   "j", "k", "l", "m", "o", "p", "q"};
    std::string sixteenText;
    for (std::size_t i = 0; i < sixteen.size(); ++i)
    {
        sixteenText += (i == 0 ? "" : " ") + sixteen[i] + ":" + std::to_string(i);
    }
    const Case cases[] = {
        {"kick of this device", {"ann", "bo", "cy"}, 32, {"bo", "ann"}, "", {KICKED}},
        {"kick of nobody listed", {"ann", "bo"}, 32, {"bo", "zed"}, "ann:0 bo:1", {}},
        {"kick of a member", {"ann", "bo", "cy"}, 32, {"ann", "bo"}, "ann:0 cy:1", {MEMBER_KICKED}},
        {"leave renumbers", {"ann", "bo", "cy", "di"}, 21, {"cy", "bo"}, "ann:0 cy:1 di:2", {}},
        {"leave of nobody", {"ann", "bo"}, 21, {"bo", "zed"}, "ann:0 bo:1", {}},
        {"leave names this device master",
         {"bo", "ann"},
         21,
         {"ANN", "bo"},
         "ann:0",
         {BECAME_MASTER}},
        {"join of a long name", {"ann"}, 17, {forty}, "ann:0 " + n31 + ":1", {MEMBER_JOINED}},
        {"join into a full list", sixteen, 17, {"r"}, sixteenText, {}},
        {"rejoin of a stranger into a full list", sixteen, 47, {"r"}, sixteenText, {}},
        {"rejoin of a stranger", {"ann"}, 47, {"r"}, "ann:0 r:-1", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ListMembers(c.listed);
        CMatchingTavlink::GetOrbnetMPLobby()->mpSetMaster(false);
        device->Forget();
        LobbyMessage push(false);
        if (c.pushType == 17 || c.pushType == 47)
        {
            push.Member(c.fields[0]);
        }
        else
        {
            push.Text(c.fields[0]).Text(c.fields[1]);
        }
        Lobby().OnMPProcessPushMessages(push.Received(), c.pushType);
        device->Frame();
        EXPECT_EQ(Members(), c.members);
        std::vector<int> seen;
        for (int code : device->Events())
        {
            if (code == KICKED || code == MEMBER_KICKED || code == MEMBER_JOINED ||
                code == BECAME_MASTER)
            {
                seen.push_back(code);
            }
        }
        EXPECT_EQ(seen, c.events);
        // What the case set going (the leave after a kick) is answered before the next lists.
        static_cast<void>(device->RunUntil(
            [] { return !CMatchingTavlink::GetOrbnetMPLobby()->IsWaiting(); }, 2000));
    }
    // A device that already is master is not told again.
    ListMembers({"bo", "ann"});
    CMatchingTavlink::GetOrbnetMPLobby()->mpSetMaster(true);
    device->Forget();
    LobbyMessage leave(false);
    leave.Text("ann").Text("bo");
    Lobby().OnMPProcessPushMessages(leave.Received(), 21);
    device->Frame();
    EXPECT_FALSE(device->Saw(BECAME_MASTER));
}

TEST_F(CMatchingTavlinkTest, KicksOnlyAsMasterInARoomAndOfAListedMember)
{
    auto device = Device("ann");
    ListMembers({"ann", "bo"});
    CMatchingTavlink* provider = device->m_provider;
    EXPECT_EQ(provider->KickMember(1), 1) << "not master";
    CMatchingTavlink::GetOrbnetMPLobby()->mpSetMaster(true);
    EXPECT_EQ(provider->KickMember(1), 1) << "the lobby client is not in a room";
    EXPECT_EQ(provider->GetTavlinkMemberId(), 0);
    EXPECT_EQ(provider->GetMemberName(1), "bo");
}

// ---- Profile and friends ----

TEST_F(CMatchingTavlinkTest, ProfileKeepsThePasswordOnlyWhenAskedInAPrivateFile)
{
    const std::string path = folder.path + "/profile.sav";
    {
        auto device = Device();
        CMatchingTavlink* provider = device->m_provider;
        provider->SetTavlinkUserName("sixteen-chars-xx");
        EXPECT_STREQ(provider->GetTavlinkUserName(), "");
        provider->SetTavlinkUserName("fifteen-chars-x");
        provider->m_savePassword = false;
        ASSERT_EQ(provider->SaveTavlinkProfile("pw"), 1);
    }
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(bytes.size(), 65u);
    EXPECT_EQ(bytes.substr(0, 32), std::string("_Tavlink_Profile_Head_V_0.0.0.1") + '\0');
    EXPECT_EQ(bytes[32], 0);
    EXPECT_EQ(bytes.substr(33, 16), std::string("fifteen-chars-x") + '\0');
    EXPECT_EQ(bytes.substr(49, 16), std::string(16, '\0'));

    {
        auto device = Device();
        CMatchingTavlink* provider = device->m_provider;
        EXPECT_STREQ(provider->GetTavlinkUserName(), "fifteen-chars-x");
        provider->m_savePassword = true;
        ASSERT_EQ(provider->SaveTavlinkProfile("pw"), 1);
    }
    auto device = Device();
    EXPECT_TRUE(device->m_provider->m_savePassword);
    OrbnetProfile kept;
    ASSERT_TRUE(device->m_provider->ReadTavlinkLogin(kept));
    EXPECT_STREQ(kept.password, "pw");
    // No temporary file is left beside the profile.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    {
        files += entry.path().filename().string().rfind("profile", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(CMatchingTavlinkTest, DamagedProfilesAreRefusedWhole)
{
    const std::string head = std::string("_Tavlink_Profile_Head_V_0.0.0.1") + '\0';
    const std::string name = std::string("ann") + std::string(13, '\0');
    const std::string password = std::string("pw") + std::string(14, '\0');
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"header only", head},
        {"foreign header", std::string("x") + head.substr(1) + '\1' + name + password},
        {"cut in the password", head + '\1' + name + "pw"},
        {"longer than a profile", head + '\1' + name + password + "x"},
        {"flag neither 0 nor 1", head + '\7' + name + password},
        {"name without its zero", head + '\1' + std::string(16, 'n') + password},
        {"password without its zero", head + '\1' + name + std::string(16, 'p')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(folder.path + "/profile.sav", std::ios::binary | std::ios::trunc) << c.bytes;
        auto device = Device();
        EXPECT_EQ(device->m_provider->LoadTavlinkProfile(), 0);
        EXPECT_STREQ(device->m_provider->GetTavlinkUserName(), "");
        EXPECT_FALSE(device->m_provider->m_savePassword);
        OrbnetProfile kept;
        EXPECT_FALSE(device->m_provider->ReadTavlinkLogin(kept));
        EXPECT_STREQ(kept.password, "");
    }
}

TEST_F(CMatchingTavlinkTest, TheLobbyReadsTheSharedLoginFileAndRefusesOneOthersMayRead)
{
    const std::string path = folder.path + "/profile.sav";
    OrbnetProfile written;
    written.keepPassword = true;
    std::snprintf(written.userName, sizeof(written.userName), "%s", "ann");
    std::snprintf(written.password, sizeof(written.password), "%s", "pw");
    ASSERT_TRUE(OrbnetWriteProfile(path, written));
    {
        auto device = Device();
        EXPECT_STREQ(device->m_provider->GetTavlinkUserName(), "ann");
        OrbnetProfile kept;
        ASSERT_TRUE(device->m_provider->ReadTavlinkLogin(kept));
        EXPECT_STREQ(kept.password, "pw");
    }
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    auto device = Device();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(device->m_provider->GetTavlinkUserName(), "");
    EXPECT_FALSE(device->m_provider->m_savePassword);
    EXPECT_EQ(log.find("File profile.sav refused: readable by others"),
              log.rfind("File profile.sav refused: readable by others"))
        << "one line: " << log;
    EXPECT_NE(log.find("File profile.sav refused: readable by others"), std::string::npos) << log;
}

/// The object's own bytes hold text: short texts (a password has at most 15 characters) live in
/// place, in a character array or a string's inline buffer.
template <typename T>
bool HoldsText(const T& object, const std::string& text)
{
    const char* bytes = reinterpret_cast<const char*>(&object);
    return std::search(bytes, bytes + sizeof(T), text.begin(), text.end()) != bytes + sizeof(T);
}

TEST_F(CMatchingTavlinkTest, TheKeptPasswordLivesOnlyAsLongAsTheSignInThatNeedsIt)
{
    struct Case
    {
        const char* password;
        bool signedIn;
    };
    for (const Case& c : {Case{"secret", true}, Case{"wrong-kept-pw", false}})
    {
        // The trace names the case, not the password: the memory is searched for it.
        SCOPED_TRACE(c.signedIn ? "the right password" : "a wrong password");
        OrbnetProfile written;
        written.keepPassword = true;
        std::snprintf(written.userName, sizeof(written.userName), "%s", "ann");
        std::snprintf(written.password, sizeof(written.password), "%s", c.password);
        ASSERT_TRUE(OrbnetWriteProfile(folder.path + "/profile.sav", written));
        testing::internal::CaptureStderr();
        auto device = Device();
        CMatchingTavlink* provider = device->m_provider;
        auto* signIn = dynamic_cast<CSignInTavlink*>(CSignIn::s_SignIn);
        ASSERT_NE(signIn, nullptr);
        EXPECT_TRUE(provider->m_savePassword);
        EXPECT_FALSE(HoldsText(*provider, c.password)) << "loading the login keeps no password";

        ASSERT_EQ(provider->SignInWithKeptLogin(), 1);
        EXPECT_TRUE(HoldsText(*signIn, c.password)) << "the sign-in holds it while it runs";
        EXPECT_FALSE(HoldsText(*provider, c.password));
        const int failed = LobbyDevice::SIGNIN_BASE + SIGNIN_EVENT_LOGIN_FAILED;
        EXPECT_TRUE(device->RunUntil([&] { return signIn->m_signedIn || device->Saw(failed); }));
        EXPECT_EQ(signIn->m_signedIn, c.signedIn);
        if (c.signedIn)
        {
            // What the game does once signed in: the login is written back, and forgotten.
            std::string password = signIn->TakePassword();
            EXPECT_EQ(password, c.password);
            EXPECT_EQ(provider->SaveTavlinkProfile(password.c_str()), 1);
            OB_API_WIPE(password);
        }
        EXPECT_FALSE(HoldsText(*provider, c.password)) << "nor once the sign-in has ended";
        EXPECT_FALSE(HoldsText(*signIn, c.password));
        // Nor any copy on the heap: the profile's read, the login request and its reply, the
        // HTTP client's strings and the lobby's packets are wiped once used.
        const testing_support::PasswordForms forms(c.password,
                                                   CMatchingTavlink::GetOrbnetSettings().alphabet);
        const std::vector<std::string> copies = forms.CopiesInMemory();
        EXPECT_TRUE(copies.empty())
            << copies.size() << " copies of a form of the password, the first in "
            << (copies.empty() ? "" : copies[0]);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(c.password), std::string::npos) << "never logged: " << log;
    }
}

TEST_F(CMatchingTavlinkTest, FriendsArriveAfterSignInAndInvitationsWaitForThem)
{
    auto device = Device();
    CMatchingTavlink* provider = device->m_provider;
    provider->SendInvitation("t", "x", false);
    device->Frame();
    EXPECT_FALSE(device->Saw(CMatching::MATCHING_EVENT_INVITATION_SENT));
    EXPECT_TRUE(provider->GetFriendsList(false).empty());

    ASSERT_TRUE(device->SignIn("ann", "secret"));
    ASSERT_TRUE(device->RunUntil([&] { return provider->FriendListArrived(); }));
    EXPECT_EQ(provider->GetFriendsList(false), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(provider->GetHVFriendsCount(), 2);
    EXPECT_EQ(provider->GetHVFriendState(2), -1);
    EXPECT_EQ(provider->GetHVFriendsName(2), nullptr);

    provider->AddFriendInGameList({"1001", "ann", true, false});
    provider->AddFriendInGameList({"1002", "bob", false, false});
    provider->AddFriendInGameList({"1003", "bob", false, false});
    EXPECT_EQ(provider->IsMyFriend(nullptr), -1);
    EXPECT_EQ(provider->IsMyFriend(""), -1);
    EXPECT_EQ(provider->IsMyFriend("ann"), 0) << "the own name wins over the list";
    EXPECT_EQ(provider->IsMyFriend("bob"), 1);
    EXPECT_EQ(provider->IsMyFriend("zed"), 2);

    provider->SendHVFriendsGameInvite("bob");
    const std::vector<HVFriendInfo> list = provider->GetHVFriendsList();
    EXPECT_FALSE(list[0].sent);
    EXPECT_TRUE(list[1].sent);
    EXPECT_FALSE(list[2].sent);
    provider->SendInvitation("t", "x", false);
    device->Frame();
    EXPECT_TRUE(device->Saw(CMatching::MATCHING_EVENT_INVITATION_SENT));
}

// ---- Hostile lobby messages ----

// Each case meets a device of its own, made in a memory-limited child after the fork.
TEST_F(CMatchingTavlinkTest, OnlyTheGameServerSpeaksForTheRoomAndOnlyWithinItsPacket)
{
    // A packet of the game server's kinds: kind, then little-endian words (cut to length).
    const auto packet = [](std::uint8_t kind, std::initializer_list<std::int32_t> words,
                           std::size_t length = SIZE_MAX)
    {
        std::vector<char> bytes{static_cast<char>(kind)};
        for (const std::int32_t word : words)
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                bytes.push_back(
                    static_cast<char>((static_cast<std::uint32_t>(word) >> shift) & 0xff));
            }
        }
        bytes.resize(std::min(length, bytes.size()));
        return bytes;
    };
    // A member list: kind, a one-byte count, then 32-byte entries holding the member id first.
    const auto members = [](std::int8_t count, int entries)
    {
        std::vector<char> bytes{static_cast<char>(CMatchingTavlink::SERVER_MEMBER_JOIN_LIST),
                                static_cast<char>(count)};
        bytes.resize(2 +
                     static_cast<std::size_t>(entries) * CMatchingTavlink::MEMBER_JOIN_ENTRY_BYTES);
        return bytes;
    };
    struct Case
    {
        const char* what;
        int sender;
        std::vector<char> bytes;
        int server;
    };
    const Case cases[] = {
        {"a member claims the server moved", 17, packet(CMatchingTavlink::SERVER_CHANGE, {33}), 1},
        {"the game server moves it", 1, packet(CMatchingTavlink::SERVER_CHANGE, {33}), 33},
        {"a server change cut short", 1, packet(CMatchingTavlink::SERVER_CHANGE, {33}, 3), 1},
        {"a member list claiming 127 entries holding one", 1, members(127, 1), 1},
        {"a member list with a negative count", 1, members(-1, 0), 1},
        {"an empty packet", 1, {}, 1},
    };
    for (const Case& c : cases)
    {
        const std::string server = testing_support::RunCaseInChild(
            256u << 20,
            [&]
            {
                auto device = Device();
                if (!device->IsReady())
                {
                    return std::string("no device");
                }
                CMatchingTavlink::s_IsGameStarting = true;
                std::vector<char> bytes = c.bytes;
                device->m_provider->PacketReceiverCallback(c.sender, bytes.data(),
                                                           static_cast<int>(bytes.size()));
                return std::to_string(device->m_provider->GetServerMemberId());
            },
            30);
        EXPECT_EQ(server, std::to_string(c.server)) << c.what;
    }
}

TEST(CMatchingTavlinkHostileTest, LyingCountsAndLengthsAreBoundedByTheMessage)
{
    struct Case
    {
        const char* what;
        std::function<void(CMatchingTavlinkLobbyObserver&)> feed;
        std::string expected;
    };
    const auto list = [](LobbyMessage& m) { return m.Received(); };
    const Case cases[] = {
        {"room list claiming 2^31-1 rooms",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage m(true);
             m.Int(0x7fffffff).Int(1).Text("a");
             o.OnMPListSessionSuccess(list(m));
         },
         "rooms 0 members 0"},
        {"join reply claiming 2^31-1 members",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage m(true);
             m.Int(0x7fffffff).Member("a").Member("b");
             o.OnMPJoinSessionSuccess(list(m));
         },
         "rooms 0 members 2"},
        {"member name with a negative length",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage m(true);
             m.Int(1).Int(static_cast<std::int32_t>(0x8000ffff));
             o.OnMPJoinSessionSuccess(list(m));
         },
         "rooms 0 members 0"},
        {"game server named by a host name",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage m(false);
             m.Text("example.com").Int(0x10001000).Int(0);
             o.OnMPProcessPushMessages(list(m), 50);
         },
         "rooms 0 members 0 starting 0"},
        {"game server push cut after the host",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage m(false);
             m.Text("127.0.0.1");
             o.OnMPProcessPushMessages(list(m), 50);
         },
         "rooms 0 members 0 starting 0"},
        {"user parameter blob longer than the message",
         [&](CMatchingTavlinkLobbyObserver& o)
         {
             LobbyMessage join(true);
             join.Int(1).Member("a");
             o.OnMPJoinSessionSuccess(join.Received());
             LobbyMessage m(false);
             m.Text("a").Text("x").Int(0x7fff0000);
             o.OnMPProcessPushMessages(list(m), 38);
         },
         "rooms 0 members 1 param param-a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&]
            {
                CMatchingTavlinkLobbyObserver observer;
                c.feed(observer);
                std::string text = "rooms " + std::to_string(observer.m_roomList.size()) +
                                   " members " + std::to_string(observer.m_members.size());
                if (c.expected.find("starting") != std::string::npos)
                {
                    text +=
                        " starting " + std::to_string(CMatchingTavlink::s_IsGameStarting.load());
                }
                if (c.expected.find("param") != std::string::npos && !observer.m_members.empty())
                {
                    text += " param " + observer.m_members[0].playerParam;
                }
                return text;
            },
            30);
        EXPECT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected);
    }
}

}  // namespace
