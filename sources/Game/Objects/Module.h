#pragma once

#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"

/// A level block placed in a level. Until level blocks arrive it loads nothing of its own and
/// carries only its fog colour.
class Module : public GameObject
{
public:
    /// The fog colour of a module that has none.
    static constexpr Point3D<float> UNINIT_FOG_COLOR{-1.0f, -1.0f, -1.0f};

    Module() : GameObject(GO_MODULE) { m_levelSave = true; }

    /// Loads the block's objects; the manager calls it once per module while the level
    /// initialises.
    virtual void LoadModule() {}

    /// Red, green and blue from 0 to 255, or UNINIT_FOG_COLOR.
    Point3D<float> m_fogColor = UNINIT_FOG_COLOR;
};
