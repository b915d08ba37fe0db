// The ActionScript 1/2 interpreter: an assembled movie calling natives, fscommands and
// functions with registers, and tables of action blocks with the stacks they leave.
#include "quire/action_buffer.h"

#include "quire/action_run.h"
#include "quire/as_environment.h"
#include "quire/fscommand.h"
#include "quire/player.h"
#include "support/ActionBlocks.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"
#include "support/TagBody.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using quire_test::ActionsFromHex;
using quire_test::StackText;

std::vector<std::string> s_fscommands;

void NoteFscommand(quire::character* movie, const char* command, const char* argument)
{
    s_fscommands.push_back(std::string(movie != nullptr ? "movie " : "none ") + command + "|" +
                           argument);
}

TEST(action_buffer, AnAssembledMovieCallsNativesFscommandsAndFunctionsWithRegisters)
{
    quire_test::LoadedClipsMovie m("interpreter_movie.swf");
    ASSERT_NE(m.movieRoot.get(), nullptr);
    const quire::smart_ptr<quire_test::NoteFunction> note(
        new quire_test::NoteFunction(m.owner.get()));
    m.owner->get_global()->set_member(quire::qu_stringi("note"), quire::as_value(note.get()));
    s_fscommands.clear();
    quire::register_fscommand_callback(NoteFscommand);
    m.Advance();
    quire::register_fscommand_callback(nullptr);
    EXPECT_EQ(note->notes,
              (std::vector<std::string>{"start", "42", "10", "7", "42", "abcd", "a-b-c", "3"}));
    EXPECT_EQ(s_fscommands, (std::vector<std::string>{"movie Ping|pong", "movie Done|"}));
}

/// Runs blocks in an environment whose target is a plain object (where named functions go),
/// under the player's own action budget or, when above 0, budget.
struct BlockRunner
{
    explicit BlockRunner(int budget = 0)
    {
        env.set_target(target.get());
        if (budget > 0)
        {
            owner->get_action_limits().m_budget = budget;
        }
    }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::smart_ptr<quire::as_object> target{new quire::as_object(owner.get())};
    quire::as_environment env{owner.get()};

    std::string operator()(const std::string& hex)
    {
        const quire::action_buffer actions = ActionsFromHex(hex);
        actions.execute(&env);
        return StackText(env);
    }
};

/// No error line where logged is empty, else one holding logged; what names the case.
void ExpectLogged(const quire_test::LogCapture& log, const char* logged, const char* what)
{
    const std::vector<std::string>& errors = log.Errors();
    if (*logged == '\0')
    {
        EXPECT_TRUE(errors.empty()) << what << ": " << errors[0];
        return;
    }
    ASSERT_EQ(errors.size(), 1u) << what;
    EXPECT_NE(errors[0].find(logged), std::string::npos) << what << ": " << errors[0];
}

TEST(action_buffer, BlocksLeaveTheStacksTheirActionsMake)
{
    const struct
    {
        const char* what;
        const char* hex;
        const char* stack;
    } cases[] = {
        // push "1", 1 then Equals / Equals2 / StrictEquals
        {"equals across kinds", "96 08 00 00 31 00 07 01 00 00 00 0E", "b:true"},
        {"equals2", "96 08 00 00 31 00 07 01 00 00 00 49", "b:true"},
        {"strict equals converts too", "96 08 00 00 31 00 07 01 00 00 00 66", "b:true"},
        // push 5, 6; StringEquals: both count as empty strings
        {"string equals of numbers", "96 0A 00 07 05 00 00 00 07 06 00 00 00 13", "b:true"},
        // push 5, "x"; Add2 and StringAdd
        {"add2 joins", "96 08 00 07 05 00 00 00 00 78 00 47", "s:5x"},
        {"string add of a number", "96 08 00 07 05 00 00 00 00 78 00 21", "s:x"},
        // push 7, 0; Modulo
        {"modulo by zero", "96 0A 00 07 07 00 00 00 07 00 00 00 00 3F", "u:undefined"},
        {"subtract", "96 0A 00 07 07 00 00 00 07 02 00 00 00 0B", "n:5"},
        {"divide", "96 0A 00 07 07 00 00 00 07 02 00 00 00 0D", "n:3.5"},
        // stack underflow: Add on an empty stack reads undefined values
        {"underflow gives undefined", "0A", "n:NaN"},
        {"pop of nothing", "17 17", ""},
        // push "abc", 2, 5; StringExtract clamps the count to the end
        {"string extract", "96 0F 00 00 61 62 63 00 07 02 00 00 00 07 05 00 00 00 15", "s:bc"},
        {"string extract negative count",
         "96 0F 00 00 61 62 63 00 07 02 00 00 00 07 FF FF FF FF 15", "s:"},
        // push "h\xC3\xA9"; StringLength counts characters
        {"string length in characters", "96 05 00 00 68 C3 A9 00 14", "n:2"},
        // push 65; AsciiToChar; push "A"; CharToAscii
        {"ascii to char", "96 05 00 07 41 00 00 00 33", "s:A"},
        {"char to ascii", "96 03 00 00 41 00 32", "n:65"},
        // push -2.5 as a double; ToInteger floors
        {"to integer floors", "96 09 00 06 00 00 04 C0 00 00 00 00 18", "n:-3"},
        // push register 5 outside a function: refused
        {"global register out of range", "96 02 00 04 05", "u:undefined"},
        // push 9; StoreRegister 1; Pop; push register 1
        {"global register", "96 05 00 07 09 00 00 00 87 01 00 01 17 96 02 00 04 01", "n:9"},
        // push 5, r:1, "a", true, null, undefined, 1.5 as a double, 2 as a float
        {"every push item kind in one action",
         "96 1C 00 07 05 00 00 00 04 01 00 61 00 05 01 02 03 06 00 00 F8 3F 00 00 00 00 "
         "01 00 00 00 40",
         "n:5,u:undefined,s:a,b:true,o:null,u:undefined,n:1.5,n:2"},
        // push 5 then an integer or a register cut short: the whole item alone is pushed
        {"cut integer item", "96 07 00 07 05 00 00 00 07 01", "n:5"},
        {"cut register item", "96 06 00 07 05 00 00 00 04", "n:5"},
        // push 3; Decrement
        {"decrement", "96 05 00 07 03 00 00 00 51", "n:2"},
        // push "Nope", 0; NewObject
        {"new object of an unknown class", "96 0B 00 00 4E 6F 70 65 00 07 00 00 00 00 40",
         "u:undefined"},
        // push "k", 3, 1; InitObject; push "k"; GetMember
        {"object member", "96 0D 00 00 6B 00 07 03 00 00 00 07 01 00 00 00 43 96 03 00 00 6B 00 4E",
         "n:3"},
        // constants "a", "b"; push c:1
        {"constant pool", "88 06 00 02 00 61 00 62 00 96 02 00 08 01", "s:b"},
        {"constant out of range", "88 04 00 01 00 61 00 96 02 00 08 07", "n:0"},
        // push true; If +1 over a Stop... lands past the end: the run ends
        {"if beyond the end ends the run", "96 02 00 05 01 9D 02 00 20 00 96 02 00 05 00", ""},
        // with ({k: 5}) { k }: the block's lookups see the object's members
        {"with block",
         "96 0D 00 00 6B 00 07 05 00 00 00 07 01 00 00 00 43 94 02 00 07 00 "
         "96 03 00 00 6B 00 1C",
         "n:5"},
        // the same lookup after the block has ended finds nothing
        {"with block ended",
         "96 0D 00 00 6B 00 07 05 00 00 00 07 01 00 00 00 43 94 02 00 00 00 "
         "96 03 00 00 6B 00 1C",
         "u:undefined"},
        // push 1, 2, 3, 2; InitArray
        {"init array", "96 14 00 07 01 00 00 00 07 02 00 00 00 07 03 00 00 00 07 02 00 00 00 42",
         "n:1,o:obj"},
    };
    for (const auto& c : cases)
    {
        BlockRunner run;
        quire_test::LogCapture log;
        EXPECT_EQ(run(c.hex), c.stack) << c.what;
    }
}

TEST(action_buffer, ARunPutsBackTheTargetItsActionsMoved)
{
    BlockRunner run;
    // SetTarget "": the target becomes the starting one's clip, which a plain object has not.
    run("8B 01 00 00");
    EXPECT_EQ(run.env.get_target(), run.target.get());
}

TEST(action_buffer, APushOfAnUnknownRewrittenStringLogsWhereThePushIs)
{
    BlockRunner run;
    quire_test::LogCapture log;
    // Pop; push rewritten string 5 of a buffer that has none.
    run("17 96 03 00 0A 05 00");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("unknown string at 1"), std::string::npos) << log.Errors()[0];
}

TEST(action_buffer, RepeatedStringPushesAreInternedOnceAndRewritten)
{
    BlockRunner run;
    const quire::action_buffer actions = ActionsFromHex("96 05 00 00 61 62 63 00");
    actions.execute(&run.env);
    EXPECT_EQ(actions.data()[3], 10) << "the item becomes a rewritten string";
    actions.execute(&run.env);
    ASSERT_EQ(StackText(run.env), "s:abc,s:abc");
    EXPECT_EQ(&run.env.bottom(0).to_tu_string(), &run.env.bottom(1).to_tu_string());
}

TEST(action_buffer, TestsAndStoresTheLoopRunsAtOnceMatchTheirActions)
{
    // Less2, Not, If and StoreRegister, Pop run as one step where they follow each other: the
    // stack, the branch, the budget and the log lines stay those of the actions one by one.
    const char* const push12 = "96 0A 00 07 01 00 00 00 07 02 00 00 00 ";
    const char* const push21 = "96 0A 00 07 02 00 00 00 07 01 00 00 00 ";
    const char* const testOverPush5 = "48 12 9D 02 00 08 00 ";
    const char* const push5Push6 = "96 05 00 07 05 00 00 00 96 05 00 07 06 00 00 00";
    const char* const push9 = "96 05 00 07 09 00 00 00 ";
    const struct
    {
        const char* what;
        std::string hex;
        int budget;  ///< 0: the player's own
        const char* stack;
        const char* logged;  ///< a part of the one error line, or "" for none
    } cases[] = {
        {"less: on", std::string(push12) + testOverPush5 + push5Push6, 0, "n:5,n:6", ""},
        {"not less: branches", std::string(push21) + testOverPush5 + push5Push6, 0, "n:6", ""},
        {"equal numbers: branches",
         std::string("96 0A 00 07 02 00 00 00 07 02 00 00 00 ") + testOverPush5 + push5Push6, 0,
         "n:6", ""},
        {"texts compare", std::string("96 06 00 00 62 00 00 61 00 ") + testOverPush5 + push5Push6,
         0, "n:6", ""},
        {"budget to the less", std::string(push12) + testOverPush5 + push5Push6, 2, "b:true",
         "budget of 2"},
        {"budget to the not", std::string(push12) + testOverPush5 + push5Push6, 3, "b:false",
         "budget of 3"},
        {"budget to the if", std::string(push12) + testOverPush5 + push5Push6, 4, "",
         "budget of 4"},
        {"empty stack", std::string(testOverPush5) + push5Push6, 0, "n:6", ""},
        {"one value", std::string("96 05 00 07 01 00 00 00 ") + testOverPush5 + push5Push6, 0,
         "n:6", ""},
        {"if without its length", std::string(push12) + "48 12 9D 02", 0, "b:false",
         "no room for its length"},
        {"if past the block", std::string(push12) + "48 12 9D 05 00 00 00", 0, "b:false",
         "bytes past its block"},
        {"branch past the end", std::string(push21) + "48 12 9D 02 00 20 00 " + push5Push6, 0, "",
         "branch to offset"},
        {"jump onto the not",
         std::string("96 05 00 07 01 00 00 00 99 02 00 01 00 ") + testOverPush5 + push5Push6, 0,
         "n:5,n:6", ""},
        {"jump onto the if",
         std::string("96 05 00 07 01 00 00 00 99 02 00 02 00 ") + testOverPush5 + push5Push6, 0,
         "n:6", ""},
        {"not without an if", std::string(push12) + "48 12", 0, "b:false", ""},
        {"store and pop", std::string(push9) + "87 01 00 01 17 96 02 00 04 01", 0, "n:9", ""},
        {"budget to the store", std::string(push9) + "87 01 00 01 17", 2, "n:9", "budget of 2"},
        {"budget to the pop", std::string(push9) + "87 01 00 01 17 96 02 00 04 01", 3, "",
         "budget of 3"},
        {"store refused, then pop", std::string(push9) + "87 01 00 09 17", 0, "",
         "store_register[9]"},
        {"store without a register, then pop", std::string(push9) + "87 00 00 17", 0, "", ""},
        {"pop past the block's values", "87 01 00 01 17 17 96 02 00 04 01", 0, "u:undefined", ""},
    };
    for (const auto& c : cases)
    {
        BlockRunner run(c.budget);
        quire_test::LogCapture log;
        EXPECT_EQ(run(c.hex), c.stack) << c.what;
        ExpectLogged(log, c.logged, c.what);
    }
}

TEST(action_buffer, APushBeforeAGetMemberReadsABoundMemberAsTheTwoWould)
{
    // r1 = {n: 7}; then reads of r1.n: the second run's names are interned and rewritten, and
    // its first read binds the member that the reads after it find from the push.
    const std::string newObject =
        "96 0D 00 00 6E 00 07 07 00 00 00 07 01 00 00 00 43 87 01 00 01 17 ";
    const char* const readN = "96 05 00 04 01 00 6E 00 4E ";
    const struct
    {
        const char* what;
        std::string hex;
        int budget;         ///< 0: the player's own
        const char* stack;  ///< after two runs
    } cases[] = {
        {"bound member", newObject + readN + readN, 0, "n:7,n:7,n:7,n:7"},
        {"items before the pair", newObject + readN + "96 0A 00 07 05 00 00 00 04 01 00 6E 00 4E",
         0, "n:7,n:5,n:7,n:7,n:5,n:7"},
        {"member written between",
         newObject + readN + "96 0A 00 04 01 00 6E 00 07 02 00 00 00 4F " + readN, 0,
         "n:7,n:2,n:7,n:2"},
        {"an item after the pair", newObject + readN + "96 0A 00 04 01 00 6E 00 07 01 00 00 00 4E",
         0, "n:7,o:obj,u:undefined,n:7,o:obj,u:undefined"},
        {"a number in the register",
         "96 05 00 07 03 00 00 00 87 01 00 01 17 " + std::string(readN) + readN, 0,
         "u:undefined,u:undefined,u:undefined,u:undefined"},
        {"register out of range", newObject + readN + "96 05 00 04 09 00 6E 00 4E", 0,
         "n:7,u:undefined,n:7,u:undefined"},
        {"budget to the push", newObject + readN + readN, 7, "n:7,o:obj,s:n,n:7,o:obj,s:n"},
        {"jump onto the get member",
         newObject + readN + "96 05 00 04 01 00 6E 00 99 02 00 00 00 4E", 0, "n:7,n:7,n:7,n:7"},
    };
    for (const auto& c : cases)
    {
        BlockRunner run(c.budget);
        quire_test::LogCapture log;
        const quire::action_buffer actions = ActionsFromHex(c.hex);
        actions.execute(&run.env);
        actions.execute(&run.env);
        EXPECT_EQ(StackText(run.env), c.stack) << c.what;
    }
}

TEST(action_buffer, RunawayLoopsAndRecursionEndWithALogLine)
{
    BlockRunner run;
    run.owner->get_action_limits().m_budget = 5000;
    quire_test::LogCapture log;
    // A Jump to itself.
    run("99 02 00 FB FF");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("budget of 5000 actions"), std::string::npos);

    // function f() { for (;;); }  f(); push 1: the call spends the budget and logs it, the
    // caller then ends without a line of its own and pushes nothing.
    BlockRunner spent;
    spent.owner->get_action_limits().m_budget = 5000;
    quire_test::LogCapture spentLog;
    EXPECT_EQ(spent("9B 06 00 66 00 00 00 05 00 99 02 00 FB FF "
                    "96 08 00 07 00 00 00 00 00 66 00 3D 96 05 00 07 01 00 00 00"),
              "u:undefined");
    ASSERT_EQ(spentLog.Errors().size(), 1u);
    EXPECT_NE(spentLog.Errors()[0].find("budget of 5000 actions"), std::string::npos);

    // function f() { f(); }  f();
    BlockRunner deep;
    quire_test::LogCapture depthLog;
    deep(
        "9B 06 00 66 00 00 00 0C 00 "           // DefineFunction f, body 12 bytes
        "96 08 00 07 00 00 00 00 00 66 00 3D "  // f()  (push 0, "f"; CallFunction) -- 12
        "96 08 00 07 00 00 00 00 00 66 00 3D");
    ASSERT_FALSE(depthLog.Errors().empty());
    EXPECT_NE(depthLog.Errors()[0].find("nest deeper"), std::string::npos);
    EXPECT_EQ(deep.owner->get_action_limits().m_depth, 0);
}

TEST(action_buffer, Function2RegistersBeyondTheCountAreRefused)
{
    BlockRunner run;
    quire_test::LogCapture log;
    // function2 f() regs=2 { push 5; storeregister 1; storeregister 7; push r:7; pop;
    // push r:1; return }  then push 0, "f"; CallFunction
    const std::string body =
        "96 05 00 07 05 00 00 00 87 01 00 01 87 01 00 07 "
        "96 02 00 04 07 17 96 02 00 04 01 3E";  // 28 bytes
    run("8E 09 00 66 00 00 00 02 00 00 1C 00 " + body + " 96 08 00 07 00 00 00 00 00 66 00 3D");
    EXPECT_EQ(StackText(run.env), "n:5");
    EXPECT_EQ(log.Errors().size(), 2u) << "one store and one push refused";
}

// ---- A few records assembled by name, for the calls below ----

/// The hex of a 16-bit value, low byte first.
std::string Le16Hex(int value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02X%02X", value & 0xFF, (value >> 8) & 0xFF);
    return text;
}

/// The number of bytes hex (two digits a byte, no blanks) holds.
int HexByteCount(const std::string& hex)
{
    return static_cast<int>(hex.size() / 2);
}

/// text, zero-terminated, as hex.
std::string TextHex(const std::string& text)
{
    std::string hex;
    for (const unsigned char c : text)
    {
        char digits[4];
        std::snprintf(digits, sizeof(digits), "%02X", c);
        hex += digits;
    }
    return hex + "00";
}

/// One record: a short action is its code alone, a long one takes data.
std::string Record(int code, const std::string& data = "")
{
    char digits[4];
    std::snprintf(digits, sizeof(digits), "%02X", code);
    return code < 0x80 ? digits : digits + Le16Hex(HexByteCount(data)) + data;
}

/// PushRecord items: "7:5" an integer, "r:1" a register, anything else a string.
std::string PushRecord(const std::vector<std::string>& items)
{
    std::string data;
    for (const std::string& item : items)
    {
        if (item.rfind("7:", 0) == 0)
        {
            const long number = std::strtol(item.c_str() + 2, nullptr, 10);
            data += "07" + Le16Hex(static_cast<int>(number & 0xFFFF)) +
                    Le16Hex(static_cast<int>((number >> 16) & 0xFFFF));
        }
        else if (item.rfind("r:", 0) == 0)
        {
            char digits[4];
            std::snprintf(digits, sizeof(digits), "%02X", std::atoi(item.c_str() + 2));
            data += std::string("04") + digits;
        }
        else
        {
            data += "00" + TextHex(item);
        }
    }
    return Record(0x96, data);
}

/// DefineFunction2 name(parameters) with registers and flags; a parameter "3:n" lives in
/// register 3, "0:n" in a local.
std::string Function2Record(const std::string& name, int registers, int flags,
                            const std::vector<std::string>& parameters, const std::string& body)
{
    char head[8];
    std::snprintf(head, sizeof(head), "%02X", registers);
    std::string data =
        TextHex(name) + Le16Hex(static_cast<int>(parameters.size())) + head + Le16Hex(flags);
    for (const std::string& parameter : parameters)
    {
        char reg[4];
        std::snprintf(reg, sizeof(reg), "%02X", std::atoi(parameter.c_str()));
        data += reg + TextHex(parameter.substr(parameter.find(':') + 1));
    }
    return Record(0x8E, data + Le16Hex(HexByteCount(body))) + body;
}

/// name(arguments...): the arguments pushed last first, the count, the name, CallFunction.
std::string CallRecord(const std::string& name, const std::vector<std::string>& arguments)
{
    std::vector<std::string> items(arguments.rbegin(), arguments.rend());
    items.push_back("7:" + std::to_string(arguments.size()));
    items.push_back(name);
    return PushRecord(items) + Record(0x3D);
}

constexpr int SUPPRESS_ALL = 0x02 | 0x08 | 0x20;

TEST(action_buffer, CallsLeaveTheCallersFrameAsTheyFoundIt)
{
    const std::string ret = Record(0x3E);
    // fact(n) in registers: n < 2 ? 1 : n * fact(n - 1), the call's one argument the
    // difference below its count.
    const std::string recurse = PushRecord({"r:1", "r:1", "7:1"}) + Record(0x0B) +
                                PushRecord({"7:1", "fact"}) + Record(0x3D) + Record(0x0C) + ret;
    const std::string factBody = PushRecord({"r:1", "7:2"}) + Record(0x48) +
                                 Record(0x9D, Le16Hex(HexByteCount(recurse))) + recurse +
                                 PushRecord({"7:1"}) + ret;
    // with ({x: 7}) { x } + x, in a function of registers.
    const std::string withBlock = PushRecord({"x"}) + Record(0x1C);
    const std::string withBody = PushRecord({"x", "7:7", "7:1"}) + Record(0x43) +
                                 Record(0x94, Le16Hex(HexByteCount(withBlock))) + withBlock +
                                 PushRecord({"x"}) + Record(0x1C) + Record(0x47) + ret;
    const struct
    {
        const char* what;
        std::string script;
        const char* stack;
    } cases[] = {
        {"a recursion keeps each level's registers",
         Function2Record("fact", 2, SUPPRESS_ALL, {"1:n"}, factBody) + CallRecord("fact", {"7:5"}),
         "n:120"},
        {"surplus arguments reach only the arguments object",
         Function2Record("h", 1, 0, {"0:a"},
                         PushRecord({"a"}) + Record(0x1C) + PushRecord({"arguments"}) +
                             Record(0x1C) + PushRecord({"length"}) + Record(0x4E) + Record(0x47) +
                             ret) +
             CallRecord("h", {"7:1", "7:2", "7:3"}),
         "n:4"},
        {"this is the timeline of a call by name",
         Function2Record(
             "t", 1, 0, {},
             PushRecord({"this"}) + Record(0x1C) + PushRecord({"name"}) + Record(0x4E) + ret) +
             CallRecord("t", {}),
         "s:timeline"},
        {"a missing register argument reads undefined, a missing local one the timeline's",
         Function2Record("k", 3, SUPPRESS_ALL, {"1:a", "2:b"},
                         PushRecord({"r:2"}) + Record(0x44) + ret) +
             CallRecord("k", {"7:1"}) +
             Function2Record("m", 1, 0, {"0:a", "0:b"}, PushRecord({"b"}) + Record(0x1C) + ret) +
             CallRecord("m", {"7:1"}),
         "s:undefined,s:timeline b"},
        {"registers a call stored in start undefined for the next",
         Function2Record("s", 3, SUPPRESS_ALL, {},
                         PushRecord({"r:2"}) + Record(0x44) + PushRecord({"kept"}) +
                             Record(0x87, "02") + Record(0x17) + ret) +
             CallRecord("s", {}) + CallRecord("s", {}),
         "s:undefined,s:undefined"},
        {"a local the function defines leaves the caller's of that name",
         PushRecord({"v", "outer"}) + Record(0x3C) +
             Function2Record("d", 1, SUPPRESS_ALL, {},
                             PushRecord({"v", "inner"}) + Record(0x3C) + PushRecord({"v"}) +
                                 Record(0x1C) + ret) +
             CallRecord("d", {}) + PushRecord({"v"}) + Record(0x1C),
         "s:inner,s:outer"},
        {"a delete in the function leaves the caller's local",
         PushRecord({"v", "outer"}) + Record(0x3C) +
             Function2Record("e", 1, SUPPRESS_ALL, {}, PushRecord({"v"}) + Record(0x3B) + ret) +
             CallRecord("e", {}) + PushRecord({"v"}) + Record(0x1C),
         "b:true,s:outer"},
        {"a with block inside a function ends with its block",
         Function2Record("w", 1, SUPPRESS_ALL, {}, withBody) + CallRecord("w", {}),
         "s:7timeline x"},
        {"this and arguments preloaded into registers 1 and 2",
         Function2Record("p", 3, 0x01 | 0x04 | SUPPRESS_ALL, {},
                         PushRecord({"r:1", "name"}) + Record(0x4E) +
                             PushRecord({"r:2", "length"}) + Record(0x4E) + Record(0x47) + ret) +
             CallRecord("p", {"7:1", "7:2"}),
         "s:timeline2"},
        {"a throw inside a function is logged and the body goes on",
         Function2Record("q", 1, SUPPRESS_ALL, {}, Record(0x2A) + PushRecord({"7:1"}) + ret) +
             CallRecord("q", {}),
         "n:1"},
        {"a call whose action runs past its body ends it and the caller goes on",
         Function2Record("b", 2, SUPPRESS_ALL, {"1:a"}, "9605000700") + CallRecord("b", {"7:1"}) +
             PushRecord({"after"}),
         "u:undefined,s:after"},
        {"a recursion past the nesting cap unwinds every frame",
         Function2Record("r", 4, SUPPRESS_ALL, {"1:a"}, CallRecord("r", {"r:1"}) + ret) +
             CallRecord("r", {"7:1"}) + PushRecord({"after"}),
         "u:undefined,s:after"},
    };
    for (const auto& c : cases)
    {
        BlockRunner run;
        (void)run.target->set_member(quire::qu_stringi("name"), quire::as_value("timeline"));
        (void)run.target->set_member(quire::qu_stringi("b"), quire::as_value("timeline b"));
        (void)run.target->set_member(quire::qu_stringi("x"), quire::as_value("timeline x"));
        quire_test::LogCapture log;
        EXPECT_EQ(run(c.script), c.stack) << c.what;
        EXPECT_EQ(run.env.get_register_count(), 0) << c.what;
        EXPECT_EQ(run.owner->get_action_limits().m_depth, 0) << c.what;
        // Only the caller's own locals stay, every one of them in its frame.
        const quire::qu_string v("v");
        EXPECT_EQ(run.env.get_local_count(), run.env.find_local(v, true) + 1) << c.what;
        EXPECT_EQ(run.env.find_local(v, false), run.env.find_local(v, true)) << c.what;
    }
}

TEST(action_buffer, EachOpcodeIsOfferedToTheOneGroupThatRunsIt)
{
    // Every group other than the one the table names answers false for the code, so the one
    // look-up runs what offering the record to every group in turn ran.
    const quire::action_group groups[] = {quire::run_arithmetic_action, quire::run_string_action,
                                          quire::run_timeline_action,   quire::run_variable_action,
                                          quire::run_call_action,       quire::run_data_action,
                                          quire::run_control_action};
    BlockRunner runner;
    const quire::action_buffer actions = ActionsFromHex("00");
    const quire::array<quire::with_stack_entry> withStack;
    quire::action_run run(actions, &runner.env, nullptr, withStack, -1);
    for (int code = 0; code < 256; ++code)
    {
        const auto opcode = static_cast<std::uint8_t>(code);
        for (const quire::action_group group : groups)
        {
            if (group != quire::action_group_of(opcode))
            {
                EXPECT_FALSE(group(run, opcode)) << "opcode " << code;
            }
        }
    }
}

/// Toggles register 0 (undefined reads as false), then branches skip bytes into body when it
/// holds true: the first and third runs of the block enter body there, the second runs it whole.
std::string EnteredAt(const std::string& body, int skip)
{
    return "96 02 00 04 00 12 87 01 00 00 17 96 02 00 04 00 9D 02 00 " + Le16Hex(skip) + " " + body;
}

TEST(action_buffer, AnOffsetRunsAsItsBytesStandHoweverTheRunReachesIt)
{
    // Each offset's action is decoded once, the pairs run as one step with it: a run entering an
    // action or a pair in its middle, a block ending inside one, a budget spent before a call and
    // bytes rewritten after they were decoded run as the bytes stand.
    const std::string newObject =
        "96 0D 00 00 6E 00 07 07 00 00 00 07 01 00 00 00 43 87 01 00 01 17 ";
    const std::string push12 = "96 0A 00 07 01 00 00 00 07 02 00 00 00 ";
    const std::string testOverPush5 = "48 12 9D 02 00 08 00 96 05 00 07 05 00 00 00 ";
    const std::string push6 = "96 05 00 07 06 00 00 00";
    std::string thirtyPushesAndPops;
    for (int i = 0; i < 30; ++i)
    {
        thirtyPushesAndPops += "96 05 00 07 01 00 00 00 17 ";
    }
    std::string increments;
    for (int i = 0; i < 40; ++i)
    {
        increments += "50 ";
    }
    // function f() { push 1; 40 increments; return }
    const std::string countingFunction =
        "9B 06 00 66 00 00 00 31 00 96 05 00 07 01 00 00 00 " + increments + "3E ";
    const std::string callF = "96 08 00 07 00 00 00 00 00 66 00 3D";
    // A push of the integer 0x9D000000 and the string "\x01AA", then an End: entered at the
    // integer's last byte, an If whose length is the string's type byte and first character,
    // 256 and after the string's rewrite 10, and whose data runs to a push of 2 or of 1.
    std::string ifOverString = "96 0A 00 07 00 00 00 9D 00 01 41 41 00 00 ";
    for (int i = 14; i < 20; ++i)
    {
        ifOverString += "00 ";
    }
    ifOverString += "96 05 00 07 01 00 00 00 00 ";
    for (int i = 29; i < 266; ++i)
    {
        ifOverString += "00 ";
    }
    ifOverString += "96 05 00 07 02 00 00 00";
    constexpr int WHOLE = -1;
    struct range
    {
        int start;
        int length;  ///< WHOLE: to the block's end
    };
    const struct
    {
        const char* what;
        std::string hex;
        std::vector<range> runs;
        int budget;  ///< 0: the player's own
        const char* stack;
        const char* logged;  ///< a part of the one error line, or "" for none
    } cases[] = {
        {"into a push's data: its integer's bytes are increments",
         "96 05 00 07 05 00 00 00 " + EnteredAt("96 05 00 07 50 50 50 50", 4),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:9,n:5,n:1347440720,n:9",
         ""},
        {"onto the pop after a store",
         "96 0A 00 07 09 00 00 00 07 08 00 00 00 " + EnteredAt("87 01 00 01 17 96 02 00 04 01", 4),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:9,u:undefined,n:9,n:8,n:9,n:8",
         ""},
        {"onto the not of a test",
         push12 + EnteredAt(testOverPush5 + push6, 1),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:1,n:5,n:6,n:5,n:6,n:1,n:5,n:6",
         ""},
        {"onto the if of a test",
         push12 + EnteredAt(testOverPush5 + push6, 2),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:1,n:6,n:5,n:6,n:1,n:6",
         ""},
        {"onto the get member after a push",
         newObject + EnteredAt("96 05 00 04 01 00 6E 00 4E", 8),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "u:undefined,n:7,u:undefined",
         ""},
        // The second run rewrites the string's first bytes to its index, 0: an End.
        {"into a string the push rewrote",
         EnteredAt("96 05 00 00 50 50 50 00", 4),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:NaN,s:PPP",
         ""},
        {"into an if whose length a push rewrote",
         "96 02 00 05 00 " + EnteredAt(ifOverString, 7),
         {{0, WHOLE}, {0, WHOLE}, {0, WHOLE}},
         0,
         "n:2,b:false,n:-1660944384,s:\x01"
         "AA,n:1",
         ""},
        {"a string among registers and integers, pushed again after its rewrite",
         "96 11 00 07 05 00 00 00 00 61 62 63 00 04 01 07 06 00 00 00",
         {{0, WHOLE}, {0, WHOLE}},
         0,
         "n:5,s:abc,u:undefined,n:6,n:5,s:abc,u:undefined,n:6",
         ""},
        {"a block ending between a store and its pop",
         "96 05 00 07 05 00 00 00 87 01 00 01 17",
         {{0, WHOLE}, {0, 12}},
         0,
         "n:5",
         ""},
        {"a block ending between a push and its get member",
         newObject + "96 05 00 04 01 00 6E 00 4E",
         {{0, WHOLE}, {0, WHOLE}, {0, 30}},
         0,
         "n:7,n:7,o:obj,s:n",
         ""},
        {"a block ending after the less of a test",
         push12 + testOverPush5 + push6,
         {{0, WHOLE}, {0, 14}},
         0,
         "n:5,n:6,b:true",
         ""},
        {"a block ending inside the if of a test",
         push12 + testOverPush5 + push6,
         {{0, WHOLE}, {0, 17}},
         0,
         "n:5,n:6,b:false",
         "no room for its length"},
        {"a block ending inside a push's data",
         "96 05 00 07 05 00 00 00",
         {{0, WHOLE}, {0, 5}},
         0,
         "n:5",
         "runs 3 bytes past its block"},
        {"a block starting at a test's not",
         push12 + testOverPush5 + push6,
         {{0, WHOLE}, {14, WHOLE}},
         0,
         "n:5,n:6,n:6",
         ""},
        // 63 actions before the call leave f 37: its push and 36 increments.
        {"the budget spent before a call",
         countingFunction + thirtyPushesAndPops + callF,
         {{0, WHOLE}},
         100,
         "u:undefined",
         "budget of 100"},
        {"the budget a call leaves",
         countingFunction + thirtyPushesAndPops + callF,
         {{0, WHOLE}},
         105,
         "n:41",
         ""},
    };
    for (const auto& c : cases)
    {
        BlockRunner run(c.budget);
        quire_test::LogCapture log;
        const quire::action_buffer actions = ActionsFromHex(c.hex);
        for (const range& r : c.runs)
        {
            actions.execute(&run.env, r.start, r.length == WHOLE ? actions.get_length() : r.length,
                            nullptr, quire::array<quire::with_stack_entry>(), -1);
        }
        EXPECT_EQ(StackText(run.env), c.stack) << c.what;
        ExpectLogged(log, c.logged, c.what);
    }
}

TEST(action_buffer, ABufferReadAgainAfterItRanRunsTheActionsItRead)
{
    // The actions read again follow the first ones: their offsets were never decoded.
    BlockRunner run;
    quire::action_buffer actions;
    const auto readActions = [&actions](int number)
    {
        quire_test::ReadTag(12, quire_test::Body().u8(0x96).u16(5).u8(7).u32(number).u8(0),
                            [&actions](quire::stream* in) { EXPECT_TRUE(actions.read(in)); });
    };
    readActions(1);
    actions.execute(&run.env);
    const int first = actions.get_length();
    readActions(2);
    actions.execute(&run.env, first, actions.get_length() - first, nullptr,
                    quire::array<quire::with_stack_entry>(), -1);
    EXPECT_EQ(StackText(run.env), "n:1,n:2");
}

}  // namespace
