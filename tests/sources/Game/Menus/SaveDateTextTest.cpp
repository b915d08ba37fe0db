// Save dates in the way of each game language, checked against the system's date command for
// the same moment in the same time zone.
#include "Game/Menus/SaveDateText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <string>

namespace
{

/// What date(1) writes for secondsSince1970 with format.
std::string DateCommand(std::time_t secondsSince1970, const char* format)
{
    const std::string command =
        "date -d @" + std::to_string(secondsSince1970) + " '+" + format + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return "<no date command>";
    }
    std::array<char, 128> line{};
    const std::string text =
        std::fgets(line.data(), line.size(), pipe) != nullptr ? line.data() : "";
    pclose(pipe);
    return text.substr(0, text.find('\n'));
}

TEST(SaveDateTextTest, EachLanguageWritesDayMonthAndTimeItsWay)
{
    // 5 March 2026, 14:07 local time.
    std::tm local = {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(SaveDateText(when, 2), "05.03.     14:07");
    EXPECT_EQ(SaveDateText(when, 9), "03/05     14:07");

    struct Case
    {
        std::int32_t language;
        const char* format;
    };
    const Case cases[] = {
        {0, "%m/%d     %H:%M"},  {1, "%d/%m     %H:%M"},  {2, "%d.%m.     %H:%M"},
        {3, "%d/%m     %H:%M"},  {4, "%m.%d.     %H:%M"}, {5, "%m.%d.     %H:%M"},
        {6, "%m.%d.     %H:%M"}, {7, "%d/%m     %H:%M"},  {8, "%m/%d     %H:%M"},
        {9, "%m/%d     %H:%M"},  {-1, "%m/%d     %H:%M"},
    };
    for (const std::time_t moment : {when, std::time_t{0}, std::time_t{1700000000}})
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(SaveDateText(moment, c.language), DateCommand(moment, c.format))
                << "language " << c.language << " at " << moment;
        }
    }
}

}  // namespace
