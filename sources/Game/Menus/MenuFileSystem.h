#pragma once

#include <string>

// The flash player's file callbacks (declared in quire/fileHooks.h) are defined with this: every
// file the player opens by name is read whole from the data bundle into memory.

/// The bundle folder the flash player's files are read from. Names are taken relative to it;
/// a name resolving outside it (through "..", an absolute path or a link) is refused. Until a
/// folder is set every open is refused. Main thread only.
class MenuFileSystem
{
public:
    /// Sets the bundle folder; false (and a log line) when it is not an existing folder.
    [[nodiscard]] static bool SetRoot(const std::string& folder);

    /// The resolved bundle folder, empty while none is set.
    static const std::string& GetRoot();

    /// The resolved path of name inside the bundle, or empty (with a log line) when it escapes
    /// the bundle or does not exist.
    static std::string Resolve(const char* name);

private:
    static std::string s_root;
};
