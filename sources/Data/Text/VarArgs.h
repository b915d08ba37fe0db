#pragma once

#include <cstdint>
#include <vector>

/// The argument list of StringManager::parseEx, filled by its callers in escape order. Holds
/// text pointers only; the caller keeps the texts alive while the list is used.
class VarArgs
{
public:
    /// One argument: parseEx reads value for numbers and text for texts.
    struct Variant
    {
        float value = 0.0f;
        std::int32_t intValue = 0;
        /// NUL-terminated text, may be null; not owned.
        const char* text = nullptr;
    };

    VarArgs() = default;
    virtual ~VarArgs() = default;

    /// Appends a number (its integer value is value truncated).
    void AddNumber(float value);
    /// Appends a text; null is kept as null. Not owned.
    void AddText(const char* text);
    /// Appends a variant as given.
    void Add(const Variant& variant) { m_variants.push_back(variant); }

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_variants.size()); }
    /// The entry at index; index is below Size().
    const Variant& Get(std::uint32_t index) const { return m_variants[index]; }

    std::vector<Variant> m_variants;
};
