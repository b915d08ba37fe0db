#include "Game/Items/ItemInstance.h"

#include <array>

namespace
{

constexpr std::array<std::uint32_t, 5> POWER_COLOURS = {0xFFFFFF, 0x1EFF00, 0x0070DD, 0xA335EE,
                                                        0xFF8000};

}  // namespace

std::uint32_t ItemInstance::GetColor(int numPowers)
{
    if (numPowers <= 0)
    {
        return POWER_COLOURS.front();
    }
    const auto last = static_cast<int>(POWER_COLOURS.size()) - 1;
    return POWER_COLOURS[static_cast<std::size_t>(numPowers < last ? numPowers : last)];
}
