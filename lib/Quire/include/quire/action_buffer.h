#pragma once

#include "quire/array.h"

#include <cstdint>

namespace quire
{

class as_environment;
class stream;

/// ActionScript 1/2 byte code read from a tag: action records up to and including the end
/// action. Main thread only.
class action_buffer
{
public:
    /// Copies the records at the stream's position, never past the end of the open tag, and
    /// records that position as the action offset. Returns false (with a log line) when the tag
    /// ends before the end action.
    [[nodiscard]] bool read(stream* in);

    /// Bytes read.
    int get_length() const { return m_buffer.size(); }
    const std::uint8_t* data() const { return m_buffer.data(); }
    /// Stream position the records were read from; -1 before reading.
    int get_action_offset() const { return m_actionOffset; }
    /// Runs the records in env (its player's action executor); nothing when the player has
    /// none.
    void execute(as_environment* env) const;

private:
    array<std::uint8_t> m_buffer;
    int m_actionOffset = -1;
};

/// Runs each buffer of actions in order in env.
void execute_actions(as_environment* env, const array<action_buffer*>& actions);

}  // namespace quire
