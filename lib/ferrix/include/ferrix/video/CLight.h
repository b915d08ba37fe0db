#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video
{

/// Kinds of lights.
enum E_LIGHT_TYPE
{
    ELT_POINT = 0,
    ELT_SPOT = 1,
    ELT_DIRECTIONAL = 2,
    ELT_AMBIENT = 3
};

/// The display names "Point", "Spot", "Directional", "Ambient", then a null entry.
const char* const* getStringsInternal(E_LIGHT_TYPE*);

/// Where a light reads its world matrix: the translation is its position, the third axis
/// (elements 8, 9, 10) its direction. A borrowed matrix belongs to someone else (a light scene
/// node); an own one comes from the engine's matrix pool and goes back there.
struct STransformationSource
{
    /// Null while the light has no matrix.
    const core::matrix4* Matrix = nullptr;
    bool Borrowed = false;

    /// Points at matrix (not owned, must outlive the use); an own matrix goes back first.
    void borrow(const core::matrix4* matrix);
    /// Replaces the matrix by an own pool copy of matrix (the identity for null).
    void own(const core::matrix4* matrix);
    /// Gives an own matrix back to the pool; Matrix becomes null.
    void release();
};

/// A light, held through boost::intrusive_ptr: the count starts at 0 and releasing the last
/// reference destroys it. Its settings are public fields.
class CLight : public IReferenceCounted
{
public:
    CLight() : IReferenceCounted(0) {}
    /// Gives an own matrix back to the pool.
    ~CLight() override;
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    /// A new light with the default settings and an own identity matrix.
    static boost::intrusive_ptr<CLight> allocate() { return allocate(nullptr); }
    /// A new light with the default settings. With source given, the light starts without a
    /// matrix, marked as borrowing one, and *source points at its transformation source (valid
    /// while the light lives) for the creator to point at a matrix of its own.
    static boost::intrusive_ptr<CLight> allocate(STransformationSource** source);
    /// A separate light with the same settings, made as allocate(source) makes one.
    boost::intrusive_ptr<CLight> clone(STransformationSource** source) const;

    /// Where the light reads its world matrix.
    const STransformationSource& getTransformationSource() const { return m_transformation; }
    /// The matrix's translation; the origin without a matrix.
    core::vector3df getPosition() const;

    /// Writes "Type", "AmbientColor", "DiffuseColor", "SpecularColor", "Attenuation", "Radius",
    /// "InnerConeAngle", "OuterConeAngle", "Falloff", "CastShadows"; nothing for null.
    void serializeAttributes(io::IAttributes* out) const;
    /// Reads the same attributes back; nothing for null.
    void deserializeAttributes(io::IAttributes* in);

    /// An E_LIGHT_TYPE.
    core::u16 Type = ELT_POINT;
    SColorf AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    SColorf DiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    SColorf SpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Constant, linear and quadratic attenuation.
    core::vector3df Attenuation{1.0f, 0.0f, 0.0f};
    /// Unlimited by default.
    core::f32 Radius = 3.4028235e38f;
    /// Spot cone in degrees: full strength inside InnerCone, cut off at OuterCone.
    core::f32 InnerCone = 0.0f;
    core::f32 OuterCone = 45.0f;
    /// Spot exponent.
    core::f32 Falloff = 2.0f;
    bool CastShadows = true;

private:
    STransformationSource m_transformation;
};

}  // namespace ferrix::video
