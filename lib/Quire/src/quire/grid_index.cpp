// Uniform grid indexes over points and segments, for the ear-clip triangulator's queries.
#include "grid_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quire
{

namespace
{

constexpr int MAX_CELLS_PER_SIDE = 256;

index_box box_of(const point& a, const point& b)
{
    index_box box{a, a};
    box.expand_to_enclose(b.m_x, b.m_y);
    return box;
}

}  // namespace

void index_box::expand_to_enclose(float x, float y)
{
    min.m_x = std::min(min.m_x, x);
    min.m_y = std::min(min.m_y, y);
    max.m_x = std::max(max.m_x, x);
    max.m_y = std::max(max.m_y, y);
}

void grid_index_pick_good_grid_size(int* x_cells, int* y_cells, const index_box& bound,
                                    int item_count, float grid_scale)
{
    *x_cells = 1;
    *y_cells = 1;
    if (item_count <= 0)
    {
        return;
    }
    const double w = bound.max.m_x - bound.min.m_x;
    const double h = bound.max.m_y - bound.min.m_y;
    const double root = std::sqrt(static_cast<double>(item_count));
    // Computed in double and clamped before narrowing, so huge bounds cannot overflow an int.
    auto cells = [](double count)
    { return static_cast<int>(std::clamp(count, 1.0, static_cast<double>(MAX_CELLS_PER_SIDE))); };
    const double area = w * h;
    if (area > 0.0)
    {
        *x_cells = cells(w * w / area * grid_scale * root);
        *y_cells = cells(h * h / area * grid_scale * root);
    }
    else if (w > 0.0)
    {
        *x_cells = cells(static_cast<double>(grid_scale) * grid_scale * item_count);
    }
    else
    {
        *y_cells = cells(static_cast<double>(grid_scale) * grid_scale * item_count);
    }
}

grid_layout::grid_layout(const index_box& bound, int item_count, float grid_scale) : m_bound(bound)
{
    grid_index_pick_good_grid_size(&m_x_cells, &m_y_cells, bound, item_count, grid_scale);
}

void grid_layout::get_containing_cell_clamped(float x, float y, int* ix, int* iy) const
{
    auto cell = [](double at, double low, double high, int count)
    {
        const double span = high - low;
        const double index = span > 0.0 ? (at - low) * count / span : 0.0;
        if (!(index >= 0.0))
        {
            return 0;
        }
        return index >= count ? count - 1 : static_cast<int>(index);
    };
    *ix = cell(x, m_bound.min.m_x, m_bound.max.m_x, m_x_cells);
    *iy = cell(y, m_bound.min.m_y, m_bound.max.m_y, m_y_cells);
}

grid_index_point::grid_index_point(const index_box& bound, int item_count, float grid_scale)
    : m_grid(bound, item_count, grid_scale), m_cells(m_grid.cell_count())
{
}

void grid_index_point::add(const point& location, bool value)
{
    int ix = 0;
    int iy = 0;
    m_grid.get_containing_cell_clamped(location.m_x, location.m_y, &ix, &iy);
    m_cells[m_grid.cell_index(ix, iy)].push_back({location, value});
}

grid_index_box::grid_index_box(const index_box& bound, int item_count, float grid_scale)
    : m_grid(bound, item_count, grid_scale), m_cells(m_grid.cell_count())
{
}

void grid_index_box::add(const point& begin, const point& end)
{
    const int index = static_cast<int>(m_entries.size());
    m_entries.push_back({begin, end, 0});
    m_grid.for_each_cell(box_of(begin, end), [&](int cell) { m_cells[cell].push_back(index); });
}

void grid_index_box::next_query()
{
    if (m_query_id == std::numeric_limits<std::int32_t>::max())
    {
        for (entry& e : m_entries)
        {
            e.last_query_id = 0;
        }
        m_query_id = 0;
    }
    ++m_query_id;
}

}  // namespace quire
