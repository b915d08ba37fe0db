// The depth-first search that grows a level: every choice (first block, assignment of child
// rules to exits, candidate block at an exit) is tried in an order shuffled from the seeded
// sequence and undone when what follows fails. Each attempt is charged to the generator's
// budget; once it is spent every open choice fails, so the search unwinds and undoes itself.
#include "Game/random/rndApp.h"
#include "Game/random/rndTile.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace rnd
{

namespace
{

/// The assignment table covers up to this many free exits and child rules.
constexpr std::size_t MAX_ASSIGNED = 5;

void Choose(std::size_t n, std::size_t c, std::vector<std::int8_t>& row,
            std::vector<std::vector<std::int8_t>>& rows)
{
    const std::size_t depth = static_cast<std::size_t>(
        std::count_if(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n),
                      [](std::int8_t v) { return v >= 0; }));
    if (depth == n)
    {
        std::vector<std::int8_t> full(6, 0);
        std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n), full.begin());
        rows.push_back(std::move(full));
        return;
    }
    for (std::size_t child = 0; child < c; ++child)
    {
        if (std::find(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(depth),
                      static_cast<std::int8_t>(child)) ==
            row.begin() + static_cast<std::ptrdiff_t>(depth))
        {
            row[depth] = static_cast<std::int8_t>(child);
            Choose(n, c, row, rows);
            row[depth] = -1;
        }
    }
}

/// The exit of a two-exit block that is not exit (its first exit when exit is neither).
const Exit* OtherExit(const Block& block, const Exit* exit)
{
    return &block.m_exits[&block.m_exits[0] == exit ? 1 : 0];
}

bool HasExitFacing(const Block& block, std::int32_t direction)
{
    return std::any_of(block.m_exits.begin(), block.m_exits.end(),
                       [direction](const Exit& e) { return e.direction->id == direction; });
}

ListElem MadeUpElement(const Block& block)
{
    ListElem element;
    element.mBlockName = block.m_name;
    return element;
}

}  // namespace

std::vector<std::vector<std::int8_t>> Distribution(std::size_t n, std::size_t c)
{
    std::vector<std::vector<std::int8_t>> rows;
    if (n < 1 || c < n || c > MAX_ASSIGNED)
    {
        return rows;
    }
    std::vector<std::int8_t> row(6, -1);
    Choose(n, c, row, rows);
    return rows;
}

// ---- Runtime objects ----

Rule::Impl::Impl(const Rule& ownRule, Impl* ownParent) : rule(ownRule), parent(ownParent)
{
    for (const Direction& direction : Direction::sDirections)
    {
        if (direction.id != DIRECTION_NONE && rule.exit == direction.name)
        {
            requiredDirection = &direction;
        }
    }
}

Rule::Impl::~Impl() = default;

Rule::Impl* Rule::Impl::Adopt(std::unique_ptr<Impl> child)
{
    children.push_back(std::move(child));
    return children.back().get();
}

Rule::Impl* RootRule::NewImpl(Rule::Impl* parentImpl) const
{
    auto impl = std::make_unique<RootRule::Impl>(*this);
    impl->parent = parentImpl;
    return parentImpl != nullptr ? parentImpl->Adopt(std::move(impl)) : nullptr;
}

Rule::Impl* Path::NewImpl(Rule::Impl* parentImpl) const
{
    return parentImpl->Adopt(std::make_unique<Path::Impl>(*this, parentImpl));
}

Rule::Impl* ForceBlock::NewImpl(Rule::Impl* parentImpl) const
{
    return parentImpl->Adopt(std::make_unique<ForceBlock::Impl>(*this, parentImpl));
}

Rule::Impl* EndPath::NewImpl(Rule::Impl* parentImpl) const
{
    return parentImpl->Adopt(std::make_unique<EndPath::Impl>(*this, parentImpl));
}

RootRule::Impl::Impl(const RootRule& root) : Rule::Impl(root, nullptr)
{
    length = 0;
    blockNames = root.blockNames;
}

Path::Impl::Impl(const Path& ownPath, Rule::Impl* parentImpl)
    : Rule::Impl(ownPath, parentImpl), path(ownPath), forbiddenDirection(DIRECTION_NONE)
{
    length = 1;
    if (path.id == 0)
    {
        length = App().GetInt(path.minLength, path.maxLength);
        return;
    }
    for (const std::unique_ptr<RoomPool>& pool : App().RoomPools())
    {
        for (const RPElem& share : pool->elements)
        {
            if (share.id == path.id)
            {
                length = share.count;
                return;
            }
        }
    }
}

ForceBlock::Impl::Impl(const ForceBlock& forced, Rule::Impl* parentImpl)
    : Rule::Impl(forced, parentImpl)
{
    blockNames = forced.blockNames;
}

// ---- Filters ----

Rule::Impl::Candidates Rule::Impl::LinksOf(const Exit* exit)
{
    Candidates candidates;
    if (exit != nullptr)
    {
        for (const Exit* link : exit->links)
        {
            candidates.emplace_back(link, MadeUpElement(*link->block));
        }
    }
    return candidates;
}

void Rule::Impl::RuleFilterExits(Candidates& candidates)
{
    const auto start =
        std::find_if(candidates.begin(), candidates.end(),
                     [](const Candidate& c)
                     { return c.first->block->m_name.find("_start") != std::string::npos; });
    if (start != candidates.end())
    {
        candidates.erase(start);
    }
    App().Shuffle(candidates);
}

void Rule::Impl::FilterExits(Candidates& candidates, const ListRule*& list)
{
    (void)list;
    RuleFilterExits(candidates);
}

void RootRule::Impl::FilterExits(Candidates& candidates, const ListRule*& list)
{
    (void)candidates;
    (void)list;
}

void ForceBlock::Impl::FilterExits(Candidates& candidates, const ListRule*& list)
{
    list = rule.list;
    Candidates chosen;
    for (const Candidate& candidate : candidates)
    {
        const std::string& blockName = candidate.first->block->m_name;
        if (rule.list != nullptr)
        {
            const std::vector<ListElem>& elements = rule.list->elements;
            const auto count = static_cast<std::int32_t>(elements.size());
            const bool one = rule.listIndex >= 0 && rule.listIndex < count;
            for (std::int32_t i = one ? rule.listIndex : 0; i < (one ? rule.listIndex + 1 : count);
                 ++i)
            {
                if (elements[static_cast<std::size_t>(i)].mBlockName == blockName)
                {
                    chosen.emplace_back(candidate.first, elements[static_cast<std::size_t>(i)]);
                }
            }
            continue;
        }
        for (const std::string& name : blockNames)
        {
            if (strcasecmp(name.c_str(), blockName.c_str()) == 0)
            {
                chosen.emplace_back(candidate.first, MadeUpElement(*candidate.first->block));
            }
        }
    }
    candidates = std::move(chosen);
    RuleFilterExits(candidates);
}

void Path::Impl::FilterExits(Candidates& candidates, const ListRule*& list)
{
    (void)list;
    if (rule.list != nullptr)
    {
        const std::vector<ListElem>& elements = rule.list->elements;
        // An index outside the list stands for any element.
        const bool one =
            rule.listIndex >= 0 && static_cast<std::size_t>(rule.listIndex) < elements.size();
        const std::size_t first = one ? static_cast<std::size_t>(rule.listIndex) : 0;
        const std::size_t last = one ? first + 1 : elements.size();
        Candidates chosen;
        for (const Candidate& candidate : candidates)
        {
            for (std::size_t i = first; i < last; ++i)
            {
                if (elements[i].mBlockName == candidate.first->block->m_name)
                {
                    AddExit(chosen, candidate.first, i);
                }
            }
        }
        candidates = std::move(chosen);
    }
    RuleFilterExits(candidates);
}

void Path::Impl::AddExit(Candidates& candidates, const Exit* exit, std::size_t index) const
{
    const Block& block = *exit->block;
    if (block.m_blockWidth != 1 || block.m_blockHeight != 1)
    {
        return;
    }
    const bool last = steps + 1 == length && rule.children.empty();
    if (block.m_exits.size() != (last ? 1u : 2u))
    {
        return;
    }
    candidates.emplace_back(exit, rule.list->elements[index]);
}

// ---- Steps ----

bool Rule::Impl::Step(Tile& tile, const Exit* entry)
{
    RandomGenerator& app = App();
    std::vector<const Exit*> free;
    for (const Exit& exit : tile.block->m_exits)
    {
        if (&exit != entry)
        {
            free.push_back(&exit);
        }
    }
    app.Shuffle(free);
    if (rule.children.empty() || free.empty())
    {
        return true;
    }
    const std::size_t n = free.size();
    if (n > MAX_ASSIGNED || rule.children.size() > MAX_ASSIGNED)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: block %s: %zu free exits for %zu "
                                  "child rules; at most %zu of each can be assigned",
                                  tile.block->m_name.c_str(), n, rule.children.size(),
                                  MAX_ASSIGNED);
        return false;
    }
    std::vector<std::vector<std::int8_t>> rows = Distribution(n, rule.children.size());
    app.Shuffle(rows);
    const std::size_t limit = n * (n + 1) / 2;
    for (const std::vector<std::int8_t>& row : rows)
    {
        if (!app.SpendAttempt())
        {
            return false;
        }
        std::vector<const Exit*> work = free;
        bool placed = true;
        for (std::size_t i = 0; placed && i < work.size(); ++i)
        {
            const Exit* exit = work[i];
            // Positions past the row's six (deferred exits at four or five free exits) go to
            // the first child, as the row's unused positions do.
            const std::size_t childIndex = i < row.size() ? static_cast<std::size_t>(row[i]) : 0;
            Rule::Impl* child = rule.children[childIndex]->NewImpl(this);
            if (child->requiredDirection != nullptr &&
                child->requiredDirection->id != exit->direction->id)
            {
                placed = work.size() < limit;
                if (placed)
                {
                    work.push_back(exit);
                }
                continue;
            }
            placed = child->OneStep(tile, exit, entry);
        }
        if (placed)
        {
            return true;
        }
        while (!children.empty())
        {
            children.pop_back();
        }
        tile.RemoveNeighbors();
    }
    return false;
}

bool Rule::Impl::OneStep(Tile& tile, const Exit* exit, const Exit* entry)
{
    Candidates candidates = LinksOf(exit);
    const ListRule* list = nullptr;
    FilterExits(candidates, list);
    for (const Candidate& candidate : candidates)
    {
        if (!App().SpendAttempt())
        {
            return false;
        }
        Tile* placed = tile.TrySpawn(entry, *exit, *candidate.first, candidate.second);
        if (placed == nullptr)
        {
            continue;
        }
        if (Step(*placed, candidate.first))
        {
            return true;
        }
        placed->Unspawn();
    }
    return false;
}

bool EndPath::Impl::OneStep(Tile& tile, const Exit* exit, const Exit* entry)
{
    (void)tile;
    (void)exit;
    (void)entry;
    return true;
}

bool Path::Impl::OneStep(Tile& tile, const Exit* exit, const Exit* entry)
{
    if (steps >= length)
    {
        // A corridor tile gives the children its continuation only; any other tile every exit.
        return tile.block->m_exits.size() == 2 ? Step(tile, OtherExit(*tile.block, exit))
                                               : Step(tile, nullptr);
    }
    if (exit == nullptr)
    {
        // A junction reached before the path's length: nothing can be attached to no exit.
        return false;
    }
    const std::int32_t opposite = DIRECTION_OPPOSITES[exit->direction->id];
    if (steps == 0 && path.dontGoBack)
    {
        forbiddenDirection = opposite;
    }
    Candidates candidates;
    const Exit* remembered = nullptr;
    for (const Exit* link : exit->links)
    {
        if (rule.listIndex < 0 && link->block->m_name == tile.block->m_name)
        {
            remembered = link;
            continue;
        }
        candidates.emplace_back(link, MadeUpElement(*link->block));
    }
    const ListRule* list = rule.list;
    FilterExits(candidates, list);
    if (remembered != nullptr && rule.list != nullptr)
    {
        for (const ListElem& element : rule.list->elements)
        {
            if (element.mBlockName == remembered->block->m_name)
            {
                candidates.emplace_back(remembered, element);
            }
        }
    }
    for (const Candidate& candidate : candidates)
    {
        if (!App().SpendAttempt())
        {
            return false;
        }
        const Block& block = *candidate.first->block;
        if (forbiddenDirection != DIRECTION_NONE && HasExitFacing(block, forbiddenDirection) &&
            opposite != forbiddenDirection)
        {
            continue;
        }
        Tile* placed = tile.TrySpawn(entry, *exit, *candidate.first, candidate.second);
        if (placed == nullptr)
        {
            continue;
        }
        if (block.m_exits.size() == 1)
        {
            return true;
        }
        ++steps;
        const Exit* next = block.m_exits.size() == 2 ? OtherExit(block, candidate.first) : nullptr;
        if (OneStep(*placed, next, candidate.first))
        {
            return true;
        }
        --steps;
        placed->Unspawn();
    }
    return false;
}

// ---- The first block ----

std::unique_ptr<Tile> RootRule::Impl::PlaceRootTile(Block& block, const ListElem& element)
{
    std::unique_ptr<Tile> root = Tile::NewRoot(App(), block, element);
    root->PlaceTile(0, 0, 0.0f);
    if (Step(*root, nullptr))
    {
        return root;
    }
    root->Dismantle();
    return nullptr;
}

std::unique_ptr<Tile> RootRule::Impl::Generate()
{
    RandomGenerator& app = App();
    if (rule.list != nullptr)
    {
        const std::vector<ListElem>& elements = rule.list->elements;
        if (rule.listIndex >= 0 && static_cast<std::size_t>(rule.listIndex) < elements.size())
        {
            const ListElem element = elements[static_cast<std::size_t>(rule.listIndex)];
            Block* block = rule.GetBlock(element.mBlockName);
            return block != nullptr ? PlaceRootTile(*block, element) : nullptr;
        }
        std::vector<ListElem> shuffled = elements;
        app.Shuffle(shuffled);
        for (const ListElem& element : shuffled)
        {
            Block* block = rule.GetBlock(element.mBlockName);
            if (block == nullptr)
            {
                continue;
            }
            if (std::unique_ptr<Tile> root = PlaceRootTile(*block, element))
            {
                return root;
            }
        }
        return nullptr;
    }
    std::vector<std::string> names = blockNames;
    app.Shuffle(names);
    for (const std::string& name : names)
    {
        Block* block = rule.GetBlock(name);
        if (block == nullptr)
        {
            continue;
        }
        if (std::unique_ptr<Tile> root = PlaceRootTile(*block, MadeUpElement(*block)))
        {
            return root;
        }
    }
    return nullptr;
}

}  // namespace rnd
