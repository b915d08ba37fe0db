#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/io/IAttribute.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{

/// Literal texts of an enumeration value.
using EnumLiteralArray = std::vector<core::stringc, core::SAllocator<core::stringc>>;

/// The engine's typed property bag: ordered lists of named values in groups nested by name
/// under one root group. Every value operation acts on the current group only; lookups by name
/// take the first value of that exact name, and a missing name or an index outside the list
/// gives the family's default (reads) or does nothing (index writes). Names are never null.
/// Main thread only.
class IAttributes : public IReferenceCounted
{
public:
    // ---- General ----

    /// Number of values in the current group.
    virtual core::s32 getAttributeCount() const = 0;
    /// The value's name, owned by the set; null for an index outside the list.
    virtual const char* getAttributeName(core::s32 index) const = 0;
    /// The value's kind; EAK_UNKNOWN when there is none.
    virtual E_ATTRIBUTE_KIND getAttributeType(const char* name) const = 0;
    virtual E_ATTRIBUTE_KIND getAttributeType(core::s32 index) const = 0;
    /// The value's static type string; "unknown" when there is none.
    virtual const wchar_t* getAttributeTypeString(const char* name) const = 0;
    virtual const wchar_t* getAttributeTypeString(core::s32 index) const = 0;
    /// Whether the current group holds a value of that name.
    virtual bool existsAttribute(const char* name) const = 0;
    /// Index of the first value of that name, −1 when none.
    virtual core::s32 findAttribute(const char* name) const = 0;
    /// Drops every value and group; the root becomes current.
    virtual void clear() = 0;
    /// Enters the child group of that name, creating it when missing.
    virtual void push(const char* name) = 0;
    /// Enters the child group named name followed by number in decimal.
    virtual void push(const char* name, core::s32 number) = 0;
    /// Enters the child group named "group" followed by number in decimal.
    virtual void push(core::s32 number) = 0;
    /// Makes the parent group current; at the root it does nothing.
    virtual void pop() = 0;
    /// Number of child groups of the current group.
    virtual core::s32 getGroupsCount() const = 0;
    /// Makes the child group at the index current; an index outside the list does nothing.
    virtual void setGroup(core::u32 index) = 0;
    /// The current group's name ("" for the root).
    virtual const core::stringc& getGroupName() const = 0;

    // ---- Values ----
    // Each family: add (appends, with the ReadOnly mark), addStringAs (appends a value set from
    // wide text), setAttribute by name (sets the first match or appends), the getters by name
    // and by index, and setAttribute by index.

    // String (narrow). A null text given to setAttribute by name removes the value.
    virtual void addString(const char* name, const char* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const char* text) = 0;
    virtual core::stringc getString(const char* name) const = 0;
    /// Copies the text and its terminator into buffer (only a terminator when missing); the
    /// buffer must hold the whole text.
    virtual void getString(const char* name, char* buffer) const = 0;
    virtual core::stringc getString(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const char* text) = 0;

    // String (wide). A null text given to setAttribute by name removes the value.
    virtual void addString(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const wchar_t* text) = 0;
    virtual core::stringw getStringW(const char* name) const = 0;
    virtual void getStringW(const char* name, wchar_t* buffer) const = 0;
    virtual core::stringw getStringW(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const wchar_t* text) = 0;

    // Binary: size bytes at data. The getters fill exactly maxSize bytes of buffer when the
    // value exists and write nothing otherwise.
    virtual void addBinary(const char* name, void* data, core::s32 size, bool readOnly = false) = 0;
    virtual void addStringAsBinary(const char* name, const wchar_t* text,
                                   bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, void* data, core::s32 size) = 0;
    virtual void getBinaryData(const char* name, void* buffer, core::s32 maxSize) const = 0;
    virtual void getBinaryData(core::s32 index, void* buffer, core::s32 maxSize) const = 0;
    virtual void setAttribute(core::s32 index, void* data, core::s32 size) = 0;

    // Array of wide strings; no text form.
    virtual void addArray(const char* name, StringWArray value, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, StringWArray value) = 0;
    virtual StringWArray getArray(const char* name) const = 0;
    virtual StringWArray getArray(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, StringWArray value) = 0;

    // Enum: a literal text and a null-terminated list of literal texts (may be null).
    virtual void addEnum(const char* name, const char* value, const char* const* literals,
                         bool readOnly = false) = 0;
    /// Adds with the empty text, then selects the literal at index.
    virtual void addEnum(const char* name, core::s32 index, const char* const* literals,
                         bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const char* value, const char* const* literals) = 0;
    /// The value's text, owned by the value; null when missing.
    virtual const char* getEnum(const char* name) const = 0;
    /// Position of the value's text in literals (exact bytes); −1 when missing or not listed.
    virtual core::s32 getEnum(const char* name, const char* const* literals) const = 0;
    virtual core::s32 getEnum(core::s32 index, const char* const* literals) const = 0;
    virtual const char* getEnum(core::s32 index) const = 0;
    /// Replaces outLiterals with the value's literals when it is an enum; else leaves it.
    virtual void getAttributeEnumerationLiteralsOfEnumeration(
        const char* name, EnumLiteralArray& outLiterals) const = 0;
    virtual void getAttributeEnumerationLiteralsOfEnumeration(
        core::s32 index, EnumLiteralArray& outLiterals) const = 0;
    virtual void setAttribute(core::s32 index, const char* value, const char* const* literals) = 0;

    // Int
    virtual void addInt(const char* name, core::s32 value, bool readOnly = false) = 0;
    virtual void addStringAsInt(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::s32 value) = 0;
    virtual core::s32 getInt(const char* name) const = 0;
    virtual core::s32 getInt(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::s32 value) = 0;
    // Float
    virtual void addFloat(const char* name, core::f32 value, bool readOnly = false) = 0;
    virtual void addStringAsFloat(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::f32 value) = 0;
    virtual core::f32 getFloat(const char* name) const = 0;
    virtual core::f32 getFloat(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::f32 value) = 0;
    // Bool
    virtual void addBool(const char* name, bool value, bool readOnly = false) = 0;
    virtual void addStringAsBool(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, bool value) = 0;
    virtual bool getBool(const char* name) const = 0;
    virtual bool getBool(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, bool value) = 0;
    // Color
    virtual void addColor(const char* name, video::SColor value, bool readOnly = false) = 0;
    virtual void addStringAsColor(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, video::SColor value) = 0;
    virtual video::SColor getColor(const char* name) const = 0;
    virtual video::SColor getColor(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, video::SColor value) = 0;
    // Colorf
    virtual void addColorf(const char* name, video::SColorf value, bool readOnly = false) = 0;
    virtual void addStringAsColorf(const char* name, const wchar_t* text,
                                   bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, video::SColorf value) = 0;
    virtual video::SColorf getColorf(const char* name) const = 0;
    virtual video::SColorf getColorf(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, video::SColorf value) = 0;
    // Vector2di
    virtual void addVector2di(const char* name, const core::vector2di& value,
                              bool readOnly = false) = 0;
    virtual void addStringAsVector2di(const char* name, const wchar_t* text,
                                      bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector2di& value) = 0;
    virtual core::vector2di getVector2di(const char* name) const = 0;
    virtual core::vector2di getVector2di(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector2di& value) = 0;
    // Vector3di
    virtual void addVector3di(const char* name, const core::vector3di& value,
                              bool readOnly = false) = 0;
    virtual void addStringAsVector3di(const char* name, const wchar_t* text,
                                      bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector3di& value) = 0;
    virtual core::vector3di getVector3di(const char* name) const = 0;
    virtual core::vector3di getVector3di(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector3di& value) = 0;
    // Vector4di
    virtual void addVector4di(const char* name, const core::vector4d<core::s32>& value,
                              bool readOnly = false) = 0;
    virtual void addStringAsVector4di(const char* name, const wchar_t* text,
                                      bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector4d<core::s32>& value) = 0;
    virtual core::vector4d<core::s32> getVector4di(const char* name) const = 0;
    virtual core::vector4d<core::s32> getVector4di(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector4d<core::s32>& value) = 0;
    // Vector2d
    virtual void addVector2d(const char* name, const core::vector2df& value,
                             bool readOnly = false) = 0;
    virtual void addStringAsVector2d(const char* name, const wchar_t* text,
                                     bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector2df& value) = 0;
    virtual core::vector2df getVector2d(const char* name) const = 0;
    virtual core::vector2df getVector2d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector2df& value) = 0;
    // Vector3d
    virtual void addVector3d(const char* name, const core::vector3df& value,
                             bool readOnly = false) = 0;
    virtual void addStringAsVector3d(const char* name, const wchar_t* text,
                                     bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector3df& value) = 0;
    virtual core::vector3df getVector3d(const char* name) const = 0;
    virtual core::vector3df getVector3d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector3df& value) = 0;
    // Vector4d
    virtual void addVector4d(const char* name, const core::vector4d<core::f32>& value,
                             bool readOnly = false) = 0;
    virtual void addStringAsVector4d(const char* name, const wchar_t* text,
                                     bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::vector4d<core::f32>& value) = 0;
    virtual core::vector4d<core::f32> getVector4d(const char* name) const = 0;
    virtual core::vector4d<core::f32> getVector4d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::vector4d<core::f32>& value) = 0;
    // Position2d
    virtual void addPosition2d(const char* name, core::position2di value,
                               bool readOnly = false) = 0;
    virtual void addStringAsPosition2d(const char* name, const wchar_t* text,
                                       bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::position2di value) = 0;
    virtual core::position2di getPosition2d(const char* name) const = 0;
    virtual core::position2di getPosition2d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::position2di value) = 0;
    // Rect
    virtual void addRect(const char* name, core::recti value, bool readOnly = false) = 0;
    virtual void addStringAsRect(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::recti value) = 0;
    virtual core::recti getRect(const char* name) const = 0;
    virtual core::recti getRect(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::recti value) = 0;
    // Matrix
    virtual void addMatrix(const char* name, const core::matrix4& value, bool readOnly = false) = 0;
    virtual void addStringAsMatrix(const char* name, const wchar_t* text,
                                   bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, const core::matrix4& value) = 0;
    virtual core::matrix4 getMatrix(const char* name) const = 0;
    virtual core::matrix4 getMatrix(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, const core::matrix4& value) = 0;
    // Quaternion
    virtual void addQuaternion(const char* name, core::quaternion value, bool readOnly = false) = 0;
    virtual void addStringAsQuaternion(const char* name, const wchar_t* text,
                                       bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::quaternion value) = 0;
    virtual core::quaternion getQuaternion(const char* name) const = 0;
    virtual core::quaternion getQuaternion(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::quaternion value) = 0;
    // Box3d
    virtual void addBox3d(const char* name, core::aabbox3df value, bool readOnly = false) = 0;
    virtual void addStringAsBox3d(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::aabbox3df value) = 0;
    virtual core::aabbox3df getBox3d(const char* name) const = 0;
    virtual core::aabbox3df getBox3d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::aabbox3df value) = 0;
    // Plane3d
    virtual void addPlane3d(const char* name, core::plane3df value, bool readOnly = false) = 0;
    virtual void addStringAsPlane3d(const char* name, const wchar_t* text,
                                    bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::plane3df value) = 0;
    virtual core::plane3df getPlane3d(const char* name) const = 0;
    virtual core::plane3df getPlane3d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::plane3df value) = 0;
    // Triangle3d
    virtual void addTriangle3d(const char* name, core::triangle3df value,
                               bool readOnly = false) = 0;
    virtual void addStringAsTriangle3d(const char* name, const wchar_t* text,
                                       bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::triangle3df value) = 0;
    virtual core::triangle3df getTriangle3d(const char* name) const = 0;
    virtual core::triangle3df getTriangle3d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::triangle3df value) = 0;
    // Line2d
    virtual void addLine2d(const char* name, core::line2df value, bool readOnly = false) = 0;
    virtual void addStringAsLine2d(const char* name, const wchar_t* text,
                                   bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::line2df value) = 0;
    virtual core::line2df getLine2d(const char* name) const = 0;
    virtual core::line2df getLine2d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::line2df value) = 0;
    // Line3d
    virtual void addLine3d(const char* name, core::line3df value, bool readOnly = false) = 0;
    virtual void addStringAsLine3d(const char* name, const wchar_t* text,
                                   bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, core::line3df value) = 0;
    virtual core::line3df getLine3d(const char* name) const = 0;
    virtual core::line3df getLine3d(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, core::line3df value) = 0;
    // Texture
    virtual void addTexture(const char* name, const boost::intrusive_ptr<video::ITexture>& value,
                            bool readOnly = false) = 0;
    virtual void addStringAsTexture(const char* name, const wchar_t* text,
                                    bool readOnly = false) = 0;
    virtual void setAttribute(const char* name,
                              const boost::intrusive_ptr<video::ITexture>& value) = 0;
    virtual boost::intrusive_ptr<video::ITexture> getTexture(const char* name) const = 0;
    virtual boost::intrusive_ptr<video::ITexture> getTexture(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index,
                              const boost::intrusive_ptr<video::ITexture>& value) = 0;
    // Light
    virtual void addLight(const char* name, boost::intrusive_ptr<video::CLight> value,
                          bool readOnly = false) = 0;
    virtual void addStringAsLight(const char* name, const wchar_t* text, bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, boost::intrusive_ptr<video::CLight> value) = 0;
    virtual boost::intrusive_ptr<video::CLight> getLight(const char* name) const = 0;
    virtual boost::intrusive_ptr<video::CLight> getLight(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, boost::intrusive_ptr<video::CLight> value) = 0;
    // UserPointer
    virtual void addUserPointer(const char* name, void* value, bool readOnly = false) = 0;
    virtual void addStringAsUserPointer(const char* name, const wchar_t* text,
                                        bool readOnly = false) = 0;
    virtual void setAttribute(const char* name, void* value) = 0;
    virtual void* getUserPointer(const char* name) const = 0;
    virtual void* getUserPointer(core::s32 index) const = 0;
    virtual void setAttribute(core::s32 index, void* value) = 0;
};

}  // namespace ferrix::io
