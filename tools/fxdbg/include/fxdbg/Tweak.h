#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// A tweakable the game announced: its id, its name and its document as UTF-8 text.
struct Tweakable
{
    std::uint32_t id = 0;
    std::string name;
    std::string document;
};

/// One variable of a values document.
struct TweakValue
{
    std::string type;
    std::string name;
    std::string value;
    std::string range;
    std::string desc;
};

/// A TWEAKABLE_ADDED message; false when it is not one or its document is not text.
[[nodiscard]] bool decodeTweakableAdded(const Message& message, Tweakable& tweakable);
/// A TWEAKABLE_VALUES message's id and document; false when it is not one.
[[nodiscard]] bool decodeTweakableValues(const Message& message, std::uint32_t& id,
                                         std::string& document);
/// A document's bytes as UTF-8: UTF-32 or UTF-16 with their byte-order mark are converted,
/// anything else is taken as UTF-8 (a UTF-8 mark is dropped). False when the bytes do not fit
/// the encoding or hold a character beyond Unicode.
[[nodiscard]] bool documentText(const std::vector<std::uint8_t>& bytes, std::string& text);
/// The variables of a values document (every element with a "name" and a "value", at any
/// depth, in document order, entities decoded); false when the XML is malformed.
[[nodiscard]] bool parseValues(const std::string& document, std::vector<TweakValue>& values);
/// A UTF-8 values document setting the one variable.
std::vector<std::uint8_t> valuesDocument(const TweakValue& value);

}  // namespace fxdbg
