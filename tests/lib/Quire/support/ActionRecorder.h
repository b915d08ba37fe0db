#pragma once

#include "quire/action_buffer.h"
#include "quire/action_executor.h"
#include "quire/as_environment.h"
#include "quire/character.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quire_test
{

/// Stands in for the ActionScript interpreter: records every block a player runs, in order, as
/// "text@target" (the block's first pushed string and the name of the clip it runs in, "_root"
/// for the root clip). A block whose text is "goto N" also moves its clip to frame N, as a
/// gotoAndStop would.
class ActionRecorder : public quire::action_executor
{
public:
    void execute(const quire::action_buffer& actions, quire::as_environment* env) override
    {
        const std::string text = PushedText(actions);
        auto* target = static_cast<quire::character*>(env->get_target());
        const std::string name = target == nullptr                  ? "?"
                                 : target->get_name().length() == 0 ? "_root"
                                                                    : target->get_name().c_str();
        blocks.push_back(text + "@" + name);
    }

    /// The recorded blocks since the last call, and forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(blocks);
        return taken;
    }

    std::vector<std::string> blocks;

private:
    /// The string of an ActionPush (0x96) of one string opening the block (as written, or as
    /// the interpreter rewrote it once it ran); "" otherwise.
    static std::string PushedText(const quire::action_buffer& actions)
    {
        const std::uint8_t* data = actions.data();
        const int length = actions.get_length();
        if (length >= 6 && data[0] == 0x96 && data[3] == 10)
        {
            const quire::qu_string* text = actions.pushed_lookup(data[4] | (data[5] << 8));
            return text != nullptr ? text->c_str() : "";
        }
        if (length < 5 || data[0] != 0x96 || data[3] != 0)
        {
            return "";
        }
        const int payload = data[1] | (data[2] << 8);
        return std::string(reinterpret_cast<const char*>(data + 4),
                           static_cast<std::size_t>(payload > 2 ? payload - 2 : 0));
    }
};

}  // namespace quire_test
