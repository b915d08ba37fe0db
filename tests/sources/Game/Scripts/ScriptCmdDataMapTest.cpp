#include "Game/Scripts/ScriptCmdDataMap.h"

#include "Data/PyData/RecordBytes.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using RecordBytes::Append32;
using RecordBytes::AppendString;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes U32(std::uint32_t value)
{
    Bytes out;
    Append32(out, value);
    return out;
}

Bytes Text(const std::string& text)
{
    Bytes out;
    AppendString(out, text);
    return out;
}

Bytes F32(float value)
{
    return U32(std::bit_cast<std::uint32_t>(value));
}

template <class T>
const T& As(const Structs::ScriptCmd& record)
{
    const T* typed = dynamic_cast<const T*>(&record);
    EXPECT_NE(typed, nullptr);
    static const T empty;
    return typed != nullptr ? *typed : empty;
}

struct GoldenCase
{
    const char* what;
    Bytes bytes;
    std::size_t size;
    std::function<void(const Structs::ScriptCmd&)> check;
};

TEST(ScriptCmdDataMapTest, CommandsReadFromTheirGoldenBytes)
{
    const GoldenCase cases[] = {
        {"PlaySound",
         {0x0D, 0, 0, 0, 0xF4, 0x01, 0, 0, 0x00, 0x01, 0x0C, 0, 0, 0},
         14,
         [](const Structs::ScriptCmd& record)
         {
             const auto& sound = As<Structs::PlaySound>(record);
             EXPECT_EQ(sound.FadeoutTime, 500);
             EXPECT_FALSE(sound.IsMusic);
             EXPECT_TRUE(sound.Loop);
             EXPECT_EQ(sound.SoundID, 12);
         }},
        {"ExecScript without alternatives",
         {0, 0, 0, 0, 0x00, 3, 0, 0, 0, 0, 0, 0, 0, 0x01},
         14,
         [](const Structs::ScriptCmd& record)
         {
             const auto& exec = As<Structs::ExecScript>(record);
             EXPECT_FALSE(exec.IsGlobal);
             EXPECT_EQ(exec.Script, 3);
             EXPECT_EQ(exec.ScriptAltsSize, 0u);
             EXPECT_TRUE(exec.Wait);
         }},
        {"ExecScript with three alternatives",
         Join({U32(0), {1}, U32(3), U32(3), U32(4), U32(5), U32(0xFFFFFFFF), {0}}), 26,
         [](const Structs::ScriptCmd& record)
         {
             const auto& exec = As<Structs::ExecScript>(record);
             EXPECT_TRUE(exec.IsGlobal);
             ASSERT_EQ(exec.ScriptAltsSize, 3u);
             EXPECT_EQ(exec.ScriptAlts[0], 4);
             EXPECT_EQ(exec.ScriptAlts[2], -1);
             EXPECT_FALSE(exec.Wait);
         }},
        {"SetLevelState",
         {0x3D, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0},
         12,
         [](const Structs::ScriptCmd& record)
         {
             const auto& state = As<Structs::SetLevelState>(record);
             EXPECT_EQ(state.Level, 3);
             EXPECT_EQ(state.State, 1);
         }},
        {"OpenDoor", Join({{0x36, 0, 0, 0, 6, 0, 0, 0}, {'G', 'a', 't', 'e', '_', '1'}, {1}}), 15,
         [](const Structs::ScriptCmd& record)
         {
             const auto& door = As<Structs::OpenDoor>(record);
             EXPECT_STREQ(door.Target, "Gate_1");
             EXPECT_EQ(door.TargetLength, 6u);
             EXPECT_TRUE(door.Wait);
         }},
        {"MoveActor", Join({U32(40), Text("A"), {1}, Text("Hr"), {0}}), 17,
         [](const Structs::ScriptCmd& record)
         {
             const auto& move = As<Structs::MoveActor>(record);
             EXPECT_STREQ(move.Destination, "A");
             EXPECT_TRUE(move.Forced);
             EXPECT_STREQ(move.Target, "Hr");
             EXPECT_FALSE(move.Wait);
         }},
        {"PlayActorAnim", Join({U32(45), U32(30), U32(31), U32(2), Text("Hero"), {1}}), 25,
         [](const Structs::ScriptCmd& record)
         {
             const auto& anim = As<Structs::PlayActorAnim>(record);
             EXPECT_EQ(anim.Next, 31);
             EXPECT_EQ(anim.Slot, 2);
             EXPECT_STREQ(anim.Target, "Hero");
             EXPECT_TRUE(anim.Wait);
         }},
        {"PlayEffect", Join({U32(20), U32(6), F32(1.5f), F32(-2.0f), F32(0.25f), Text(""), {1}}),
         25,
         [](const Structs::ScriptCmd& record)
         {
             const auto& effect = As<Structs::PlayEffect>(record);
             EXPECT_EQ(effect.Effect, 6);
             EXPECT_EQ(effect.Offset.x, 1.5f);
             EXPECT_EQ(effect.Offset.y, -2.0f);
             EXPECT_EQ(effect.Offset.z, 0.25f);
             ASSERT_NE(effect.Target, nullptr);
             EXPECT_STREQ(effect.Target, "");
             EXPECT_TRUE(effect.Wait);
         }},
        {"FlushMessages",
         {0x4F, 0, 0, 0},
         4,
         [](const Structs::ScriptCmd& record) { As<Structs::FlushMessages>(record); }},
    };
    for (const GoldenCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        ASSERT_EQ(test.bytes.size(), test.size);
        Bytes withNext = test.bytes;
        Append32(withNext, 9);  // the next command stays unread
        BytesStream stream(withNext);
        ScriptCmdDataPtr record = ReadScriptCmdData(&stream, "golden");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->ID, static_cast<std::uint32_t>(test.bytes[0]));
        EXPECT_EQ(stream.tell(), test.size);
        test.check(*record);
    }
}

TEST(ScriptCmdDataMapTest, BrokenCommandsFailAndAreLogged)
{
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* logged;
    } cases[] = {
        {"no data", {}, "no command id at byte 0"},
        {"a short id", {0x4F, 0, 0}, "no command id at byte 0"},
        {"the first id past the table", U32(80), "unknown command id 80"},
        {"a huge id", U32(0xFFFFFFFF), "unknown command id 4294967295"},
        {"a string past the end", Join({U32(54), U32(100), Text("Gate_1")}), "command 54"},
        {"a cut parameter", {0x0D, 0, 0, 0, 0xF4, 0x01, 0, 0, 0x00}, "command 13"},
        {"a list count past the end", Join({U32(0), {0}, U32(3), U32(1000), U32(1), U32(2)}),
         "command 0"},
        {"a missing last field", Join({U32(61), U32(3)}), "command 61"},
        {"a cut embedded record", Join({U32(20), U32(6), F32(1.0f)}), "command 20"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        testing_support::CapturingLogger logger;
        BytesStream stream(test.bytes);
        EXPECT_EQ(ReadScriptCmdData(&stream, "broken.bin"), nullptr);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].level, ferrix::ELL_ERROR);
        EXPECT_NE(logger.lines[0].text.find("broken.bin"), std::string::npos);
        EXPECT_NE(logger.lines[0].text.find(test.logged), std::string::npos)
            << logger.lines[0].text;
    }
    testing_support::CapturingLogger logger;
    EXPECT_EQ(ReadScriptCmdData(nullptr, "none"), nullptr);
    EXPECT_EQ(logger.lines.size(), 1u);
}

TEST(ScriptCmdDataMapTest, NameTablesPutTheOwnFieldsBeforeTheEmptySlotOfId)
{
    EXPECT_EQ(std::size(Structs::ScriptCmd::m_dataNames), 1u);
    EXPECT_EQ(Structs::ScriptCmd::m_dataNames[0], "ID");
    const std::vector<std::string> move(std::begin(Structs::MoveActor::m_dataNames),
                                        std::end(Structs::MoveActor::m_dataNames));
    EXPECT_EQ(move, (std::vector<std::string>{"Destination", "Forced", "Target", "Wait", ""}));
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::MoveActor>("Wait"), 3);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::MoveActor>("ID"), -1);
    EXPECT_EQ(std::size(Structs::FlushMessages::m_dataNames), 2u);
    EXPECT_EQ(std::size(Structs::PlayEffect::m_dataNames), 5u);
    EXPECT_EQ(std::size(Structs::ExecScript::m_dataNames), 5u);
    for (const auto* names : {&Structs::ShowHUD::m_dataNames, &Structs::HideHUD::m_dataNames})
    {
        EXPECT_EQ(std::size(*names), 5u);
        for (const auto& slot : *names)
        {
            EXPECT_TRUE(slot.empty());
        }
    }
}

TEST(ScriptCmdDataMapTest, RecordsAreReleasedWhetherReadOnceTwiceOrNever)
{
    // The leak checker of the test build sees any buffer left behind.
    ReleaseScriptCmdData(s_scriptCmdDataMap[Structs::OpenDoor::kCommandId]());
    ReleaseScriptCmdData(s_scriptCmdDataMap[Structs::ExecScript::kCommandId]());
    ReleaseScriptCmdData(nullptr);

    ScriptCmdDataPtr record(s_scriptCmdDataMap[Structs::AISetInt::kCommandId]());
    const Bytes first = Join({U32(38), Text("alarm"), Text("Guard_1"), U32(7)});
    const Bytes second = Join({U32(38), Text("x"), Text(""), U32(static_cast<std::uint32_t>(-7))});
    BytesStream firstStream(first);
    BytesStream secondStream(second);
    ASSERT_TRUE(record->read(&firstStream));
    ASSERT_TRUE(record->read(&secondStream));
    const auto& set = As<Structs::AISetInt>(*record);
    EXPECT_STREQ(set.Name, "x");
    EXPECT_STREQ(set.Target, "");
    EXPECT_EQ(set.Value, -7);
}

}  // namespace
