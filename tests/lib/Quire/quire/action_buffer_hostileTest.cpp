// Hostile action blocks run in a memory-limited child under the sanitizers: each ends with a
// stack the test can read, never with a crash, a read outside the block or a runaway.
#include "quire/action_buffer.h"
#include "quire/as_environment.h"
#include "quire/player.h"
#include "support/ActionBlocks.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// codes thirty times over.
std::string doubled(const std::string& codes)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
    {
        text += codes;
    }
    return text;
}

TEST(action_buffer_hostile, DamagedBlocksEndCleanly)
{
    // "a" doubled thirty times would be 1 GiB: joins past the script string cap are refused.
    const std::string added = "96 03 00 00 61 00 " + doubled("4C 47 ");
    const std::string joined = "96 03 00 00 61 00 " + doubled("4C 21 ");
    const struct
    {
        const char* what;
        const char* hex;
    } cases[] = {
        {"truncated length", "96 05"},
        {"length past the block", "96 FF 00 00 61"},
        {"unterminated string push", "96 03 00 00 61 62"},
        {"short double push", "96 04 00 06 00 00 04"},
        {"short integer and register pushes", "96 03 00 07 01 04"},
        {"unknown push type", "96 02 00 0B 01"},
        {"rewritten push with no string", "96 03 00 0A 05 00"},
        {"huge constant pool count", "88 05 00 FF FF 61 00 62"},
        {"constant pool without terminator", "88 04 00 02 00 61 62"},
        {"second constant pool", "88 04 00 01 00 61 00 88 04 00 01 00 62 00 96 02 00 08 00"},
        {"jump far back", "99 02 00 00 80"},
        {"jump far ahead", "99 02 00 FF 7F 07"},
        {"if out of range", "96 02 00 05 01 9D 02 00 00 80"},
        {"call with a huge count", "96 0A 00 07 FF FF FF 7F 00 66 00 3D"},
        {"init array of 1e9", "96 05 00 07 00 CA 9A 3B 42"},
        {"init object of 1e9", "96 05 00 07 00 CA 9A 3B 43"},
        {"function body past the end", "9B 06 00 66 00 00 00 FF FF 07"},
        {"function2 header cut", "8E 04 00 66 00 01 00"},
        {"with past the end, nested", "96 02 00 02 94 02 00 FF FF 94 02 00 FF FF 94 02 00 FF FF"},
        {"string extract far", "96 0F 00 00 61 62 63 00 07 FF FF FF 7F 07 FF FF FF 7F 15"},
        {"goto label without text", "8C 00 00"},
        {"store register without a number", "87 00 00"},
        {"get url without strings", "83 00 00"},
        {"runaway loop", "99 02 00 FB FF"},
        {"recursion without end",
         "9B 06 00 66 00 00 00 0C 00 96 08 00 07 00 00 00 00 00 66 00 3D "
         "96 08 00 07 00 00 00 00 00 66 00 3D"},
        {"every small code on an empty stack",
         "04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 17 18 1C 1D 20 21 22 23 24 25 "
         "26 27 28 29 2A 2B 2C 30 31 32 33 34 35 36 37 3A 3B 3C 3D 3E"},
        {"string doubled thirty times", added.c_str()},
        {"string joined to itself thirty times", joined.c_str()},
        {"if cut after a less and a not", "48 12 9D 02"},
        {"if past the block after a less and a not", "48 12 9D 05 00 00"},
        {"store past the block before a pop", "87 05 00 01 17"},
        {"push past the block before a get member", "96 09 00 04 01 4E"},
        {"register push cut before a get member", "96 01 00 04 4E"},
        {"integer push cut", "96 04 00 07 01 00 00"},
        {"register and integer push past the block", "96 07 00 04 01 07 01 00"},
        {"jump cut", "99 01 00 05"},
        {"branch into its own length", "96 02 00 05 01 9D 02 00 FE FF"},
        {"jump into a string push, rewritten by a later run",
         "96 02 00 04 00 12 87 01 00 00 17 96 02 00 04 00 9D 02 00 04 00 96 05 00 00 9D 50 50 00"},
        {"more small codes",
         "3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 60 61 62 63 64 "
         "65 66 67 68 69 7F"},
    };
    for (const auto& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&c]
            {
                const quire::smart_ptr<quire::player> owner(new quire::player);
                owner->get_action_limits().m_budget = 100000;
                const quire::smart_ptr<quire::as_object> target(new quire::as_object(owner.get()));
                quire::as_environment env(owner.get());
                env.set_target(target.get());
                const quire::action_buffer actions = quire_test::ActionsFromHex(c.hex);
                actions.execute(&env);
                actions.execute(&env);
                return std::to_string(env.size());
            },
            60);
        EXPECT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
    }
}

}  // namespace
