#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/line2d.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/plane3d.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/stringConversion.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/io/EAttributeKind.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{

/// A list of wide strings in the engine allocator: the value of a string-array attribute.
using StringWArray = std::vector<core::stringw, core::SAllocator<core::stringw>>;

/// One named, typed value that reads and writes as any engine value type and as text. Every
/// kind converts on each get and set; an operation a kind does not support gives the defaults
/// below and ignores writes. Created with a count of 1 for its owner. Main thread only.
class IAttribute : public IReferenceCounted
{
public:
    explicit IAttribute(bool readOnly) : ReadOnly(readOnly) {}

    /// Reads; the defaults given are those of kinds that do not convert to the type.
    virtual core::s32 getInt() const { return 0; }
    virtual core::f32 getFloat() const { return 0.0f; }
    /// Default (1, 1, 1, 1).
    virtual video::SColorf getColorf() const { return video::SColorf(1.0f, 1.0f, 1.0f, 1.0f); }
    /// Default: all channels 255.
    virtual video::SColor getColor() const { return video::SColor(255, 255, 255, 255); }
    /// Default: getStringW narrowed (low 8 bits of each character).
    virtual core::stringc getString() const { return core::stringw2stringc(getStringW().c_str()); }
    virtual core::stringw getStringW() const { return core::stringw(); }
    virtual StringWArray getArray() const { return StringWArray(); }
    virtual bool getBool() const { return false; }
    /// Fills exactly maxLength bytes of out (kinds without bytes write nothing).
    virtual void getBinary(void* out, core::s32 maxLength) const { (void)out, (void)maxLength; }
    virtual core::vector3df getVector3d() const { return core::vector3df(0, 0, 0); }
    virtual core::vector4d<core::f32> getVector4d() const { return core::vector4d<core::f32>(); }
    virtual core::position2di getPosition() const { return core::position2di(0, 0); }
    virtual core::recti getRect() const { return core::recti(0, 0, 0, 0); }
    /// Default: X, Y, Z 0 and W 1.
    virtual core::quaternion getQuaternion() const { return core::quaternion(0, 0, 0, 1); }
    /// Default: the identity with its definitely-identity flag set.
    virtual core::matrix4 getMatrix() const { return core::matrix4(); }
    virtual core::triangle3df getTriangle() const
    {
        const core::vector3df zero(0, 0, 0);
        return core::triangle3df(zero, zero, zero);
    }
    virtual core::vector2df getVector2d() const { return core::vector2df(0, 0); }
    virtual core::vector2di getVector2di() const { return core::vector2di(0, 0); }
    virtual core::vector3di getVector3di() const { return core::vector3di(0, 0, 0); }
    virtual core::vector4d<core::s32> getVector4di() const { return core::vector4d<core::s32>(); }
    /// Default: from (0, 0) to (1, 1).
    virtual core::line2df getLine2d() const { return core::line2df(0, 0, 1, 1); }
    virtual core::line2di getLine2di() const { return core::line2di(0, 0, 1, 1); }
    /// Default: from (0, 0, 0) to (1, 1, 1).
    virtual core::line3df getLine3d() const { return core::line3df(0, 0, 0, 1, 1, 1); }
    virtual core::line3di getLine3di() const { return core::line3di(0, 0, 0, 1, 1, 1); }
    virtual core::dimension2di getDimension2d() const { return core::dimension2di(0, 0); }
    /// Default: from (−1, −1, −1) to (1, 1, 1).
    virtual core::aabbox3df getBBox() const { return core::aabbox3df(-1, -1, -1, 1, 1, 1); }
    /// Default: normal (0, 1, 0), distance −0.0.
    virtual core::plane3df getPlane() const
    {
        return core::plane3df(core::vector3df(0, 1, 0), -0.0f);
    }
    /// A new reference to the held texture, or null.
    virtual boost::intrusive_ptr<video::ITexture> getTexture() const { return nullptr; }
    /// A new reference to the held light, or null.
    virtual boost::intrusive_ptr<video::CLight> getLight() const { return nullptr; }
    /// The enumeration literal text, owned by the value and valid until it changes; or null.
    virtual const char* getEnum() const { return nullptr; }
    /// The held pointer (not owned), or null.
    virtual void* getUserPointer() const { return nullptr; }

    /// Writes; kinds that cannot hold the value ignore it. A null text counts as empty.
    virtual void setInt(core::s32 value) { (void)value; }
    virtual void setFloat(core::f32 value) { (void)value; }
    virtual void setString(const char* text) { (void)text; }
    /// Default: narrows the text and calls the narrow setString.
    virtual void setString(const wchar_t* text) { setString(core::stringw2stringc(text).c_str()); }
    virtual void setArray(StringWArray value) { (void)value; }
    virtual void setColor(video::SColorf color) { (void)color; }
    virtual void setColor(video::SColor color) { (void)color; }
    virtual void setBool(bool value) { (void)value; }
    virtual void setBinary(const void* data, core::s32 length) { (void)data, (void)length; }
    virtual void setVector2d(core::vector2df v) { (void)v; }
    virtual void setVector3d(const core::vector3df& v) { (void)v; }
    virtual void setVector4d(const core::vector4d<core::f32>& v) { (void)v; }
    virtual void setPosition(core::position2di v) { (void)v; }
    virtual void setRect(core::recti v) { (void)v; }
    virtual void setQuaternion(core::quaternion v) { (void)v; }
    virtual void setMatrix(core::matrix4 v) { (void)v; }
    virtual void setTriangle(core::triangle3df v) { (void)v; }
    virtual void setVector2di(core::vector2di v) { (void)v; }
    virtual void setVector3di(const core::vector3di& v) { (void)v; }
    virtual void setVector4di(const core::vector4d<core::s32>& v) { (void)v; }
    virtual void setLine2d(core::line2df v) { (void)v; }
    virtual void setLine2d(core::line2di v) { (void)v; }
    virtual void setLine3d(core::line3df v) { (void)v; }
    virtual void setLine3d(core::line3di v) { (void)v; }
    virtual void setDimension2d(core::dimension2di v) { (void)v; }
    virtual void setBBox(core::aabbox3df v) { (void)v; }
    virtual void setPlane(core::plane3df v) { (void)v; }
    /// The pointer is not owned.
    virtual void setUserPointer(void* pointer) { (void)pointer; }
    /// value: the literal text; literals: a null-terminated list of texts, or null.
    virtual void setEnum(const char* value, const char* const* literals)
    {
        (void)value, (void)literals;
    }
    virtual void setTexture(const boost::intrusive_ptr<video::ITexture>& texture) { (void)texture; }
    virtual void setLight(boost::intrusive_ptr<video::CLight> light) { (void)light; }

    /// The kind, fixed for the value's lifetime.
    virtual E_ATTRIBUTE_KIND getType() const = 0;
    /// The kind's static wide type string ("int", "vector3d", "userPointer", ...).
    virtual const wchar_t* getTypeString() const = 0;

    /// The value's name, assigned by its creator.
    core::stringc Name;
    /// Display-only mark of the producer; nothing in the attribute code reads it.
    bool ReadOnly;
};

}  // namespace ferrix::io
