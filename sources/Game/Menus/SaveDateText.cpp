#include "Game/Menus/SaveDateText.h"

#include <ctime>

namespace
{

/// The longest text a save date may take, terminator excluded.
constexpr std::size_t MAX_TEXT_BYTES = 80;

const char* FormatOf(std::int32_t language)
{
    switch (language)
    {
        case 1:  // French
        case 3:  // Italian
        case 7:  // Spanish
            return "%d/%m     %H:%M";
        case 2:  // German
            return "%d.%m.     %H:%M";
        case 4:  // Japanese
        case 5:  // Korean
        case 6:  // Simplified Chinese
            return "%m.%d.     %H:%M";
        default:
            return "%m/%d     %H:%M";
    }
}

}  // namespace

std::string SaveDateText(std::int64_t secondsSince1970, std::int32_t language)
{
    const auto when = static_cast<std::time_t>(secondsSince1970);
    std::tm local = {};
    if (localtime_r(&when, &local) == nullptr)
    {
        return {};
    }
    char text[MAX_TEXT_BYTES + 1];
    const std::size_t length = std::strftime(text, sizeof text, FormatOf(language), &local);
    return std::string(text, length);
}
