#include "Utils/SeedSource.h"

#include "ferrix/os/Timer.h"

namespace
{

std::optional<std::uint32_t>& PinnedSeed()
{
    static std::optional<std::uint32_t> pinned;
    return pinned;
}

}  // namespace

void SeedSource::Pin(std::optional<std::uint32_t> seed)
{
    PinnedSeed() = seed;
}

std::optional<std::uint32_t> SeedSource::Pinned()
{
    return PinnedSeed();
}

std::uint32_t SeedSource::Fresh()
{
    const std::optional<std::uint32_t>& pinned = PinnedSeed();
    return pinned.has_value() ? *pinned : ferrix::os::Timer::getRealTime();
}
