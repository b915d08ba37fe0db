#pragma once

#include "Game/Objects/GameObject.h"

/// The base of the level's light objects (type id GO_LIGHT). Until lighting arrives a light is a
/// placed game object that the object manager can list for the light sets. Owned by the object
/// manager; main thread only.
class LightBase : public GameObject
{
public:
    LightBase() : GameObject(GO_LIGHT) {}
};
