#pragma once

#include "Game/Menus/MenuManager.h"

#include "quire/as_value.h"
#include "quire/qu_string.h"

#include <string>
#include <vector>

/// head followed by each argument after a space: booleans as true or false, strings as they
/// are, numbers as integers.
inline std::string DescribedCall(std::string head, const quire::as_value* args, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const quire::as_value& arg = args[i];
        head += " ";
        if (arg.get_type() == quire::as_value::BOOLEAN)
        {
            head += arg.to_bool() ? "true" : "false";
        }
        else if (arg.is_string())
        {
            head += arg.to_tu_string().c_str();
        }
        else
        {
            head += std::to_string(static_cast<int>(arg.to_number()));
        }
    }
    return head;
}

/// The menus, recording what the game asks the HUD movie to call: the function name and its
/// arguments, each after a space (booleans as true or false, numbers as integers).
class RecordingMenus : public MenuManager
{
public:
    void InvokeHUDCallback(const char* function, const quire::as_value* args, int count) override
    {
        m_calls.push_back(DescribedCall(function, args, count));
    }
    std::vector<std::string> m_calls;
};
