#pragma once

#include <map>
#include <string>

/// The key=value lines a scene file attaches to a node, as a map from key to value text. A
/// line without "=" gives its key an empty value; the later of two lines for one key wins.
class UserProperties
{
public:
    /// Parses text (null: an empty map, reported as a failed check). text is not kept.
    explicit UserProperties(const char* text);
    virtual ~UserProperties() = default;

    /// Byte-wise ascending keys; a key no line defined has no entry.
    std::map<std::string, std::string> m_properties;

private:
    void _ParseProperties(const char* props);
    /// value may be null (a line without "=").
    void _ParseKeyValue(const std::string& key, const std::string* value);
};
