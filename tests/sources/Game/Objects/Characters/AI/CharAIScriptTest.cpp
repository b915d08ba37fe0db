// The named AI states of a Lua AI script through a real Lua state: the order of one change (old
// exit, switch, new enter), registrations that keep what they do not give, names that were
// never registered, and the reports of failing state functions.
#include "Game/Objects/Characters/AI/CharAIScript.h"

#include "Game/Objects/Characters/AIScripts/AISExternal.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

/// Every state function of states a, b and c logs its role and state ("enter a"); Bad fails.
constexpr const char* STATE_FUNCTIONS = R"(
calls = {}
for _, s in ipairs({"a", "b", "c"}) do
  for _, role in ipairs({"update", "conditions", "enter", "exit"}) do
    _G[role .. "_" .. s] = function() calls[#calls + 1] = role .. " " .. s end
  end
end
function Bad() error("no") end
function TakeCalls()
  local text = table.concat(calls, ",")
  calls = {}
  return text
end
)";

class CharAIScriptTest : public testing::Test
{
protected:
    CharAIScriptTest() { Fresh(); }

    /// A new script with the state functions.
    void Fresh()
    {
        m_script = std::make_unique<AISExternal>("states", false);
        Run(STATE_FUNCTIONS);
    }
    /// Runs source as a chunk in the script's state.
    void Run(const std::string& source)
    {
        StreamBuffer chunk;
        (void)chunk.write(source.data(), static_cast<std::uint32_t>(source.size()));
        chunk.seek(0);
        const lua::Error error = m_script->GetInstance().loadFile(chunk);
        ASSERT_EQ(error.m_code, 0) << error.m_message;
    }
    /// The state functions called since the last look, in order.
    std::string Calls()
    {
        lua::ReturnValues results;
        m_script->Call("TakeCalls", results);
        return results.size() == 1 ? results.at(0)->getString() : "?";
    }
    std::string Current() const
    {
        const char* name = m_script->GetCurrentStateName();
        return name != nullptr ? name : "";
    }

    std::unique_ptr<AISExternal> m_script;
};

TEST_F(CharAIScriptTest, ChangesRunTheOldExitThenTheNewEnter)
{
    struct Case
    {
        const char* lua;
        const char* calls;
        const char* current;
    };
    const char* const registered =
        "RegisterAIState('a', 'update_a', 'conditions_a', 'enter_a', "
        "'exit_a') RegisterAIState('b', 'update_b', 'conditions_b', "
        "'enter_b', 'exit_b') ";
    const Case cases[] = {
        {"ChangeAIState('a') ChangeAIState('b')", "enter a,exit a,enter b", "b"},
        {"ChangeAIState('a') ChangeAIState('a')", "enter a,exit a,enter a", "a"},
        {"ChangeAIState('a') ChangeAIState('never')", "enter a", "a"},
        {"ChangeAIState('never')", "", ""},
        // A second registration replaces only the functions it gives.
        {"RegisterAIState('a', 'update_c') ChangeAIState('a') ChangeAIState('b')",
         "enter a,exit a,enter b", "b"},
        // A state of a name only has four empty functions; the old exit runs all the same.
        {"RegisterAIState('n') ChangeAIState('a') ChangeAIState('n') ChangeAIState('b')",
         "enter a,exit a,enter b", "b"},
    };
    for (const Case& c : cases)
    {
        Fresh();
        Run(std::string(registered) + c.lua);
        EXPECT_EQ(Calls(), c.calls) << c.lua;
        EXPECT_EQ(Current(), c.current) << c.lua;
    }
}

TEST_F(CharAIScriptTest, EachThinkRunsTheCurrentStatesUpdateThenConditions)
{
    m_script->CallStateUpdate();
    m_script->CallStateConditions();
    EXPECT_EQ(Calls(), "") << "no state yet: nothing";
    Run("RegisterAIState('a', 'update_a', 'conditions_a', 'enter_a', 'exit_a') "
        "RegisterAIState('a', 'update_c') ChangeAIState('a')");
    (void)Calls();
    m_script->CallStateUpdate();
    m_script->CallStateConditions();
    EXPECT_EQ(Calls(), "update c,conditions a");
}

TEST_F(CharAIScriptTest, FailingStateFunctionsAreReportedOnceWithTheirNames)
{
    testing_support::CapturingLogger logger;
    Run("RegisterAIState('x', 'Bad', '', 'Bad', 'Missing') RegisterAIState('b', 'update_b') "
        "ChangeAIState('x')");
    m_script->CallStateUpdate();
    m_script->CallStateUpdate();
    Run("ChangeAIState('b')");
    m_script->CallStateUpdate();
    EXPECT_EQ(Calls(), "update b") << "the change goes on after a failing enter";
    EXPECT_EQ(Current(), "b");
    const std::string log = logger.text();
    EXPECT_NE(log.find("AI script states: Lua function Bad failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Bad failed", log.find("Bad failed") + 1), std::string::npos)
        << "once per function: " << log;
    EXPECT_EQ(log.find("Missing"), std::string::npos) << "an undefined function is silent";

    Run("RegisterAIState() ChangeAIState(3)");
    EXPECT_NE(logger.text().find("RegisterAIState without a name"), std::string::npos);
    EXPECT_NE(logger.text().find("ChangeAIState without a name"), std::string::npos);
    EXPECT_EQ(Current(), "b");
}

}  // namespace
