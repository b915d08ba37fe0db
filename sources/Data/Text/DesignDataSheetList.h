#pragma once

#include "Data/Text/ITextSheetList.h"

/// The sheet list of the design data: row p of Arrays::StrID_Languages is pack p, entry s of its
/// list is sheet s. Reads the table at each call, so it follows loads and reloads.
class DesignDataSheetList : public ITextSheetList
{
public:
    const char* GetSheetFileName(std::uint32_t pack, std::uint32_t sheet) const override;
    const char* GetSheetName(std::uint32_t pack, std::uint32_t sheet) const override;
};
