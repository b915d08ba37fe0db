#include "quire/qu_loadlib.h"

#include "quire/log.h"

namespace quire
{

qu_loadlib::qu_loadlib(const char* name) : m_fileName("lib")
{
    m_fileName += name;
    m_fileName += ".so";
    // Through the player's log, like every other diagnostic: standard output is the program's.
    log_error("can't load shared library '%s'\n", m_fileName.c_str());
}

void* qu_loadlib::get_function(const char*) const
{
    return nullptr;
}

bool qu_types_validate()
{
    return true;
}

}  // namespace quire
