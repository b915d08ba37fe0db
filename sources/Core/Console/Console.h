#pragma once

/// The developer console.
class Console
{
public:
    virtual ~Console() = default;
};
