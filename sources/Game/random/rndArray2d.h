#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

/// A grid of cells addressed by signed (x, y) that grows on access: reading or writing a cell
/// outside the held rectangle first adds empty (value-initialised) rows and columns up to it.
/// Every row holds width cells from origin x. Main thread.
template <class T>
class Array2d
{
public:
    /// The cell (x, y), the grid grown to hold it first.
    T& operator()(std::int32_t x, std::int32_t y)
    {
        if (x < m_originX)
        {
            const auto added = static_cast<std::size_t>(m_originX - x);
            for (std::deque<T>& row : m_rows)
            {
                row.insert(row.begin(), added, T());
            }
            m_width += static_cast<std::int32_t>(added);
            m_originX = x;
        }
        else if (x >= m_originX + m_width)
        {
            const auto added = static_cast<std::size_t>(x - m_originX - m_width + 1);
            for (std::deque<T>& row : m_rows)
            {
                row.insert(row.end(), added, T());
            }
            m_width = x - m_originX + 1;
        }
        if (y < m_originY)
        {
            for (std::int32_t i = y; i < m_originY; ++i)
            {
                m_rows.emplace_front(static_cast<std::size_t>(m_width), T());
            }
            m_originY = y;
        }
        else
        {
            while (y >= m_originY + static_cast<std::int32_t>(m_rows.size()))
            {
                m_rows.emplace_back(static_cast<std::size_t>(m_width), T());
            }
        }
        return m_rows[static_cast<std::size_t>(y - m_originY)]
                     [static_cast<std::size_t>(x - m_originX)];
    }

    /// Drops every cell; origin and width become 0.
    void Clear()
    {
        m_rows.clear();
        m_originX = 0;
        m_originY = 0;
        m_width = 0;
    }

    std::int32_t OriginX() const { return m_originX; }
    std::int32_t OriginY() const { return m_originY; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return static_cast<std::int32_t>(m_rows.size()); }

private:
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    std::int32_t m_width = 0;
    std::deque<std::deque<T>> m_rows;
};
