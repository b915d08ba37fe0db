#pragma once

#include <cstdint>

/// Where the text sheets of each pack live: for pack p (0 to 8) and sheet s (0 to 36), the file
/// under "text/" and the sheet's name, the prefix of the symbolic names of its strings. Main
/// thread only.
class ITextSheetList
{
public:
    virtual ~ITextSheetList() = default;

    /// The file name of the sheet (without the "text/" folder), or null when the list has no
    /// such pack or sheet. Owned by the list.
    virtual const char* GetSheetFileName(std::uint32_t pack, std::uint32_t sheet) const = 0;
    /// The sheet's name, or null when the list has no such pack or sheet. Owned by the list.
    virtual const char* GetSheetName(std::uint32_t pack, std::uint32_t sheet) const = 0;
};
