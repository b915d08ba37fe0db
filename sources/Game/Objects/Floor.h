#pragma once

#include "Game/Objects/GameObject.h"

/// An invisible model that only supplies a bounding box. Never updated or zoned.
class Floor : public GameObject
{
public:
    Floor() : GameObject(GO_OTHER) { m_static = true; }

    /// Hides the object (and its visual) and takes the model's box.
    void InitPost() override;
    bool IsUpdatable() const override { return false; }
    bool IsZonable() const override { return false; }
};
