#pragma once

#include <cstddef>

namespace testing_support
{

/// Counters of the engine allocation hooks installed in engine test binaries.
struct AllocCounters
{
    std::size_t allocations = 0;
    std::size_t releases = 0;
    std::size_t bytes = 0;
};

/// The counters since program start; tests compare before and after values.
const AllocCounters& allocCounters();

}  // namespace testing_support
