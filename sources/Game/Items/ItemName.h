#pragma once

#include <string>

/// The display name of an item from its texts. nameText is the name text as stored (it may carry
/// a grammatical tag: "[f]" feminine, "[fs]" feminine plural, "[s]" masculine plural, none
/// masculine singular); formattedName is that text already formatted with the item's value; the
/// result keeps formattedName up to where the tag began in nameText. materialText (null: no
/// material) holds up to four "#"-separated forms (masculine, feminine, masculine plural,
/// feminine plural); the tag picks one, and the whole text serves when that form is not bounded
/// by its "#". A material ending in "[a]" follows the name, any other one precedes it.
std::string ComposeItemName(const std::string& nameText, const std::string& formattedName,
                            const char* materialText);
