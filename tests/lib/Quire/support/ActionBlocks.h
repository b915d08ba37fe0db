#pragma once

#include "quire/action_buffer.h"
#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"
#include "quire/player.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quire_test
{

/// A native that notes the converting text of its first argument, as scripts call it.
class NoteFunction : public quire::as_function
{
public:
    explicit NoteFunction(quire::player* owner) : quire::as_function(owner) {}
    void operator()(const quire::fn_call& call) override
    {
        quire::qu_string buffer;
        notes.push_back(call.arg(0).to_string(&buffer).c_str());
        if (call.result != nullptr)
        {
            *call.result = quire::as_value(static_cast<int>(notes.size()));
        }
    }
    std::vector<std::string> notes;
};

/// Action records from hex text ("96 04 00 ..."; blanks ignored); the end action is not added.
inline quire::action_buffer ActionsFromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : hex)
    {
        if (c != ' ')
        {
            digits += c;
        }
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    {
        bytes.push_back(
            static_cast<std::uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
    }
    quire::action_buffer actions;
    actions.assign(bytes.data(), static_cast<int>(bytes.size()));
    return actions;
}

/// The stack of env, bottom first, as "type:text" items joined by ",".
inline std::string StackText(const quire::as_environment& env)
{
    static const char* const KINDS[] = {"u", "b", "n", "s", "s", "o", "p"};
    std::string text;
    for (int i = 0; i < env.size(); ++i)
    {
        const quire::as_value& value = env.bottom(i);
        quire::qu_string buffer;
        text += (i > 0 ? "," : "") + std::string(KINDS[value.get_type()]) + ":" +
                (value.is_object() ? (value.to_object() ? "obj" : "null")
                                   : value.to_string(&buffer).c_str());
    }
    return text;
}

}  // namespace quire_test
