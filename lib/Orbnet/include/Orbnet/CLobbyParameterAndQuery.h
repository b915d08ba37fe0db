#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct OrbnetSettings;

/// The comparison of a room-search condition; its values are the caller's, sent as one byte.
using compareOptT = std::uint8_t;

/// A lobby room's numbered, typed game parameters, or a room search's conditions. The layout
/// (count, at most MAX_ENTRIES, and each entry's type) comes from "oconf.bar"; each entry is
/// stored as it is sent: index, type or operator, 16-bit big-endian length, text.
class CLobbyParameterAndQuery
{
public:
    static constexpr int MAX_ENTRIES = 10;

    /// Reads GAME_PARAM_COUNT and GAME_PARAM_TYPE from the configuration folder; no file: no
    /// entries.
    explicit CLobbyParameterAndQuery(const OrbnetSettings& settings);
    virtual ~CLobbyParameterAndQuery() = default;

    /// Replaces entry index with value under the entry's type; ignored for an index outside the
    /// count or a null value.
    virtual void SetParameterValue(int index, const char* value);
    /// The same with the comparison in place of the type.
    virtual void AddQueryCondition(int index, compareOptT op, const char* value);
    /// The count of non-empty entries, then those entries in index order; empty when every
    /// entry is empty.
    [[nodiscard]] virtual std::vector<std::uint8_t> PackParameter() const;

    [[nodiscard]] int GetCount() const { return m_count; }
    [[nodiscard]] std::uint8_t GetType(int index) const;

private:
    void SetEntry(int index, std::uint8_t typeOrOperator, const char* value);

    int m_count = 0;
    std::array<std::uint8_t, MAX_ENTRIES> m_types = {};
    std::array<std::vector<std::uint8_t>, MAX_ENTRIES> m_entries;
};
