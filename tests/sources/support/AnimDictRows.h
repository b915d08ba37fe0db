#pragma once

#include "Data/PyData/PyDataTables.h"

#include <string>
#include <utility>
#include <vector>

/// Stands in for the design data's animation dictionary: rows naming the given scene files,
/// installed for the life of the object (the table is empty again afterwards).
class AnimDictRows
{
public:
    explicit AnimDictRows(std::vector<std::string> files)
        : m_files(std::move(files)), m_rows(m_files.size())
    {
        for (std::size_t row = 0; row < m_rows.size(); ++row)
        {
            m_rows[row].Name = m_files[row].data();
        }
        Arrays::AnimDict::members = m_rows.data();
        Arrays::AnimDict::size = static_cast<std::uint32_t>(m_rows.size());
    }
    ~AnimDictRows()
    {
        // The names belong to this object, not to the records.
        for (Structs::ColladaFile& row : m_rows)
        {
            row.Name = nullptr;
        }
        Arrays::AnimDict::members = nullptr;
        Arrays::AnimDict::size = 0;
    }
    AnimDictRows(const AnimDictRows&) = delete;
    AnimDictRows& operator=(const AnimDictRows&) = delete;

private:
    std::vector<std::string> m_files;
    std::vector<Structs::ColladaFile> m_rows;
};
