#pragma once

/// The level's 2D physics world.
class PhysicalWorld
{
public:
    virtual ~PhysicalWorld() = default;
};
