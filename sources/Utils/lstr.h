#pragma once

#include <cstring>

/// Orders C strings by strcmp, for maps keyed by C strings. Both must be non-null.
struct lstr
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
