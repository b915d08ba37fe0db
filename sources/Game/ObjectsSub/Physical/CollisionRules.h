#pragma once

#include <cstdint>

/// How one kind of object is put into the physics world: body and shape, its filter, and whether
/// it is pinned once attached. Every creator of a body takes its row from the constants below.
struct CollisionRule
{
    bool isStatic;
    bool pinned;
    bool circle;
    bool sensor;
    bool bullet;
    std::int16_t group;
    std::uint16_t category;
    std::uint16_t mask;
};

/// The collision categories; a pair collides only when each mask names the other's category.
namespace CollisionRules
{

constexpr std::uint16_t CAT_COLMAP = 0x0001;
constexpr std::uint16_t CAT_DECOR = 0x0002;
constexpr std::uint16_t CAT_PLAYER = 0x0004;
constexpr std::uint16_t CAT_FOLLOWER = 0x0008;
constexpr std::uint16_t CAT_MONSTER = 0x0010;
constexpr std::uint16_t CAT_PROJECTILE = 0x0020;
constexpr std::uint16_t CAT_ITEM = 0x0040;
constexpr std::uint16_t CAT_FAERIE = 0x0100;
constexpr std::uint16_t CAT_VILLAGER = 0x0400;
constexpr std::uint16_t CAT_ZONE = 0x0800;

/// Collision boxes of the level geometry.
constexpr CollisionRule COLMAP{true, false, false, false, false, 0, CAT_COLMAP, 0xFFFF};
/// Solid decor, modules, containers, trigger objects, doors and characters marked static.
constexpr CollisionRule DECOR{true, false, false, false, false, 0, CAT_DECOR, 0xFFFF};
/// Objects a character can carry.
constexpr CollisionRule LIFTABLE{false, true, false, false, false, 0, CAT_DECOR, 0xFFFF};
constexpr CollisionRule PLAYER{false, true, true, false, true, -1, CAT_PLAYER, 0x0D7F};
/// Followers and summoned characters.
constexpr CollisionRule FOLLOWER{false, true, true, false, false, -2, CAT_FOLLOWER, 0x0D3B};
constexpr CollisionRule MONSTER{false, true, true, false, false, 2, CAT_MONSTER, 0x0D3F};
/// Projectiles and laser projectiles.
constexpr CollisionRule PROJECTILE{false, false, true, true, true, 0, CAT_PROJECTILE, 0x051F};
/// Item drops.
constexpr CollisionRule ITEM{false, false, true, true, false, -3, CAT_ITEM, 0x0004};
/// The faerie companion and the invisible-man character: they meet nothing.
constexpr CollisionRule FAERIE{false, true, true, false, false, 0, CAT_FAERIE, 0x0000};
/// Non-player characters.
constexpr CollisionRule VILLAGER{false, true, true, false, false, -4, CAT_VILLAGER, 0x0D1F};
/// Zones that ask for a body; the first reacts to the player only.
constexpr CollisionRule ZONE_PLAYER_ONLY{true, false, false, true, false, -5, CAT_ZONE, 0x0004};
constexpr CollisionRule ZONE{true, false, false, true, false, -5, CAT_ZONE, 0x051E};

}  // namespace CollisionRules
