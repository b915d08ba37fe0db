#include "Core/Verizude/FileSystemIPhone.h"
#include "Utils/Assert.h"
#include "Utils/Savegame.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

// A slot's files are recognised by their whole names, never by a piece of them: "tr2_002" is
// also a piece of "tr2_0020.savegame" and of any name a player or another program put there.

namespace
{

/// Takes one or more digits off the front of rest.
bool TakeDigits(std::string_view& rest)
{
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) != 0)
    {
        ++digits;
    }
    rest.remove_prefix(digits);
    return digits != 0;
}

/// Takes text off the front of rest.
bool Take(std::string_view& rest, std::string_view text)
{
    if (rest.substr(0, text.size()) != text)
    {
        return false;
    }
    rest.remove_prefix(text.size());
    return true;
}

/// True when rest, the name after the slot's prefix, is one of the slot's file kinds (with its
/// ".bak" copy or unfinished replacement): ".savegame", "_single.checkpoint",
/// "_multi.checkpoint", "_D_LLL_RRR_level.savegame", "_D_single_level.checkpoint" or
/// "_D_multi_level.checkpoint".
bool IsSlotFileKind(std::string_view rest)
{
    for (const char* suffix :
         {FileSystemIPhone::BACKUP_SUFFIX, FileSystemIPhone::REPLACEMENT_SUFFIX})
    {
        const std::string_view text = suffix;
        if (rest.size() > text.size() && rest.substr(rest.size() - text.size()) == text)
        {
            rest.remove_suffix(text.size());
            break;
        }
    }
    if (rest == ".savegame" || rest == "_single.checkpoint" || rest == "_multi.checkpoint")
    {
        return true;
    }
    if (!Take(rest, "_") || !TakeDigits(rest) || !Take(rest, "_"))
    {
        return false;
    }
    if (rest == "single_level.checkpoint" || rest == "multi_level.checkpoint")
    {
        return true;
    }
    return TakeDigits(rest) && Take(rest, "_") && TakeDigits(rest) && rest == "_level.savegame";
}

}  // namespace

int Savegame::SlotOfFile(std::string_view name)
{
    std::string_view rest = name;
    if (!Take(rest, "tr2_"))
    {
        return -1;
    }
    const std::string_view afterPrefix = rest;
    if (!TakeDigits(rest))
    {
        return -1;
    }
    const std::string_view digits = afterPrefix.substr(0, afterPrefix.size() - rest.size());
    if (digits.size() > 9 || !IsSlotFileKind(rest))
    {
        return -1;
    }
    int slot = 0;
    for (const char digit : digits)
    {
        slot = slot * 10 + (digit - '0');
    }
    return slot;
}

void Savegame::DeleteAllSlotFiles(int slot)
{
    ASSERT(slot >= 0);
    if (slot < 0)
    {
        return;
    }
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%s%03u", "tr2_", static_cast<unsigned>(slot));
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::vector<std::string> names;
    files->getFilesMatching(prefix, names);
    const std::string_view prefixText = prefix;
    for (const std::string& name : names)
    {
        std::string_view rest = name;
        if (Take(rest, prefixText) && IsSlotFileKind(rest))
        {
            // A file already gone is no failure here.
            static_cast<void>(files->deleteSavefile(name.c_str()));
        }
    }
}
