#pragma once

#include "ferrix/core/types.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"

#include <string>

namespace ferrix::gui
{

/// The attribute name of one entry of a list an element stores: label, the entry's index in
/// decimal and suffix, with nothing between them.
inline std::string indexedName(const char* label, core::u32 index, const char* suffix = "")
{
    return std::string(label) + std::to_string(index) + suffix;
}

/// The entry count read from countName, bounded by the attributes present: every entry brings
/// at least attributesPerEntry attributes (1 when given less), so a larger count is a damaged
/// file (logged once, cut); a negative count reads as none.
inline core::s32 readEntryCount(const io::IAttributes& in, const char* countName,
                                const char* element, core::s32 attributesPerEntry = 1)
{
    const core::s32 bound =
        in.getAttributeCount() / (attributesPerEntry > 1 ? attributesPerEntry : 1);
    core::s32 count = in.getInt(countName);
    if (count > bound)
    {
        os::Printer::log("GUI element entry count exceeds its attributes; reading what is there",
                         element, ELL_WARNING);
        count = bound;
    }
    return count < 0 ? 0 : count;
}

}  // namespace ferrix::gui
