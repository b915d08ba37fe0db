#include "Data/PyData/RecordLinks.h"

#include "Data/PyData/PyDataTables.h"

#include <algorithm>
#include <utility>

namespace RecordLinks
{

namespace
{

bool InTable(std::int32_t row, std::uint32_t size, const void* members)
{
    return members != nullptr && row >= 0 && static_cast<std::uint32_t>(row) < size;
}

void AddOnce(std::vector<std::int32_t>& values, std::int32_t value)
{
    if (std::find(values.begin(), values.end(), value) == values.end())
    {
        values.push_back(value);
    }
}

}  // namespace

std::vector<std::int32_t> CollectEffectFiles(std::int32_t effectRow)
{
    using Table = Arrays::AnimatedEffectTable;
    std::vector<std::int32_t> files;
    if (!InTable(effectRow, Table::size, Table::members))
    {
        return files;
    }
    // Nesting has no depth limit of its own; marking each set once bounds the walk by the
    // table's size whatever cycles the data holds. An explicit stack keeps deep chains off the
    // call stack.
    std::vector<bool> visited(Table::size, false);
    std::vector<std::int32_t> pending{effectRow};
    visited[static_cast<std::size_t>(effectRow)] = true;
    while (!pending.empty())
    {
        const Structs::AnimFXTpl& set = Table::members[pending.back()];
        pending.pop_back();
        std::vector<std::int32_t> nested;
        for (std::uint32_t i = 0; i < set.StepsSize; ++i)
        {
            const Structs::AnimFX& step = set.Steps[i];
            if (step.File == -1)
            {
                continue;
            }
            if (step.Redir != 1)
            {
                AddOnce(files, step.File);
            }
            else if (InTable(step.File, Table::size, Table::members) &&
                     !visited[static_cast<std::size_t>(step.File)])
            {
                visited[static_cast<std::size_t>(step.File)] = true;
                nested.push_back(step.File);
            }
        }
        // Nested sets are walked in step order.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    return files;
}

std::vector<std::int32_t> CollectTemplateAnimations(std::int32_t templateRow)
{
    using Table = Arrays::AnimTable;
    std::vector<std::int32_t> animations;
    if (!InTable(templateRow, Table::size, Table::members))
    {
        return animations;
    }
    // A template is walked again only when reached at a shallower level than before, when more
    // of its redirections lie within reach: at most MAX_ANIM_TEMPLATE_LEVEL + 1 walks per row.
    constexpr std::int32_t NOT_REACHED = MAX_ANIM_TEMPLATE_LEVEL + 1;
    std::vector<std::int32_t> shallowest(Table::size, NOT_REACHED);
    std::vector<std::pair<std::int32_t, std::int32_t>> pending{{templateRow, 0}};
    shallowest[static_cast<std::size_t>(templateRow)] = 0;
    while (!pending.empty())
    {
        const auto [row, level] = pending.back();
        pending.pop_back();
        const Structs::AnimTpl& animTemplate = Table::members[row];
        std::vector<std::pair<std::int32_t, std::int32_t>> deeper;
        for (std::uint32_t i = 0; i < animTemplate.StepsSize; ++i)
        {
            const Structs::AnimStep& step = animTemplate.Steps[i];
            if (step.Redir != 1)
            {
                if (step.Anim != -1)
                {
                    AddOnce(animations, step.Anim);
                }
            }
            else if (level < MAX_ANIM_TEMPLATE_LEVEL &&
                     InTable(step.Anim, Table::size, Table::members) &&
                     level + 1 < shallowest[static_cast<std::size_t>(step.Anim)])
            {
                shallowest[static_cast<std::size_t>(step.Anim)] = level + 1;
                deeper.emplace_back(step.Anim, level + 1);
            }
        }
        pending.insert(pending.end(), deeper.rbegin(), deeper.rend());
    }
    return animations;
}

}  // namespace RecordLinks
