// Character search of the movie facade: instance paths resolved breadth first, characters
// collected by a name pattern, and the index of every named character by its full path.
//
// Paths come from game code and names from movies, so nothing here trusts a length: full paths
// and query segments that would not fit their fixed fields are cut and logged, and every walk of
// the display tree runs on an explicit work list rather than the call stack.
#include "folio/Vellum.h"
#include "quire/log.h"
#include "quire/sprite_instance.h"

#include <cstring>
#include <string_view>

namespace
{

/// The movie clip's display list, or null for any other character.
const quire::display_list* ChildrenOf(quire::character* target)
{
    auto* clip = quire::cast_to<quire::sprite_instance>(target);
    return clip != nullptr ? &clip->get_display_list() : nullptr;
}

}  // namespace

// ---- Find ----

quire::character* Vellum::Find(const char* path)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    if (quire::character* found = Find(path, m_context.get()))
    {
        return found;
    }
    quire::character* rootClip = GetFlashRoot();
    if (rootClip == nullptr)
    {
        return nullptr;
    }
    if (quire::character* found = Find(path, rootClip))
    {
        return found;
    }
    return quire::cast_to<quire::character>(rootClip->find_target(quire::qu_string(path)));
}

quire::character* Vellum::Find(const char* path, quire::character* root)
{
    if (path == nullptr || root == nullptr)
    {
        return nullptr;
    }
    m_depthSearch.Init(root, path);
    return DepthSearch(0);
}

void Vellum::DepthSearchData::Init(quire::character* root, const char* path)
{
    levelStarts.resize(0);
    levelStarts.push_back(0);
    entries.resize(0);
    entries.push_back(DepthSearchEntry{root, path});
}

quire::character* Vellum::DepthSearch(int level)
{
    DepthSearchData& data = m_depthSearch;
    // One pass per breadth level; the entries of the next level are appended behind.
    for (;; ++level)
    {
        const int begin = data.levelStarts[level];
        const int end = data.entries.size();
        data.levelStarts.push_back(end);
        for (int i = begin; i < end; ++i)
        {
            const DepthSearchEntry entry = data.entries[i];
            const char* dot = std::strchr(entry.rest, '.');
            const std::size_t segmentLength = dot != nullptr
                                                  ? static_cast<std::size_t>(dot - entry.rest)
                                                  : std::strlen(entry.rest);
            const char* childRest = entry.rest;
            const quire::qu_string& name = entry.character->get_name();
            if (static_cast<std::size_t>(name.length()) == segmentLength &&
                std::memcmp(name.c_str(), entry.rest, segmentLength) == 0)
            {
                if (dot == nullptr)
                {
                    return entry.character;
                }
                childRest = dot + 1;
            }
            if (const quire::display_list* children = ChildrenOf(entry.character))
            {
                for (int c = 0; c < children->size(); ++c)
                {
                    data.entries.push_back(DepthSearchEntry{children->get_character(c), childRest});
                }
            }
        }
        if (data.entries.size() == end)
        {
            return nullptr;
        }
    }
}

// ---- FindCharacters ----

const quire::array<quire::character*>& Vellum::FindCharacters(quire::character* root,
                                                              const char* pattern, int flags)
{
    m_found.resize(0);
    if (root != nullptr)
    {
        CollectCharacters(root, pattern, flags);
    }
    return m_found;
}

void Vellum::CollectCharacters(quire::character* target, const char* pattern, int flags)
{
    // Depth-first pre-order over a work list: children are pushed last to first.
    quire::array<quire::character*> pending;
    pending.push_back(target);
    while (!pending.empty())
    {
        quire::character* current = pending.back();
        pending.pop_back();
        auto* clip = quire::cast_to<quire::sprite_instance>(current);
        if ((flags & FIND_ENABLED_ONLY) != 0 && clip != nullptr && !clip->get_enabled())
        {
            continue;
        }
        if ((flags & FIND_VISIBLE_ONLY) != 0 && !current->get_visible())
        {
            continue;
        }
        const char* name = current->get_name().c_str();
        const bool patternMatches = pattern == nullptr || std::strstr(name, pattern) != nullptr;
        const bool nameMatches = (flags & FIND_NAMED_ONLY) == 0 || name[0] != '\0';
        if (patternMatches && nameMatches)
        {
            m_found.push_back(current);
        }
        if (clip != nullptr)
        {
            const quire::display_list& children = clip->get_display_list();
            for (int c = children.size() - 1; c >= 0; --c)
            {
                pending.push_back(children.get_character(c));
            }
        }
    }
}

// ---- Search index ----

Vellum::SearchIndex& Vellum::GetSearchIndex()
{
    m_searchIndex.Init(this);
    return m_searchIndex;
}

void Vellum::SearchIndex::Init(Vellum* owner)
{
    Clear();
    if (owner == nullptr)
    {
        return;
    }
    const quire::array<quire::character*>& found =
        owner->FindCharacters(owner->GetContext(), nullptr, FIND_NAMED_ONLY);
    const char* names[MAX_DEPTH];
    for (int i = 0; i < found.size(); ++i)
    {
        quire::character* target = found[i];
        // The named levels from the character outwards; a deeper chain keeps its innermost
        // MAX_DEPTH names.
        int depth = 0;
        bool tooDeep = false;
        for (quire::character* level = target; level != nullptr; level = level->get_parent())
        {
            if (level->get_name().length() == 0)
            {
                continue;
            }
            if (depth == MAX_DEPTH)
            {
                tooDeep = true;
                break;
            }
            names[depth++] = level->get_name().c_str();
        }
        Entry entry;
        entry.character = target;
        std::size_t used = 0;
        bool cut = false;
        for (int level = depth - 1; level >= 0; --level)
        {
            const std::string_view name(names[level]);
            const std::size_t separator = level == depth - 1 ? 0 : 1;
            if (used + separator + name.size() > static_cast<std::size_t>(PATH_SIZE - 1))
            {
                cut = true;
                break;
            }
            if (separator != 0)
            {
                entry.path[used++] = '.';
            }
            std::memcpy(entry.path + used, name.data(), name.size());
            used += name.size();
        }
        entry.path[used] = '\0';
        if (tooDeep || cut)
        {
            quire::log_error(
                "error: search index: the path of '%.64s' is deeper than %d names or "
                "longer than %d bytes; indexed as '%.64s'\n",
                names[0], MAX_DEPTH, PATH_SIZE - 1, entry.path);
        }
        m_byName[quire::qu_string(names[0])].push_back(entry);
    }
}

quire::character* Vellum::SearchIndex::Find(const char* path) const
{
    if (path == nullptr)
    {
        return nullptr;
    }
    const char* lastDot = std::strrchr(path, '.');
    const quire::array<Entry>* candidates =
        m_byName.find_value(quire::qu_string(lastDot != nullptr ? lastDot + 1 : path));
    if (candidates == nullptr)
    {
        return nullptr;
    }
    bool loggedCut = false;
    for (int i = 0; i < candidates->size(); ++i)
    {
        const Entry& entry = (*candidates)[i];
        const std::string_view full(entry.path);
        std::size_t cursor = 0;
        const char* segment = path;
        for (;;)
        {
            const char* dot = std::strchr(segment, '.');
            std::size_t length =
                dot != nullptr ? static_cast<std::size_t>(dot - segment) : std::strlen(segment);
            if (length > SEGMENT_SIZE - 1)
            {
                if (!loggedCut)
                {
                    quire::log_error(
                        "error: search index: a segment of '%.64s' is longer than %d "
                        "bytes and is cut\n",
                        path, SEGMENT_SIZE - 1);
                    loggedCut = true;
                }
                length = SEGMENT_SIZE - 1;
            }
            const std::size_t match = full.find(std::string_view(segment, length), cursor);
            if (match == std::string_view::npos)
            {
                break;
            }
            cursor = match + length;
            if (cursor == full.size())
            {
                return entry.character;
            }
            if (dot == nullptr)
            {
                break;
            }
            segment = dot + 1;
        }
    }
    return nullptr;
}

void Vellum::SearchIndex::Clear()
{
    m_byName.clear();
}

int Vellum::SearchIndex::GetEntryCount() const
{
    int count = 0;
    for (auto it = m_byName.begin(); it != m_byName.end(); ++it)
    {
        count += it->second.size();
    }
    return count;
}
