#pragma once

#include "quire/qu_string.h"

namespace quire
{

/// A native library asked for by a movie. None is ever loaded: construction logs (as an error)
/// that the library cannot be loaded, and no function is found.
class qu_loadlib
{
public:
    explicit qu_loadlib(const char* name);
    /// Always null.
    void* get_function(const char* name) const;
    const qu_string& get_file_name() const { return m_fileName; }

private:
    qu_string m_fileName;
};

/// Start-up check of the player's basic types; true.
bool qu_types_validate();

}  // namespace quire
