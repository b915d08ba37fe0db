#pragma once

#include "Game/Objects/GameObject.h"

/// A placed marker: never updated, never zoned, never interactive.
class Dummy : public GameObject
{
public:
    Dummy() : GameObject(GO_OTHER) { m_static = true; }

    bool IsUpdatable() const override { return false; }
    bool IsZonable() const override { return false; }
};
