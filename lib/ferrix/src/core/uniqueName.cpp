#include "ferrix/core/uniqueName.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ferrix::core
{

stringc uniqueName(const char* prefix)
{
    static std::atomic<std::uint64_t> next{0};
    stringc name = prefix != nullptr ? prefix : "";
    name += std::to_string(next.fetch_add(1, std::memory_order_relaxed)).c_str();
    return name;
}

}  // namespace ferrix::core
