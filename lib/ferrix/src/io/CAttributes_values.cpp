#include "CAttributes.h"
#include "CNumbersAttribute.h"
#include "CObjectAttributes.h"
#include "CScalarAttributes.h"

namespace ferrix::io
{

// ---- Scalars, colours and vectors ----

void CAttributes::addInt(const char* name, core::s32 value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CIntAttribute(name, value, readOnly));
}

void CAttributes::addStringAsInt(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CIntAttribute(name, 0, readOnly), text);
}

void CAttributes::setAttribute(const char* name, core::s32 value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setInt(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CIntAttribute(name, value, readOnly));
}

core::s32 CAttributes::getInt(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getInt() : static_cast<core::s32>(0);
}

core::s32 CAttributes::getInt(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getInt() : static_cast<core::s32>(0);
}

void CAttributes::setAttribute(core::s32 index, core::s32 value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setInt(value);
    }
}

void CAttributes::addFloat(const char* name, core::f32 value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CFloatAttribute(name, value, readOnly));
}

void CAttributes::addStringAsFloat(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CFloatAttribute(name, 0.0f, readOnly), text);
}

void CAttributes::setAttribute(const char* name, core::f32 value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setFloat(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CFloatAttribute(name, value, readOnly));
}

core::f32 CAttributes::getFloat(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getFloat() : static_cast<core::f32>(0.0f);
}

core::f32 CAttributes::getFloat(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getFloat() : static_cast<core::f32>(0.0f);
}

void CAttributes::setAttribute(core::s32 index, core::f32 value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setFloat(value);
    }
}

void CAttributes::addBool(const char* name, bool value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CBoolAttribute(name, value, readOnly));
}

void CAttributes::addStringAsBool(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CBoolAttribute(name, false, readOnly), text);
}

void CAttributes::setAttribute(const char* name, bool value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setBool(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CBoolAttribute(name, value, readOnly));
}

bool CAttributes::getBool(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getBool() : static_cast<bool>(false);
}

bool CAttributes::getBool(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getBool() : static_cast<bool>(false);
}

void CAttributes::setAttribute(core::s32 index, bool value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setBool(value);
    }
}

void CAttributes::addColor(const char* name, video::SColor value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CColorAttribute(name, value, readOnly));
}

void CAttributes::addStringAsColor(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CColorAttribute(name, video::SColor(0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, video::SColor value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setColor(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CColorAttribute(name, value, readOnly));
}

video::SColor CAttributes::getColor(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getColor() : static_cast<video::SColor>(video::SColor(0));
}

video::SColor CAttributes::getColor(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getColor() : static_cast<video::SColor>(video::SColor(0));
}

void CAttributes::setAttribute(core::s32 index, video::SColor value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setColor(value);
    }
}

void CAttributes::addColorf(const char* name, video::SColorf value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CColorfAttribute(name, value, readOnly));
}

void CAttributes::addStringAsColorf(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CColorfAttribute(name, video::SColorf(0, 0, 0, 0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, video::SColorf value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setColor(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CColorfAttribute(name, value, readOnly));
}

video::SColorf CAttributes::getColorf(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getColorf()
                            : static_cast<video::SColorf>(video::SColorf(0, 0, 0, 1));
}

video::SColorf CAttributes::getColorf(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getColorf()
                            : static_cast<video::SColorf>(video::SColorf(0, 0, 0, 1));
}

void CAttributes::setAttribute(core::s32 index, video::SColorf value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setColor(value);
    }
}

void CAttributes::addVector2di(const char* name, const core::vector2di& value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector2DIAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector2di(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CVector2DIAttribute(name, core::vector2di(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector2di& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector2di(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector2DIAttribute(name, value, readOnly));
}

core::vector2di CAttributes::getVector2di(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector2di()
                            : static_cast<core::vector2di>(core::vector2di(0, 0));
}

core::vector2di CAttributes::getVector2di(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector2di()
                            : static_cast<core::vector2di>(core::vector2di(0, 0));
}

void CAttributes::setAttribute(core::s32 index, const core::vector2di& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector2di(value);
    }
}

void CAttributes::addVector3di(const char* name, const core::vector3di& value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector3DIAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector3di(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CVector3DIAttribute(name, core::vector3di(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector3di& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector3di(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector3DIAttribute(name, value, readOnly));
}

core::vector3di CAttributes::getVector3di(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector3di()
                            : static_cast<core::vector3di>(core::vector3di(0, 0, 0));
}

core::vector3di CAttributes::getVector3di(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector3di()
                            : static_cast<core::vector3di>(core::vector3di(0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, const core::vector3di& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector3di(value);
    }
}

void CAttributes::addVector4di(const char* name, const core::vector4d<core::s32>& value,
                               bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector4DIAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector4di(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CVector4DIAttribute(name, core::vector4d<core::s32>(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector4d<core::s32>& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector4di(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector4DIAttribute(name, value, readOnly));
}

core::vector4d<core::s32> CAttributes::getVector4di(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector4di()
                            : static_cast<core::vector4d<core::s32>>(core::vector4d<core::s32>());
}

core::vector4d<core::s32> CAttributes::getVector4di(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector4di()
                            : static_cast<core::vector4d<core::s32>>(core::vector4d<core::s32>());
}

void CAttributes::setAttribute(core::s32 index, const core::vector4d<core::s32>& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector4di(value);
    }
}

void CAttributes::addVector2d(const char* name, const core::vector2df& value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector2DAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector2d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CVector2DAttribute(name, core::vector2df(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector2df& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector2d(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector2DAttribute(name, value, readOnly));
}

core::vector2df CAttributes::getVector2d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector2d()
                            : static_cast<core::vector2df>(core::vector2df(0, 0));
}

core::vector2df CAttributes::getVector2d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector2d()
                            : static_cast<core::vector2df>(core::vector2df(0, 0));
}

void CAttributes::setAttribute(core::s32 index, const core::vector2df& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector2d(value);
    }
}

void CAttributes::addVector3d(const char* name, const core::vector3df& value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector3DAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector3d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CVector3DAttribute(name, core::vector3df(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector3df& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector3d(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector3DAttribute(name, value, readOnly));
}

core::vector3df CAttributes::getVector3d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector3d()
                            : static_cast<core::vector3df>(core::vector3df(0, 0, 0));
}

core::vector3df CAttributes::getVector3d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector3d()
                            : static_cast<core::vector3df>(core::vector3df(0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, const core::vector3df& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector3d(value);
    }
}

void CAttributes::addVector4d(const char* name, const core::vector4d<core::f32>& value,
                              bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CVector4DAttribute(name, value, readOnly));
}

void CAttributes::addStringAsVector4d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CVector4DAttribute(name, core::vector4d<core::f32>(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, const core::vector4d<core::f32>& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setVector4d(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CVector4DAttribute(name, value, readOnly));
}

core::vector4d<core::f32> CAttributes::getVector4d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getVector4d()
                            : static_cast<core::vector4d<core::f32>>(core::vector4d<core::f32>());
}

core::vector4d<core::f32> CAttributes::getVector4d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getVector4d()
                            : static_cast<core::vector4d<core::f32>>(core::vector4d<core::f32>());
}

void CAttributes::setAttribute(core::s32 index, const core::vector4d<core::f32>& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setVector4d(value);
    }
}

}  // namespace ferrix::io
