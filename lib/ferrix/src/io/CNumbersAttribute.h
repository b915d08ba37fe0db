#pragma once

#include "ferrix/io/IAttribute.h"

namespace ferrix::io
{

/// A fixed number of ints or floats that answers every shaped get and set of IAttribute:
/// reads take the first elements (missing ones 0), writes clear the list and fill what fits.
/// Text: the numbers joined by ", "; reading text picks numbers out of any separators.
class CNumbersAttribute : public IAttribute
{
public:
    /// count elements of the given type, all 0.
    CNumbersAttribute(const char* name, core::u32 count, bool isFloat, bool readOnly);
    /// Four floats: red, green, blue, alpha.
    CNumbersAttribute(const char* name, video::SColorf value, bool readOnly);

    core::s32 getInt() const override;
    core::f32 getFloat() const override;
    video::SColorf getColorf() const override;
    /// getColorf × 255, each channel clamped to 0..255 (NaN gives 0).
    video::SColor getColor() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    bool getBool() const override;
    core::vector3df getVector3d() const override;
    core::vector4d<core::f32> getVector4d() const override;
    core::position2di getPosition() const override;
    core::recti getRect() const override;
    core::quaternion getQuaternion() const override;
    core::matrix4 getMatrix() const override;
    core::triangle3df getTriangle() const override;
    core::vector2df getVector2d() const override;
    core::vector2di getVector2di() const override;
    core::vector3di getVector3di() const override;
    core::vector4d<core::s32> getVector4di() const override;
    core::line2df getLine2d() const override;
    core::line2di getLine2di() const override;
    core::line3df getLine3d() const override;
    core::line3di getLine3di() const override;
    core::dimension2di getDimension2d() const override;
    core::aabbox3df getBBox() const override;
    core::plane3df getPlane() const override;

    void setInt(core::s32 value) override;
    void setFloat(core::f32 value) override;
    void setString(const char* text) override;
    using IAttribute::setString;
    void setColor(video::SColorf color) override;
    void setColor(video::SColor color) override;
    void setBool(bool value) override { setInt(value ? 1 : 0); }
    void setVector2d(core::vector2df v) override;
    void setVector3d(const core::vector3df& v) override;
    void setVector4d(const core::vector4d<core::f32>& v) override;
    void setPosition(core::position2di v) override;
    void setRect(core::recti v) override;
    void setQuaternion(core::quaternion v) override;
    void setMatrix(core::matrix4 v) override;
    void setTriangle(core::triangle3df v) override;
    void setVector2di(core::vector2di v) override;
    void setVector3di(const core::vector3di& v) override;
    void setVector4di(const core::vector4d<core::s32>& v) override;
    void setLine2d(core::line2df v) override;
    void setLine2d(core::line2di v) override;
    void setLine3d(core::line3df v) override;
    void setLine3d(core::line3di v) override;
    void setDimension2d(core::dimension2di v) override;
    void setBBox(core::aabbox3df v) override;
    void setPlane(core::plane3df v) override;
    /// "floatlist" or "intlist" by the element type.
    E_ATTRIBUTE_KIND getType() const override { return IsFloat ? EAK_FLOATLIST : EAK_INTLIST; }
    const wchar_t* getTypeString() const override { return IsFloat ? L"floatlist" : L"intlist"; }

    using FloatArray = std::vector<core::f32, core::SAllocator<core::f32>>;
    using IntArray = std::vector<core::s32, core::SAllocator<core::s32>>;
    /// All elements converted (floats to ints truncated toward zero, saturating).
    virtual FloatArray getFloatArray() const;
    virtual IntArray getIntArray() const;
    /// Write the first min(size, Count) elements; the rest keep their values.
    virtual void setFloatArray(const FloatArray& values);
    virtual void setIntArray(const IntArray& values);
    virtual bool isNumberList() const { return true; }
    virtual bool isFloat() const { return IsFloat; }

    IntArray ValueI;
    FloatArray ValueF;
    core::u32 Count;
    bool IsFloat;

protected:
    /// Element k as a float or an int; 0 beyond Count.
    core::f32 elementF(core::u32 k) const;
    core::s32 elementI(core::u32 k) const;
    /// Clears every element, then writes the first min(n, Count) values in order.
    void writeElements(const core::f32* values, core::u32 n);
    void writeElements(const core::s32* values, core::u32 n);
};

/// A colour as four floats red, green, blue, alpha; text eight hex digits alpha, red, green,
/// blue (the narrow getString stays the number list); ints are packed colours.
class CColorAttribute : public CNumbersAttribute
{
public:
    /// Each 8-bit channel is scaled to 0..1.
    CColorAttribute(const char* name, video::SColor value, bool readOnly);
    CColorAttribute(const char* name, video::SColorf value, bool readOnly);

    /// alpha + red·2^8 + green·2^16 + blue·2^24 of getColor.
    core::s32 getInt() const override;
    core::f32 getFloat() const override;
    void setInt(core::s32 value) override;
    void setFloat(core::f32 value) override;
    core::stringw getStringW() const override;
    /// Reads up to four two-digit hex fields alpha, red, green, blue; missing fields give 0.
    void setString(const char* text) override;
    using IAttribute::setString;
    E_ATTRIBUTE_KIND getType() const override { return EAK_COLOR; }
    const wchar_t* getTypeString() const override { return L"color"; }
};

/// A float colour as four floats; ints are packed colours as for CColorAttribute.
class CColorfAttribute : public CNumbersAttribute
{
public:
    CColorfAttribute(const char* name, video::SColorf value, bool readOnly);

    core::s32 getInt() const override;
    core::f32 getFloat() const override;
    void setInt(core::s32 value) override;
    void setFloat(core::f32 value) override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_COLORF; }
    const wchar_t* getTypeString() const override { return L"colorf"; }
};

/// Two floats X, Y.
class CVector2DAttribute : public CNumbersAttribute
{
public:
    CVector2DAttribute(const char* name, core::vector2df value, bool readOnly);
    /// The identity.
    core::matrix4 getMatrix() const override { return core::matrix4(); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2D; }
    const wchar_t* getTypeString() const override { return L"vector2d"; }
};

/// Three floats X, Y, Z.
class CVector3DAttribute : public CNumbersAttribute
{
public:
    CVector3DAttribute(const char* name, const core::vector3df& value, bool readOnly);
    /// The translation by the vector.
    core::matrix4 getMatrix() const override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3D; }
    const wchar_t* getTypeString() const override { return L"vector3d"; }
};

/// Four floats X, Y, Z, W.
class CVector4DAttribute : public CNumbersAttribute
{
public:
    CVector4DAttribute(const char* name, const core::vector4d<core::f32>& value, bool readOnly);
    /// The identity with elements 12 to 15 replaced by X, Y, Z, W.
    core::matrix4 getMatrix() const override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR4D; }
    const wchar_t* getTypeString() const override { return L"vector4d"; }
};

/// Two ints X, Y.
class CVector2DIAttribute : public CNumbersAttribute
{
public:
    CVector2DIAttribute(const char* name, core::vector2di value, bool readOnly);
    core::matrix4 getMatrix() const override { return core::matrix4(); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR2DI; }
    const wchar_t* getTypeString() const override { return L"vector2di"; }
};

/// Three ints X, Y, Z.
class CVector3DIAttribute : public CNumbersAttribute
{
public:
    CVector3DIAttribute(const char* name, const core::vector3di& value, bool readOnly);
    core::matrix4 getMatrix() const override { return core::matrix4(); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3DI; }
    const wchar_t* getTypeString() const override { return L"vector3di"; }
};

/// Four ints X, Y, Z, W.
class CVector4DIAttribute : public CNumbersAttribute
{
public:
    CVector4DIAttribute(const char* name, const core::vector4d<core::s32>& value, bool readOnly);
    core::matrix4 getMatrix() const override { return core::matrix4(); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR4DI; }
    const wchar_t* getTypeString() const override { return L"vector4di"; }
};

/// Two ints X, Y.
class CPosition2DAttribute : public CNumbersAttribute
{
public:
    CPosition2DAttribute(const char* name, core::position2di value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_POSITION; }
    const wchar_t* getTypeString() const override { return L"position"; }
};

/// Four ints: upper-left X, Y, lower-right X, Y.
class CRectAttribute : public CNumbersAttribute
{
public:
    CRectAttribute(const char* name, core::recti value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_RECT; }
    const wchar_t* getTypeString() const override { return L"rect"; }
};

/// Sixteen floats in the matrix's storage order.
class CMatrixAttribute : public CNumbersAttribute
{
public:
    CMatrixAttribute(const char* name, const core::matrix4& value, bool readOnly);
    /// The rotation of the matrix, normalised.
    core::quaternion getQuaternion() const override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_MATRIX; }
    const wchar_t* getTypeString() const override { return L"matrix"; }
};

/// Four floats X, Y, Z, W.
class CQuaternionAttribute : public CNumbersAttribute
{
public:
    CQuaternionAttribute(const char* name, core::quaternion value, bool readOnly);
    /// The rotation matrix of the (not normalised) quaternion.
    core::matrix4 getMatrix() const override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_QUATERNION; }
    const wchar_t* getTypeString() const override { return L"quaternion"; }
};

/// Six floats: minimum edge X, Y, Z, maximum edge X, Y, Z.
class CBBoxAttribute : public CNumbersAttribute
{
public:
    CBBoxAttribute(const char* name, core::aabbox3df value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_BOX3D; }
    const wchar_t* getTypeString() const override { return L"box3d"; }
};

/// Four floats: normal X, Y, Z, distance.
class CPlaneAttribute : public CNumbersAttribute
{
public:
    CPlaneAttribute(const char* name, core::plane3df value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_PLANE; }
    const wchar_t* getTypeString() const override { return L"plane"; }
};

/// Nine floats: points A, B, C.
class CTriangleAttribute : public CNumbersAttribute
{
public:
    CTriangleAttribute(const char* name, core::triangle3df value, bool readOnly);
    /// The plane through the points, normal (C − A) × (B − A) normalised.
    core::plane3df getPlane() const override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_TRIANGLE; }
    const wchar_t* getTypeString() const override { return L"triangle"; }
};

/// Four floats: start X, Y, end X, Y.
class CLine2dAttribute : public CNumbersAttribute
{
public:
    CLine2dAttribute(const char* name, core::line2df value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE2D; }
    const wchar_t* getTypeString() const override { return L"line2d"; }
};

/// Six floats: start X, Y, Z, end X, Y, Z.
class CLine3dAttribute : public CNumbersAttribute
{
public:
    CLine3dAttribute(const char* name, core::line3df value, bool readOnly);
    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE3D; }
    const wchar_t* getTypeString() const override { return L"line3d"; }
};

}  // namespace ferrix::io
