#pragma once

#include "quire/value_types.h"

#include <cstdint>
#include <vector>

namespace quire
{

/// An axis-aligned box of the plane (min and max corners).
struct index_box
{
    point min;
    point max;

    /// Grows the box to contain (x, y).
    void expand_to_enclose(float x, float y);
};

/// Cell counts for item_count items over bound: about scale × √n cells along each side, shaped
/// like the bound, each count limited to 1 .. 256.
void grid_index_pick_good_grid_size(int* x_cells, int* y_cells, const index_box& bound,
                                    int item_count, float grid_scale);

/// A uniform grid of cells over a bound; a point outside it falls into the nearest border cell.
class grid_layout
{
public:
    grid_layout(const index_box& bound, int item_count, float grid_scale);

    /// The cell holding (x, y), clamped into the grid: ix + iy × x cells.
    void get_containing_cell_clamped(float x, float y, int* ix, int* iy) const;
    int cell_index(int ix, int iy) const { return ix + iy * m_x_cells; }
    int cell_count() const { return m_x_cells * m_y_cells; }
    int x_cells() const { return m_x_cells; }
    int y_cells() const { return m_y_cells; }

    /// Calls visit (cell index) for every cell from the one of box's min corner to the one of
    /// its max corner, x fastest.
    template <class Visit>
    void for_each_cell(const index_box& box, const Visit& visit) const
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        get_containing_cell_clamped(box.min.m_x, box.min.m_y, &x0, &y0);
        get_containing_cell_clamped(box.max.m_x, box.max.m_y, &x1, &y1);
        for (int iy = y0; iy <= y1; ++iy)
        {
            for (int ix = x0; ix <= x1; ++ix)
            {
                visit(cell_index(ix, iy));
            }
        }
    }

private:
    index_box m_bound;
    int m_x_cells = 1;
    int m_y_cells = 1;
};

/// Points with a flag, found by the cells a query box covers (every point of those cells,
/// the latest added of a cell first; the caller compares positions).
class grid_index_point
{
public:
    struct entry
    {
        point location;
        bool value;
    };

    grid_index_point(const index_box& bound, int item_count, float grid_scale);

    void add(const point& location, bool value);

    template <class Visit>
    void for_each_in(const index_box& query, const Visit& visit) const
    {
        m_grid.for_each_cell(query,
                             [&](int cell)
                             {
                                 const std::vector<entry>& list = m_cells[cell];
                                 for (auto it = list.rbegin(); it != list.rend(); ++it)
                                 {
                                     visit(*it);
                                 }
                             });
    }

private:
    grid_layout m_grid;
    std::vector<std::vector<entry>> m_cells;
};

/// Segments, each entered in the cells its bounding box covers, found once per query by the
/// cells a query box covers (the caller tests the segments themselves).
class grid_index_box
{
public:
    struct entry
    {
        point begin;
        point end;
        std::int32_t last_query_id = 0;
    };

    grid_index_box(const index_box& bound, int item_count, float grid_scale);

    void add(const point& begin, const point& end);

    template <class Visit>
    void for_each_in(const index_box& query, const Visit& visit)
    {
        next_query();
        m_grid.for_each_cell(query,
                             [&](int cell)
                             {
                                 for (int e : m_cells[cell])
                                 {
                                     if (m_entries[e].last_query_id != m_query_id)
                                     {
                                         m_entries[e].last_query_id = m_query_id;
                                         visit(m_entries[e]);
                                     }
                                 }
                             });
    }

private:
    void next_query();

    grid_layout m_grid;
    std::vector<entry> m_entries;
    std::vector<std::vector<int>> m_cells;
    std::int32_t m_query_id = 0;
};

}  // namespace quire
