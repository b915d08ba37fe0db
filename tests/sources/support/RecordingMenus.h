#pragma once

#include "Game/Menus/MenuManager.h"

#include "quire/as_value.h"
#include "quire/qu_string.h"

#include <string>
#include <vector>

/// The menus, recording what the game asks the HUD movie to call: the function name and its
/// arguments, each after a space (booleans as true or false, numbers as integers).
class RecordingMenus : public MenuManager
{
public:
    void InvokeHUDCallback(const char* function, const quire::as_value* args, int count) override
    {
        std::string call = function;
        for (int i = 0; i < count; ++i)
        {
            const quire::as_value& arg = args[i];
            call += " ";
            if (arg.get_type() == quire::as_value::BOOLEAN)
            {
                call += arg.to_bool() ? "true" : "false";
            }
            else if (arg.is_string())
            {
                call += arg.to_tu_string().c_str();
            }
            else
            {
                call += std::to_string(static_cast<int>(arg.to_number()));
            }
        }
        m_calls.push_back(call);
    }
    std::vector<std::string> m_calls;
};
