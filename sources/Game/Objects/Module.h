#pragma once

#include "Game/Objects/GameObject.h"

/// A level block placed in a level. Until level blocks arrive it loads nothing of its own.
class Module : public GameObject
{
public:
    Module() : GameObject(GO_MODULE) { m_levelSave = true; }

    /// Loads the block's objects; the manager calls it once per module while the level
    /// initialises.
    virtual void LoadModule() {}
};
