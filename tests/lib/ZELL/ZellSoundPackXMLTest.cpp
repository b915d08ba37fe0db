// The sound pack reader on small documents: defaults, derived file names, hostile sizes and ids,
// and the event picks with a fixed random sequence; hostile packs in children of limited memory.
#include "zell/ZellSoundPackXML.h"

#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{

using zell::ZellSoundPackXML;

// A fixed random sequence: 0, 1, 2, ... so picks and probabilities are predictable.
int s_draw = 0;
int Counting()
{
    return s_draw++;
}

ZellSoundPackXML Parse(const std::string& body)
{
    ZellSoundPackXML pack;
    pack.SetRandomFunction(Counting);
    s_draw = 0;
    EXPECT_TRUE(pack.ParseText(("<soundpack>" + body + "</soundpack>").c_str(), "sounds.xml"));
    return pack;
}

struct Source
{
    zell::ZellString fileName;
    int format = 0;
    int group = 0;
    int bank = 0;
    int flags = 0;
};

Source SourceOf(const ZellSoundPackXML& pack, int uid)
{
    Source s;
    EXPECT_TRUE(pack.GetDataSourceInfo(uid, s.fileName, s.format, s.group, s.bank, s.flags));
    return s;
}

TEST(ZellSoundPackXMLTest, SoundsTakeTheirFormatsFileNamesAndLoadingFlags)
{
    const ZellSoundPackXML pack = Parse(
        R"(<sounds size="6">
             <sound uid="0" label="hit1" format="ogg"/>
             <other uid="1" label="hit1" format="zln" loadingflags="load and decode"/>
             <sound uid="2" label="hit1" format="PCM"/>
             <sound uid="3" label="x" format="adpcm" filename="dir/y.wav" loadingflags="load to ram"
                    bank="-3" group="300"/>
             <sound uid="4" label="m" format="mpc8" loadingflags="stream it"/>
             <sound uid="9" label="outside"/>
             <sound label="no uid"/>
           </sounds>)");
    ASSERT_EQ(pack.GetSoundCount(), 6);
    struct Case
    {
        int uid;
        const char* fileName;
        int format;
        int flags;
    };
    for (const Case& c : {Case{0, "hit1.ogg", 2, 0}, Case{1, "hit1.zln", 4, 2}, Case{2, "", -1, 0},
                          Case{3, "dir/y.wav", 1, 1}, Case{4, "m.mpc", 3, 0}})
    {
        const Source s = SourceOf(pack, c.uid);
        EXPECT_EQ(s.fileName, c.fileName) << c.uid;
        EXPECT_EQ(s.format, c.format) << c.uid;
        EXPECT_EQ(s.flags, c.flags) << c.uid;
    }
    EXPECT_EQ(SourceOf(pack, 3).bank, -3);
    EXPECT_EQ(SourceOf(pack, 3).group, 44) << "group is kept in 8 bits";
    zell::ZellString name;
    int value = 0;
    EXPECT_FALSE(pack.GetDataSourceInfo(5, name, value, value, value, value))
        << "a record no element named";
    EXPECT_FALSE(pack.GetDataSourceInfo(6, name, value, value, value, value));
    EXPECT_FALSE(pack.GetDataSourceInfo(-1, name, value, value, value, value));
}

TEST(ZellSoundPackXMLTest, GroupsBanksAndMasksHoldOneMoreThanTheirSize)
{
    const ZellSoundPackXML pack = Parse(
        R"(<sounds size="2"><sound uid="0" group="3" priority="7" loop="yes"/>
                            <sound uid="1" group="4"/></sounds>
           <groups size="3"><group uid="3" pos3d="rel" bus="amb" name="sfx_3D_pitched"/>
                            <group uid="4"/></groups>
           <groupmasks><groupmask label="SFX" mask="9"/><groupmask label="SFX" mask="12"/>
                       <groupmask mask="1"/></groupmasks>
           <banks size="0"/>
           <events/>)");
    EXPECT_EQ(pack.GetGroupCount(), 4);
    int priority = 0;
    int group = 0;
    bool loop = false;
    int type3D = 0;
    zell::ZellString bus;
    ASSERT_TRUE(pack.GetEmitterInfo(0, priority, group, loop, type3D, bus));
    EXPECT_EQ(priority, 7);
    EXPECT_TRUE(loop);
    EXPECT_EQ(type3D, 2);
    EXPECT_EQ(bus, "amb");
    EXPECT_FALSE(pack.GetEmitterInfo(1, priority, group, loop, type3D, bus)) << "no group 4";
    EXPECT_EQ(group, 4);
    EXPECT_EQ(pack.GetGroupUid("sfx_3D_pitched"), 3);
    EXPECT_EQ(pack.GetGroupUid("SFX_3D_pitched"), -1);
    std::uint32_t mask = 7;
    EXPECT_TRUE(pack.GetGroupMask("SFX", mask));
    EXPECT_EQ(mask, 12U);
    EXPECT_FALSE(pack.GetGroupMask("VFX", mask));
    EXPECT_EQ(mask, 0U);
    EXPECT_EQ(pack.GetBankCount(), 1) << "banks of size 0 hold bank 0";
    EXPECT_EQ(pack.GetEventCount(), 0);
}

TEST(ZellSoundPackXMLTest, EventsPickAsTheirTypeNoRepeatCountAndProbabilitySay)
{
    ZellSoundPackXML pack = Parse(
        R"(<events size="4">
             <event uid="0" label="Half" type="random" value="3, 5 ,7" params="1;50"/>
             <event uid="1" label="steps" type="random" value="1 2 3" params="2"/>
             <event uid="2" label="list" type="playlist" value="4,6"/>
             <event uid="3" label="capped" type="random" value="1 2 3 4" params="9"/>
           </events>)");
    EXPECT_EQ(pack.GetEventSize("half"), 3) << "labels match in any letter case";
    EXPECT_EQ(pack.GetEventSize("none"), -1);
    // Draws 0, 1, 2, ...: a draw of r % 100 at or above 50 plays nothing.
    int sound = 0;
    int played = 0;
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(pack.GetEventSoundUid("HALF", sound));
        played += sound >= 0 ? 1 : 0;
    }
    EXPECT_GT(played, 0);
    EXPECT_LT(played, 50);

    std::vector<int> picks;
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(pack.GetEventSoundUid(1, sound));
        picks.push_back(sound);
    }
    for (std::size_t i = 0; i + 2 < picks.size(); ++i)
    {
        EXPECT_EQ(std::set<int>(picks.begin() + i, picks.begin() + i + 3).size(), 3U)
            << "no repeat within three picks, from pick " << i;
    }

    for (int expected : {4, 6, 4, 6})
    {
        ASSERT_TRUE(pack.GetEventSoundUid(2, sound));
        EXPECT_EQ(sound, expected);
    }
    EXPECT_EQ(pack.GetEventSize("capped"), 4);
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(pack.GetEventSoundUid(3, sound)) << "a no-repeat count capped at the pool";
    }
    EXPECT_FALSE(pack.GetEventSoundUid(4, sound));
    EXPECT_FALSE(pack.GetEventSoundUid(-1, sound));
}

TEST(ZellSoundPackXMLTest, DocumentsThatDoNotParseLeaveAnEmptyPack)
{
    ZellSoundPackXML pack;
    EXPECT_TRUE(pack.ParseText(
        R"(<soundpack><sounds size="1"><sound uid="0"/></sounds></soundpack>)", "a.xml"));
    EXPECT_EQ(pack.GetSoundCount(), 1);
    EXPECT_FALSE(pack.ParseText("<soundpack><sounds size=\"1\">", "a.xml"));
    EXPECT_EQ(pack.GetSoundCount(), 0);
    EXPECT_FALSE(pack.ParseText("", "a.xml"));
    EXPECT_FALSE(pack.LoadXML("/no/such/sounds.xml"));
}

std::string Sounds(std::size_t n, const char* separator)
{
    std::string list;
    for (std::size_t i = 0; i < n; ++i)
    {
        list += (i > 0 ? separator : "") + std::to_string(i % 2);
    }
    return list;
}

/// "parsed sounds events picks log-lines": what a pack gave, with every sound of the preload
/// event picked as the sound manager does at start-up.
std::string PackOutcome(const std::string& document)
{
    ZellSoundPackXML pack;
    pack.SetRandomFunction(Counting);
    testing::internal::CaptureStderr();
    const bool parsed = pack.ParseText(document.c_str(), "sounds.xml");
    const int size = pack.GetEventSize("preload_sfx");
    int picks = 0;
    for (int i = 0; i < size; ++i)
    {
        int sound = -1;
        picks += pack.GetEventSoundUid("preload_sfx", sound) && sound >= 0 ? 1 : 0;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const bool named = log.empty() || log.find("sounds.xml") != std::string::npos;
    return std::to_string(parsed) + " " + std::to_string(pack.GetSoundCount()) + " " +
           std::to_string(pack.GetEventCount()) + " " + std::to_string(picks) + " " +
           std::to_string(std::count(log.begin(), log.end(), '\n')) + (named ? "" : " unnamed");
}

TEST(ZellSoundPackXMLTest, HostilePacksAreRefusedWithOneLineOrReadWithinTheirCounts)
{
    const std::string sounds = R"(<sounds size="2"><sound uid="0"/><sound uid="1"/></sounds>)";
    const auto preload = [&](const std::string& type, const std::string& value)
    {
        return "<soundpack>" + sounds +
               R"(<events size="1"><event uid="0" label="preload_sfx" type=")" + type +
               R"(" params="32767" value=")" + value + R"("/></events></soundpack>)";
    };
    const auto sized = [&](const std::string& list, const std::string& size)
    {
        return "<soundpack><" + list + " size=\"" + size + "\"/>" +
               (list == "sounds" ? "" : sounds) + "</soundpack>";
    };
    struct Case
    {
        std::string what;
        std::string document;
        const char* outcome;
    };
    const Case cases[] = {
        {"a playlist of 32,767 sounds", preload("playlist", Sounds(32767, ",")), "1 2 1 32767 0"},
        {"a random pool of 32,767 sounds", preload("random", Sounds(32767, " ")), "1 2 1 32767 0"},
        {"a playlist of 32,768 sounds", preload("playlist", Sounds(32768, ",")), "0 0 0 0 1"},
        {"a random pool of 65,536 sounds", preload("random", Sounds(65536, " ")), "0 0 0 0 1"},
        {"a playlist of 70,000 sounds", preload("playlist", Sounds(70000, ",")), "0 0 0 0 1"},
        {"sounds of size -1", sized("sounds", "-1"), "0 0 0 0 1"},
        {"events of size 2^31-1", sized("events", "2147483647"), "0 0 0 0 1"},
        {"banks of size 2^31", sized("banks", "2147483648"), "0 0 0 0 1"},
        {"groups of size 2^32-1", sized("groups", "4294967295"), "0 0 0 0 1"},
        {"events of size 65537", sized("events", "65537"), "0 0 0 0 1"},
        {"sounds of size 1e9", sized("sounds", "1e9"), "0 0 0 0 1"},
        {"events of size \" 12\"", sized("events", " 12"), "0 0 0 0 1"},
        {"events of size \"12 \"", sized("events", "12 "), "0 0 0 0 1"},
        {"events of size \"\"", sized("events", ""), "0 0 0 0 1"},
        {"events sized past the file's bytes", sized("events", "60000"), "0 0 0 0 1"},
        {"events of size 12", sized("events", "12"), "1 2 12 0 0"},
    };
    for (const Case& c : cases)
    {
        const std::string outcome = testing_support::RunCaseInChild(
            256U << 20, [&] { return PackOutcome(c.document); }, 60);
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
}

}  // namespace
