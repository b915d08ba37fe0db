#pragma once

#include "ferrix/io/IAttributes.h"
#include "ferrix/video/IVideoDriver.h"

#include <vector>

namespace ferrix::io
{

/// The attribute set: a tree of named groups, each holding its values in insertion order.
/// Created with a count of 1 for its owner.
class CAttributes : public IAttributes
{
public:
    /// driver may be null; it is grabbed and handed to every texture and light value.
    explicit CAttributes(video::IVideoDriver* driver = nullptr);
    ~CAttributes() override;

    /// One group: its values and child groups, each held with one reference.
    struct SContext : public IReferenceCounted
    {
        SContext(const char* groupName, SContext* parentGroup);
        ~SContext() override;
        /// Drops every child group and value.
        void clear();

        core::stringc name;
        std::vector<IAttribute*, core::SAllocator<IAttribute*>> values;
        std::vector<SContext*, core::SAllocator<SContext*>> children;
        /// Enclosing group, not owned; null for the root.
        SContext* parent;
    };

    // ---- General ----
    core::s32 getAttributeCount() const override;
    const char* getAttributeName(core::s32 index) const override;
    E_ATTRIBUTE_KIND getAttributeType(const char* name) const override;
    E_ATTRIBUTE_KIND getAttributeType(core::s32 index) const override;
    const wchar_t* getAttributeTypeString(const char* name) const override;
    const wchar_t* getAttributeTypeString(core::s32 index) const override;
    bool existsAttribute(const char* name) const override;
    core::s32 findAttribute(const char* name) const override;
    void clear() override;
    void push(const char* name) override;
    void push(const char* name, core::s32 number) override;
    void push(core::s32 number) override;
    void pop() override;
    core::s32 getGroupsCount() const override;
    void setGroup(core::u32 index) override;
    const core::stringc& getGroupName() const override;

    // ---- Values ----
    void addString(const char* name, const char* text, bool readOnly = false) override;
    void setAttribute(const char* name, const char* text) override;
    core::stringc getString(const char* name) const override;
    void getString(const char* name, char* buffer) const override;
    core::stringc getString(core::s32 index) const override;
    void setAttribute(core::s32 index, const char* text) override;

    void addString(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, const wchar_t* text) override;
    core::stringw getStringW(const char* name) const override;
    void getStringW(const char* name, wchar_t* buffer) const override;
    core::stringw getStringW(core::s32 index) const override;
    void setAttribute(core::s32 index, const wchar_t* text) override;

    void addBinary(const char* name, void* data, core::s32 size, bool readOnly = false) override;
    void addStringAsBinary(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, void* data, core::s32 size) override;
    void getBinaryData(const char* name, void* buffer, core::s32 maxSize) const override;
    void getBinaryData(core::s32 index, void* buffer, core::s32 maxSize) const override;
    void setAttribute(core::s32 index, void* data, core::s32 size) override;

    void addArray(const char* name, StringWArray value, bool readOnly = false) override;
    void setAttribute(const char* name, StringWArray value) override;
    StringWArray getArray(const char* name) const override;
    StringWArray getArray(core::s32 index) const override;
    void setAttribute(core::s32 index, StringWArray value) override;

    void addEnum(const char* name, const char* value, const char* const* literals,
                 bool readOnly = false) override;
    void addEnum(const char* name, core::s32 index, const char* const* literals,
                 bool readOnly = false) override;
    void setAttribute(const char* name, const char* value, const char* const* literals) override;
    const char* getEnum(const char* name) const override;
    core::s32 getEnum(const char* name, const char* const* literals) const override;
    core::s32 getEnum(core::s32 index, const char* const* literals) const override;
    const char* getEnum(core::s32 index) const override;
    void getAttributeEnumerationLiteralsOfEnumeration(const char* name,
                                                      EnumLiteralArray& outLiterals) const override;
    void getAttributeEnumerationLiteralsOfEnumeration(core::s32 index,
                                                      EnumLiteralArray& outLiterals) const override;
    void setAttribute(core::s32 index, const char* value, const char* const* literals) override;

    void addInt(const char* name, core::s32 value, bool readOnly = false) override;
    void addStringAsInt(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::s32 value) override;
    core::s32 getInt(const char* name) const override;
    core::s32 getInt(core::s32 index) const override;
    void setAttribute(core::s32 index, core::s32 value) override;
    void addFloat(const char* name, core::f32 value, bool readOnly = false) override;
    void addStringAsFloat(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::f32 value) override;
    core::f32 getFloat(const char* name) const override;
    core::f32 getFloat(core::s32 index) const override;
    void setAttribute(core::s32 index, core::f32 value) override;
    void addBool(const char* name, bool value, bool readOnly = false) override;
    void addStringAsBool(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, bool value) override;
    bool getBool(const char* name) const override;
    bool getBool(core::s32 index) const override;
    void setAttribute(core::s32 index, bool value) override;
    void addColor(const char* name, video::SColor value, bool readOnly = false) override;
    void addStringAsColor(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, video::SColor value) override;
    video::SColor getColor(const char* name) const override;
    video::SColor getColor(core::s32 index) const override;
    void setAttribute(core::s32 index, video::SColor value) override;
    void addColorf(const char* name, video::SColorf value, bool readOnly = false) override;
    void addStringAsColorf(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, video::SColorf value) override;
    video::SColorf getColorf(const char* name) const override;
    video::SColorf getColorf(core::s32 index) const override;
    void setAttribute(core::s32 index, video::SColorf value) override;
    void addVector2di(const char* name, const core::vector2di& value,
                      bool readOnly = false) override;
    void addStringAsVector2di(const char* name, const wchar_t* text,
                              bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector2di& value) override;
    core::vector2di getVector2di(const char* name) const override;
    core::vector2di getVector2di(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector2di& value) override;
    void addVector3di(const char* name, const core::vector3di& value,
                      bool readOnly = false) override;
    void addStringAsVector3di(const char* name, const wchar_t* text,
                              bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector3di& value) override;
    core::vector3di getVector3di(const char* name) const override;
    core::vector3di getVector3di(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector3di& value) override;
    void addVector4di(const char* name, const core::vector4d<core::s32>& value,
                      bool readOnly = false) override;
    void addStringAsVector4di(const char* name, const wchar_t* text,
                              bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector4d<core::s32>& value) override;
    core::vector4d<core::s32> getVector4di(const char* name) const override;
    core::vector4d<core::s32> getVector4di(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector4d<core::s32>& value) override;
    void addVector2d(const char* name, const core::vector2df& value,
                     bool readOnly = false) override;
    void addStringAsVector2d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector2df& value) override;
    core::vector2df getVector2d(const char* name) const override;
    core::vector2df getVector2d(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector2df& value) override;
    void addVector3d(const char* name, const core::vector3df& value,
                     bool readOnly = false) override;
    void addStringAsVector3d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector3df& value) override;
    core::vector3df getVector3d(const char* name) const override;
    core::vector3df getVector3d(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector3df& value) override;
    void addVector4d(const char* name, const core::vector4d<core::f32>& value,
                     bool readOnly = false) override;
    void addStringAsVector4d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, const core::vector4d<core::f32>& value) override;
    core::vector4d<core::f32> getVector4d(const char* name) const override;
    core::vector4d<core::f32> getVector4d(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::vector4d<core::f32>& value) override;
    void addPosition2d(const char* name, core::position2di value, bool readOnly = false) override;
    void addStringAsPosition2d(const char* name, const wchar_t* text,
                               bool readOnly = false) override;
    void setAttribute(const char* name, core::position2di value) override;
    core::position2di getPosition2d(const char* name) const override;
    core::position2di getPosition2d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::position2di value) override;
    void addRect(const char* name, core::recti value, bool readOnly = false) override;
    void addStringAsRect(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::recti value) override;
    core::recti getRect(const char* name) const override;
    core::recti getRect(core::s32 index) const override;
    void setAttribute(core::s32 index, core::recti value) override;
    void addMatrix(const char* name, const core::matrix4& value, bool readOnly = false) override;
    void addStringAsMatrix(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, const core::matrix4& value) override;
    core::matrix4 getMatrix(const char* name) const override;
    core::matrix4 getMatrix(core::s32 index) const override;
    void setAttribute(core::s32 index, const core::matrix4& value) override;
    void addQuaternion(const char* name, core::quaternion value, bool readOnly = false) override;
    void addStringAsQuaternion(const char* name, const wchar_t* text,
                               bool readOnly = false) override;
    void setAttribute(const char* name, core::quaternion value) override;
    core::quaternion getQuaternion(const char* name) const override;
    core::quaternion getQuaternion(core::s32 index) const override;
    void setAttribute(core::s32 index, core::quaternion value) override;
    void addBox3d(const char* name, core::aabbox3df value, bool readOnly = false) override;
    void addStringAsBox3d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::aabbox3df value) override;
    core::aabbox3df getBox3d(const char* name) const override;
    core::aabbox3df getBox3d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::aabbox3df value) override;
    void addPlane3d(const char* name, core::plane3df value, bool readOnly = false) override;
    void addStringAsPlane3d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::plane3df value) override;
    core::plane3df getPlane3d(const char* name) const override;
    core::plane3df getPlane3d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::plane3df value) override;
    void addTriangle3d(const char* name, core::triangle3df value, bool readOnly = false) override;
    void addStringAsTriangle3d(const char* name, const wchar_t* text,
                               bool readOnly = false) override;
    void setAttribute(const char* name, core::triangle3df value) override;
    core::triangle3df getTriangle3d(const char* name) const override;
    core::triangle3df getTriangle3d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::triangle3df value) override;
    void addLine2d(const char* name, core::line2df value, bool readOnly = false) override;
    void addStringAsLine2d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::line2df value) override;
    core::line2df getLine2d(const char* name) const override;
    core::line2df getLine2d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::line2df value) override;
    void addLine3d(const char* name, core::line3df value, bool readOnly = false) override;
    void addStringAsLine3d(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, core::line3df value) override;
    core::line3df getLine3d(const char* name) const override;
    core::line3df getLine3d(core::s32 index) const override;
    void setAttribute(core::s32 index, core::line3df value) override;
    void addTexture(const char* name, const boost::intrusive_ptr<video::ITexture>& value,
                    bool readOnly = false) override;
    void addStringAsTexture(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name,
                      const boost::intrusive_ptr<video::ITexture>& value) override;
    boost::intrusive_ptr<video::ITexture> getTexture(const char* name) const override;
    boost::intrusive_ptr<video::ITexture> getTexture(core::s32 index) const override;
    void setAttribute(core::s32 index, const boost::intrusive_ptr<video::ITexture>& value) override;
    void addLight(const char* name, boost::intrusive_ptr<video::CLight> value,
                  bool readOnly = false) override;
    void addStringAsLight(const char* name, const wchar_t* text, bool readOnly = false) override;
    void setAttribute(const char* name, boost::intrusive_ptr<video::CLight> value) override;
    boost::intrusive_ptr<video::CLight> getLight(const char* name) const override;
    boost::intrusive_ptr<video::CLight> getLight(core::s32 index) const override;
    void setAttribute(core::s32 index, boost::intrusive_ptr<video::CLight> value) override;
    void addUserPointer(const char* name, void* value, bool readOnly = false) override;
    void addStringAsUserPointer(const char* name, const wchar_t* text,
                                bool readOnly = false) override;
    void setAttribute(const char* name, void* value) override;
    void* getUserPointer(const char* name) const override;
    void* getUserPointer(core::s32 index) const override;
    void setAttribute(core::s32 index, void* value) override;

private:
    /// First value of that exact name in the current group, or null.
    IAttribute* findByName(const char* name) const;
    /// The value at the index of the current group, or null outside the list.
    IAttribute* findByIndex(core::s32 index) const;
    /// Appends a new value (count 1, now owned by the group).
    void append(IAttribute* value);
    /// Appends a new value and gives it text through its wide-text setter.
    void appendFromText(IAttribute* value, const wchar_t* text);
    /// Removes the value at the index, dropping the group's reference.
    void removeAt(std::size_t index);
    /// Sets the named value's text, adds a string value when there is none, removes the value
    /// when text is null.
    template <class Char>
    void setStringAttribute(const char* name, const Char* text);
    /// Enters the child group of exactly that name, creating it when missing.
    void enterGroup(const core::stringc& name);
    core::s32 enumIndex(const IAttribute* value, const char* const* literals) const;

    SContext m_root;
    SContext* m_current;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

}  // namespace ferrix::io
