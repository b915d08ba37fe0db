#pragma once

#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"

/// An invisible collision box of the level geometry, "dimensions" (times the scale) wide around
/// its position. Never updated.
class ColBox : public GameObject
{
public:
    ColBox() : GameObject(GO_OTHER) { m_static = true; }

    /// Scales the dimensions, centres the box on the object and gives it a static level body.
    void InitPost() override;
    void Draw() const override {}
    bool IsUpdatable() const override { return false; }
    const Point3D<float>& GetDimensions() const { return m_dimensions; }

protected:
    void DeclareProperties() override;

private:
    /// World units along x, y and z.
    Point3D<float> m_dimensions;
};
