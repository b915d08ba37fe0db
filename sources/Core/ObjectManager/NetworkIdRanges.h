#pragma once

/// The ranges of network ids the object manager gives; ids travel in 16 bits. Below the first
/// object id are the players' characters.
inline constexpr int FIRST_OBJECT_NETWORK_ID = 5;
/// Characters made in play, by a spawn or a summon, on every device.
inline constexpr int FIRST_RUNTIME_CHARACTER_NETWORK_ID = 10001;
inline constexpr int LAST_NETWORK_ID = 0xFFFF;
