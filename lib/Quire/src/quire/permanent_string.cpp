#include "quire/permanent_string.h"

namespace quire
{

namespace
{

struct permanent_empty_string : qu_string
{
    permanent_empty_string() { set_permanent(true); }
};

const permanent_empty_string s_empty_name_storage;

}  // namespace

permanent_string_cache s_static_strings;

const qu_string& s_empty_name = s_empty_name_storage;

const qu_string* permanent_string_cache::get(const qu_string& text)
{
    qu_string* found = nullptr;
    if (m_strings.get(string_pointer{&text}, &found))
    {
        return found;
    }
    auto* copy = new qu_string(text);
    copy->set_permanent(true);
    m_strings.add(string_pointer{copy}, copy);
    return copy;
}

void permanent_string_cache::clear()
{
    for (auto it = m_strings.begin(); it != m_strings.end(); ++it)
    {
        delete it->second;
    }
    m_strings.clear();
}

}  // namespace quire
