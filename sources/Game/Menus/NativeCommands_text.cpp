// Texts for the menus by string id, by symbolic name, and by symbolic name formatted with the
// movie's values. Nothing is kept between calls.
#include "Core/Application/Application.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Utils/Singleton.h"

#include "quire/as_array.h"
#include "quire/fn_call.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{

/// The answer of the plain lookups for a string that does not exist.
constexpr const char* NOT_FOUND = "notfound";

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// text formatted with no values (escapes that need one print nothing, rather than reading
/// values nobody passed) and with the local player's name put in; "notfound" for no text.
void ReturnDisplayText(const NativeFrame& frame, const char* text)
{
    if (text == nullptr)
    {
        frame.ReturnString(NOT_FOUND);
        return;
    }
    std::string formatted;
    (void)Strings()->parseEx(formatted, text, VarArgs());
    frame.ReturnString(ParsePlayerName(formatted).c_str());
}

}  // namespace

void NativeGetStringFromID(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    StringManager* strings = Strings();
    ReturnDisplayText(frame, strings != nullptr ? strings->getString(frame.Int(0)) : nullptr);
}

void NativeGetStringFromSymbol(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    StringManager* strings = Strings();
    ReturnDisplayText(frame,
                      strings != nullptr ? strings->getStringFromSymbol(frame.String(0)) : nullptr);
}

void NativeGetParsedString(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    StringManager* strings = Strings();
    const char* format = strings != nullptr ? strings->getStringFromSymbol(frame.Name(0)) : nullptr;
    quire::as_array* values = frame.Array(1);
    const int count = values != nullptr ? values->size() : 0;

    // One entry per element: a string gives its text, a number its value, its truncation and
    // its ActionScript text; anything else an empty entry. The texts live in texts, reserved up
    // front so that the entries' pointers stay put.
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    VarArgs args;
    for (int index = 0; index < count; ++index)
    {
        quire::as_value element;
        (void)values->get_member(index, &element);
        VarArgs::Variant entry;
        if (element.is_string())
        {
            entry.text = texts.emplace_back(element.to_string()).c_str();
        }
        else if (element.get_type() == quire::as_value::NUMBER && !std::isnan(element.to_number()))
        {
            quire::qu_string printed;
            const double number = element.to_number();
            entry.value = static_cast<float>(std::clamp(number, -double(FLT_MAX), double(FLT_MAX)));
            entry.intValue = quire::to_int32(number);
            entry.text = texts.emplace_back(element.to_string(&printed).c_str()).c_str();
        }
        args.Add(entry);
    }
    std::string formatted;
    if (format != nullptr)
    {
        (void)strings->parseEx(formatted, format, args);
    }
    frame.ReturnString(formatted.c_str());
}
