#include "Game/Items/ItemName.h"

#include <array>
#include <string_view>

namespace
{

/// The grammatical form a name tag selects, its position in a material text.
struct NameTag
{
    std::size_t position = std::string::npos;
    int form = 0;
};

NameTag FindTag(const std::string& nameText)
{
    constexpr std::array<std::pair<std::string_view, int>, 3> TAGS = {
        {{"[f]", 1}, {"[fs]", 3}, {"[s]", 2}}};
    for (const auto& [tag, form] : TAGS)
    {
        const std::size_t position = nameText.find(tag);
        if (position != std::string::npos)
        {
            return {position, form};
        }
    }
    return {};
}

/// The form of usable that form selects, or all of usable when it is not bounded by its "#".
std::string_view MaterialForm(std::string_view usable, int form)
{
    std::array<std::size_t, 3> hashes = {std::string_view::npos, std::string_view::npos,
                                         std::string_view::npos};
    hashes[0] = usable.find('#');
    for (std::size_t i = 1; i < hashes.size(); ++i)
    {
        const std::size_t previous = hashes[i - 1];
        if (previous == std::string_view::npos || previous + 1 >= usable.size())
        {
            break;
        }
        hashes[i] = usable.find('#', previous + 1);
    }
    const std::size_t begin = form == 0 ? 0 : hashes[static_cast<std::size_t>(form - 1)];
    const std::size_t end = form == 3 ? usable.size() : hashes[static_cast<std::size_t>(form)];
    if (begin == std::string_view::npos || end == std::string_view::npos)
    {
        return usable;
    }
    const std::size_t first = form == 0 ? 0 : begin + 1;
    return usable.substr(first, end - first);
}

}  // namespace

std::string ComposeItemName(const std::string& nameText, const std::string& formattedName,
                            const char* materialText)
{
    const NameTag tag = FindTag(nameText);
    const std::string name = formattedName.substr(0, tag.position);
    if (materialText == nullptr)
    {
        return name;
    }
    std::string_view usable = materialText;
    const std::size_t after = usable.empty() ? std::string_view::npos : usable.find("[a]", 1);
    if (after != std::string_view::npos)
    {
        usable = usable.substr(0, after);
    }
    const std::string material(MaterialForm(usable, tag.form));
    return after != std::string_view::npos ? name + " " + material : material + " " + name;
}
