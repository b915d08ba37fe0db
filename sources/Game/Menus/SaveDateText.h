#pragma once

#include <cstdint>
#include <string>

/// A save date (seconds since 1970) as the local date and time in the way of game language
/// language (0 English ... 7 Spanish; any other index writes the English way), with five blanks
/// between the date and the time: "03/05     14:07", "05.03.     14:07".
std::string SaveDateText(std::int64_t secondsSince1970, std::int32_t language);
