#pragma once

// Test helper: compares the design-data tables that PyDataArrays loaded from the fixture files
// with the readable rows those files were written from, field by field.

#include "Data/PyData/PyDataArrays.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "support/CapturingLogger.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace FixtureRows
{

using Json = nlohmann::json;

/// The readable rows of one data name (fixtures/<data>.json beside this header); a discarded
/// value when the file is missing or broken.
inline Json ReadSource(const char* dataName)
{
    const std::filesystem::path path =
        std::filesystem::path(PYDATA_FIXTURE_SOURCE_DIR) / (std::string(dataName) + ".json");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

/// The member of an object, or null.
inline const Json* Member(const Json* object, const char* key)
{
    if (object == nullptr || !object->is_object())
    {
        return nullptr;
    }
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

/// Turns fixture values into what the writer stores: row references become row indices.
class Values
{
public:
    explicit Values(const PyDataArrays& arrays) : m_arrays(arrays) {}

    /// The integer a value stands for; a missing value is 0, {"ref": null} is -1.
    std::int64_t Integer(const Json* value) const
    {
        if (value == nullptr)
        {
            return 0;
        }
        if (const Json* ref = Member(value, "ref"))
        {
            if (!ref->is_array() || ref->size() != 2 || !(*ref)[0].is_string() ||
                !(*ref)[1].is_string())
            {
                return -1;
            }
            return m_arrays.GetOID((*ref)[0].get_ref<const std::string&>().c_str(),
                                   (*ref)[1].get_ref<const std::string&>().c_str());
        }
        if (value->is_boolean())
        {
            return value->get<bool>() ? 1 : 0;
        }
        return value->is_number_integer() ? value->get<std::int64_t>() : INVALID;
    }
    double Real(const Json* value) const
    {
        return value != nullptr && value->is_number() ? value->get<double>() : 0.0;
    }
    std::string Text(const Json* value) const
    {
        return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
    }

private:
    /// Stands for a value of the wrong JSON type; no stored field holds it.
    static constexpr std::int64_t INVALID = INT64_MIN;
    const PyDataArrays& m_arrays;
};

/// One field of a record type: its name and the comparison of its value with a fixture value.
template <class R>
struct Field
{
    const char* name;
    std::function<void(const R&, const Json*, const Values&, const std::string&)> check;
};

/// The fields of R, written by each family's test; the base part's fields included.
template <class R>
std::vector<Field<R>> FieldsOf();

template <class R>
void CheckRecord(const R& record, const Json* fields, const Values& values,
                 const std::string& where)
{
    const std::vector<Field<R>> list = FieldsOf<R>();
    std::set<std::string> known;
    for (const Field<R>& field : list)
    {
        known.insert(field.name);
        field.check(record, Member(fields, field.name), values, where + "." + field.name);
    }
    if (fields != nullptr && fields->is_object())
    {
        for (const auto& [key, value] : fields->items())
        {
            EXPECT_EQ(known.count(key), 1u) << where << ": no check for field " << key;
        }
    }
}

template <class R, class M>
Field<R> Scalar(const char* name, M member)
{
    return {name, [member](const R& record, const Json* expected, const Values& values,
                           const std::string& where)
            {
                const auto value = record.*member;
                if constexpr (std::is_floating_point_v<decltype(value)>)
                {
                    EXPECT_FLOAT_EQ(value, static_cast<float>(values.Real(expected))) << where;
                }
                else
                {
                    EXPECT_EQ(static_cast<std::int64_t>(value), values.Integer(expected)) << where;
                }
            }};
}

template <class R, class L, class M>
Field<R> String(const char* name, L length, M buffer)
{
    return {name, [length, buffer](const R& record, const Json* expected, const Values& values,
                                   const std::string& where)
            {
                ASSERT_NE(record.*buffer, nullptr) << where;
                EXPECT_EQ(std::string(record.*buffer, record.*length), values.Text(expected))
                    << where;
                EXPECT_EQ((record.*buffer)[record.*length], '\0') << where;
            }};
}

/// The elements of a fixture array; none for a missing value.
inline std::vector<const Json*> Elements(const Json* list)
{
    std::vector<const Json*> out;
    if (list != nullptr && list->is_array())
    {
        for (const Json& element : *list)
        {
            out.push_back(&element);
        }
    }
    return out;
}

template <class R, class S, class M>
Field<R> ValueArray(const char* name, S size, M elements)
{
    return {name, [size, elements](const R& record, const Json* expected, const Values& values,
                                   const std::string& where)
            {
                const std::vector<const Json*> items = Elements(expected);
                ASSERT_EQ(record.*size, items.size()) << where;
                ASSERT_NE(record.*elements, nullptr) << where;
                for (std::size_t i = 0; i < items.size(); ++i)
                {
                    EXPECT_EQ(static_cast<std::int64_t>((record.*elements)[i]),
                              values.Integer(items[i]))
                        << where << "[" << i << "]";
                }
            }};
}

template <class E, class R, class S, class M>
Field<R> RecordArray(const char* name, S size, M elements)
{
    return {name, [size, elements](const R& record, const Json* expected, const Values& values,
                                   const std::string& where)
            {
                const std::vector<const Json*> items = Elements(expected);
                ASSERT_EQ(record.*size, items.size()) << where;
                ASSERT_NE(record.*elements, nullptr) << where;
                for (std::size_t i = 0; i < items.size(); ++i)
                {
                    CheckRecord<E>((record.*elements)[i], items[i], values,
                                   where + "[" + std::to_string(i) + "]");
                }
            }};
}

/// Expects FieldsOf<R> to name exactly the named slots of R and of its base part B (void: none).
template <class R, class B = void>
void ExpectEveryFieldChecked()
{
    std::multiset<std::string> slots;
    for (std::string_view name : R::m_dataNames)
    {
        if (!name.empty())
        {
            slots.emplace(name);
        }
    }
    if constexpr (!std::is_void_v<B>)
    {
        for (std::string_view name : B::m_dataNames)
        {
            if (!name.empty())
            {
                slots.emplace(name);
            }
        }
    }
    std::multiset<std::string> checked;
    for (const Field<R>& field : FieldsOf<R>())
    {
        checked.insert(field.name);
    }
    EXPECT_EQ(checked, slots);
}

/// Compares the loaded rows and row names of Table with the fixture rows of that table.
template <class Table>
void ExpectTableMatches(const Json& source, const Values& values)
{
    const Json* rows = Member(Member(&source, "tables"), Table::kName);
    const std::vector<const Json*> items = Elements(rows);
    ASSERT_FALSE(items.empty()) << Table::kName << ": the fixture has no rows";
    ASSERT_EQ(Table::size, items.size()) << Table::kName;
    ASSERT_NE(Table::members, nullptr) << Table::kName;
    ASSERT_NE(Table::m_memberNames, nullptr) << Table::kName;
    for (std::size_t row = 0; row < items.size(); ++row)
    {
        const std::string where = std::string(Table::kName) + "[" + std::to_string(row) + "]";
        EXPECT_EQ(std::string(Table::m_memberNames[row]), values.Text(Member(items[row], "name")))
            << where;
        CheckRecord(Table::members[row], Member(items[row], "fields"), values, where);
    }
}

/// Opens resources from the fixture folder that the data writer filled at build time.
inline std::unique_ptr<IStreamBase> OpenWritten(const char* path)
{
    const std::string fullPath = std::string(PYDATA_FIXTURE_DIR) + "/" + path;
    return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
}

/// Loads every fixture file through PyDataArrays; the tables stay loaded while it lives.
class LoadedFixture : public ::testing::Test
{
protected:
    LoadedFixture()
    {
        m_arrays.SetResourceOpener(&OpenWritten);
        testing_support::CapturingLogger logger;
        while (!m_arrays.Load())
        {
        }
        m_output = logger.text();
    }

    /// Whether both files of a data name loaded without a report.
    bool Loaded(const std::string& dataName) const
    {
        return m_output.find("pydata/" + dataName + "_pyarray") == std::string::npos;
    }

    PyDataArrays m_arrays{nullptr};
    Values m_values{m_arrays};
    std::string m_output;
};

}  // namespace FixtureRows
