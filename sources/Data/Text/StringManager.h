#pragma once

/// Localised text in language packs of sheets.
class StringManager
{
public:
    virtual ~StringManager() = default;
};
