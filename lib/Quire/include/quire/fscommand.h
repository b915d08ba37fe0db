#pragma once

namespace quire
{

class character;

/// What the game runs for a movie's fscommand ("FSCommand:" urls): the root movie of the clip
/// that sent it, the command and its argument text.
using fscommand_callback = void (*)(character* movie, const char* command, const char* argument);

/// Registers the game's fscommand callback (null: fscommands are dropped).
void register_fscommand_callback(fscommand_callback callback);
fscommand_callback get_fscommand_callback();

}  // namespace quire
