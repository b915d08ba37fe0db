#include "Game/Objects/Characters/AI/CharAIScript.h"

#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

#include <string>

namespace lua = sfc::script::lua;

// The named AI states are Lua's own: a script registers each state with the names of up to four
// global functions and switches between them; a switch always runs the old state's exit, then
// the new state's enter. Calling a state function is an ordinary call by name, so a name the
// script never defined does nothing.

namespace
{

CharAIScript* Self(void* script)
{
    return static_cast<CharAIScript*>(script);
}

/// The state functions in the order RegisterAIState takes them.
constexpr std::size_t STATE_FUNCTIONS = 4;

}  // namespace

CharAIScript::CharAIScript(bool deferBindings) : LuaScript(true)
{
    if (!deferBindings)
    {
        BindFunction();
    }
}

void CharAIScript::BindFunction()
{
    LuaScript::BindFunction();
    BindStateFunctions();
}

void CharAIScript::BindStateFunctions()
{
    GetBinder().bindFunction("RegisterAIState", &CharAIScript::_RegisterState, this);
    GetBinder().bindFunction("ChangeAIState", &CharAIScript::_ChangeState, this);
}

void CharAIScript::SetCharacter(Character* character)
{
    ASSERT(character != nullptr && "c");
    if (character == nullptr)
    {
        return;
    }
    m_character = character;
    character->createBindings(GetBinder());
    SetFolder(AI_FOLDER);
}

// ---- Named AI states ----

void CharAIScript::RegisterState(const char* name, const char* const* functions, std::size_t count)
{
    _State& state = m_states[name];
    std::string* fields[STATE_FUNCTIONS] = {&state.update, &state.conditions, &state.enter,
                                            &state.exit};
    for (std::size_t i = 0; i < count && i < STATE_FUNCTIONS; ++i)
    {
        *fields[i] = functions[i];
    }
}

void CharAIScript::ChangeState(const char* name)
{
    const auto found = m_states.find(name);
    if (found == m_states.end())
    {
        return;
    }
    if (m_current != nullptr)
    {
        // Copied: the exit function may register states while it runs.
        const std::string exit = m_current->exit;
        (void)CallReported(exit.c_str());
    }
    m_current = &found->second;
    const std::string enter = m_current->enter;
    (void)CallReported(enter.c_str());
}

const char* CharAIScript::GetCurrentStateName() const
{
    for (const auto& [name, state] : m_states)
    {
        if (&state == m_current)
        {
            return name.c_str();
        }
    }
    return nullptr;
}

void CharAIScript::CallStateUpdate()
{
    if (m_current != nullptr)
    {
        const std::string update = m_current->update;
        (void)CallReported(update.c_str());
    }
}

void CharAIScript::CallStateConditions()
{
    if (m_current != nullptr)
    {
        const std::string conditions = m_current->conditions;
        (void)CallReported(conditions.c_str());
    }
}

void CharAIScript::_RegisterState(const lua::Arguments& arguments, lua::ReturnValues&, void* script)
{
    if (!arguments.is(0, lua::Value::KIND_STRING))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "AI script %s: RegisterAIState without a name",
                                  Self(script)->m_scriptName.c_str());
        return;
    }
    const char* functions[STATE_FUNCTIONS] = {};
    std::size_t count = 0;
    while (count < STATE_FUNCTIONS && arguments.is(count + 1, lua::Value::KIND_STRING))
    {
        functions[count] = arguments.at(count + 1)->getString();
        ++count;
    }
    Self(script)->RegisterState(arguments.at(0)->getString(), functions, count);
}

void CharAIScript::_ChangeState(const lua::Arguments& arguments, lua::ReturnValues&, void* script)
{
    if (!arguments.is(0, lua::Value::KIND_STRING))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "AI script %s: ChangeAIState without a name",
                                  Self(script)->m_scriptName.c_str());
        return;
    }
    Self(script)->ChangeState(arguments.at(0)->getString());
}

// ---- Reported calls ----

bool CharAIScript::CallReported(const char* file, const char* name, const lua::Arguments& arguments,
                                lua::ReturnValues& results)
{
    Call(name, arguments, results);
    if (results.m_error.m_code == 0)
    {
        return true;
    }
    if (!Defines(name))
    {
        return false;
    }
    const std::uint32_t key = Hash(file) ^ (Hash(name) * 31u);
    if (m_reported.insert(key).second)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "AI script %s: Lua function %s failed: %s",
                                  file, name, results.m_error.m_message.c_str());
    }
    return false;
}

bool CharAIScript::CallReported(const char* name, const lua::Arguments& arguments)
{
    lua::ReturnValues results;
    return CallReported(m_scriptName.c_str(), name, arguments, results);
}

bool CharAIScript::CallReported(const char* name)
{
    const lua::Arguments none;
    return CallReported(name, none);
}
