#pragma once

#include "quire/hash.h"
#include "quire/qu_string.h"

namespace quire
{

/// A key that compares the strings it points to by text.
struct string_pointer
{
    const qu_string* text = nullptr;
    bool operator==(const string_pointer& other) const
    {
        return text == other.text || *text == *other.text;
    }
};

/// Hashes the string a string_pointer points to by its cached case-insensitive hash.
struct string_pointer_hash_functor
{
    unsigned int operator()(const string_pointer& key) const { return key.text->get_hashi(); }
};

/// Interned strings: one permanent copy per text, alive until clear. Main thread only.
class permanent_string_cache
{
public:
    constexpr permanent_string_cache() = default;
    permanent_string_cache(const permanent_string_cache&) = delete;
    permanent_string_cache& operator=(const permanent_string_cache&) = delete;
    ~permanent_string_cache() { clear(); }

    /// The cache's permanent string with text's content, made on first demand; owned by the
    /// cache, never null.
    const qu_string* get(const qu_string& text);

    /// Destroys every permanent string.
    void clear();

    int size() const { return m_strings.size(); }

private:
    hash<string_pointer, qu_string*, string_pointer_hash_functor> m_strings;
};

/// The process-wide interned strings.
extern permanent_string_cache s_static_strings;

/// The empty name, permanent, that characters carry until they are named.
extern const qu_string& s_empty_name;

}  // namespace quire
