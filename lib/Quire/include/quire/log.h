#pragma once

namespace quire
{

/// Receives one formatted message of the player: error is true for errors. The text lives only
/// for the call.
using log_callback = void (*)(bool error, const char* message);

/// Replaces the log callback; null silences the player. Main thread only.
void register_log_callback(log_callback callback);

/// Formats into the shared 500-byte buffer (longer texts are cut to 499 characters) and hands it
/// to the callback as an error. The format carries its own line end.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// As log_error, but as an ordinary message.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The callback in place at start: errors and messages to stderr, the text unchanged.
void standard_logger(bool error, const char* message);

/// Whether the player layer asks for verbose parsing; false.
bool get_verbose_parse();

}  // namespace quire
