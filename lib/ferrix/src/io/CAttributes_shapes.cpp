#include "CAttributes.h"
#include "CNumbersAttribute.h"
#include "CObjectAttributes.h"
#include "CScalarAttributes.h"

namespace ferrix::io
{

namespace
{

core::matrix4 zeroMatrix()
{
    core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
    for (core::u32 k = 0; k < 16; ++k)
    {
        m[k] = 0.0f;
    }
    return m;
}

core::triangle3df zeroTriangle()
{
    const core::vector3df zero(0, 0, 0);
    return core::triangle3df(zero, zero, zero);
}

}  // namespace

// ---- Positions, rectangles, matrices, shapes and references ----

void CAttributes::addPosition2d(const char* name, core::position2di value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CPosition2DAttribute(name, value, readOnly));
}

void CAttributes::addStringAsPosition2d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(
        new (memory::EMH_DEFAULT) CPosition2DAttribute(name, core::position2di(), readOnly), text);
}

void CAttributes::setAttribute(const char* name, core::position2di value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setPosition(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CPosition2DAttribute(name, value, readOnly));
}

core::position2di CAttributes::getPosition2d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getPosition()
                            : static_cast<core::position2di>(core::position2di(0, 0));
}

core::position2di CAttributes::getPosition2d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getPosition()
                            : static_cast<core::position2di>(core::position2di(0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::position2di value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setPosition(value);
    }
}

void CAttributes::addRect(const char* name, core::recti value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CRectAttribute(name, value, readOnly));
}

void CAttributes::addStringAsRect(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(
        new (memory::EMH_DEFAULT) CRectAttribute(name, core::recti(0, 0, 0, 0), readOnly), text);
}

void CAttributes::setAttribute(const char* name, core::recti value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setRect(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CRectAttribute(name, value, readOnly));
}

core::recti CAttributes::getRect(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getRect() : static_cast<core::recti>(core::recti(0, 0, 0, 0));
}

core::recti CAttributes::getRect(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getRect() : static_cast<core::recti>(core::recti(0, 0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::recti value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setRect(value);
    }
}

void CAttributes::addMatrix(const char* name, const core::matrix4& value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CMatrixAttribute(name, value, readOnly));
}

void CAttributes::addStringAsMatrix(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CMatrixAttribute(name, zeroMatrix(), readOnly), text);
}

void CAttributes::setAttribute(const char* name, const core::matrix4& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setMatrix(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CMatrixAttribute(name, value, readOnly));
}

core::matrix4 CAttributes::getMatrix(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getMatrix() : static_cast<core::matrix4>(core::matrix4());
}

core::matrix4 CAttributes::getMatrix(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getMatrix() : static_cast<core::matrix4>(core::matrix4());
}

void CAttributes::setAttribute(core::s32 index, const core::matrix4& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setMatrix(value);
    }
}

void CAttributes::addQuaternion(const char* name, core::quaternion value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CQuaternionAttribute(name, value, readOnly));
}

void CAttributes::addStringAsQuaternion(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CQuaternionAttribute(name, core::quaternion(0, 0, 0, 0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::quaternion value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setQuaternion(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CQuaternionAttribute(name, value, readOnly));
}

core::quaternion CAttributes::getQuaternion(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getQuaternion()
                            : static_cast<core::quaternion>(core::quaternion(0, 1, 0, 0));
}

core::quaternion CAttributes::getQuaternion(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getQuaternion()
                            : static_cast<core::quaternion>(core::quaternion(0, 1, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::quaternion value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setQuaternion(value);
    }
}

void CAttributes::addBox3d(const char* name, core::aabbox3df value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CBBoxAttribute(name, value, readOnly));
}

void CAttributes::addStringAsBox3d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CBBoxAttribute(name, core::aabbox3df(0, 0, 0, 0, 0, 0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::aabbox3df value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setBBox(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CBBoxAttribute(name, value, readOnly));
}

core::aabbox3df CAttributes::getBox3d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getBBox()
                            : static_cast<core::aabbox3df>(core::aabbox3df(0, 0, 0, 0, 0, 0));
}

core::aabbox3df CAttributes::getBox3d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getBBox()
                            : static_cast<core::aabbox3df>(core::aabbox3df(0, 0, 0, 0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::aabbox3df value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setBBox(value);
    }
}

void CAttributes::addPlane3d(const char* name, core::plane3df value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CPlaneAttribute(name, value, readOnly));
}

void CAttributes::addStringAsPlane3d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CPlaneAttribute(
                       name, core::plane3df(core::vector3df(0, 0, 0), 0.0f), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::plane3df value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setPlane(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CPlaneAttribute(name, value, readOnly));
}

core::plane3df CAttributes::getPlane3d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr
               ? found->getPlane()
               : static_cast<core::plane3df>(core::plane3df(core::vector3df(0, 1, 0), -0.0f));
}

core::plane3df CAttributes::getPlane3d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr
               ? found->getPlane()
               : static_cast<core::plane3df>(core::plane3df(core::vector3df(0, 1, 0), -0.0f));
}

void CAttributes::setAttribute(core::s32 index, core::plane3df value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setPlane(value);
    }
}

void CAttributes::addTriangle3d(const char* name, core::triangle3df value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CTriangleAttribute(name, value, readOnly));
}

void CAttributes::addStringAsTriangle3d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CTriangleAttribute(name, zeroTriangle(), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::triangle3df value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setTriangle(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CTriangleAttribute(name, value, readOnly));
}

core::triangle3df CAttributes::getTriangle3d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getTriangle() : static_cast<core::triangle3df>(zeroTriangle());
}

core::triangle3df CAttributes::getTriangle3d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getTriangle() : static_cast<core::triangle3df>(zeroTriangle());
}

void CAttributes::setAttribute(core::s32 index, core::triangle3df value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setTriangle(value);
    }
}

void CAttributes::addLine2d(const char* name, core::line2df value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CLine2dAttribute(name, value, readOnly));
}

void CAttributes::addStringAsLine2d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CLine2dAttribute(name, core::line2df(0, 0, 0, 0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::line2df value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setLine2d(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CLine2dAttribute(name, value, readOnly));
}

core::line2df CAttributes::getLine2d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getLine2d()
                            : static_cast<core::line2df>(core::line2df(0, 0, 0, 0));
}

core::line2df CAttributes::getLine2d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getLine2d()
                            : static_cast<core::line2df>(core::line2df(0, 0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::line2df value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setLine2d(value);
    }
}

void CAttributes::addLine3d(const char* name, core::line3df value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CLine3dAttribute(name, value, readOnly));
}

void CAttributes::addStringAsLine3d(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT)
                       CLine3dAttribute(name, core::line3df(0, 0, 0, 0, 0, 0), readOnly),
                   text);
}

void CAttributes::setAttribute(const char* name, core::line3df value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setLine3d(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CLine3dAttribute(name, value, readOnly));
}

core::line3df CAttributes::getLine3d(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getLine3d()
                            : static_cast<core::line3df>(core::line3df(0, 0, 0, 0, 0, 0));
}

core::line3df CAttributes::getLine3d(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getLine3d()
                            : static_cast<core::line3df>(core::line3df(0, 0, 0, 0, 0, 0));
}

void CAttributes::setAttribute(core::s32 index, core::line3df value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setLine3d(value);
    }
}

void CAttributes::addTexture(const char* name, const boost::intrusive_ptr<video::ITexture>& value,
                             bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CTextureAttribute(name, value, m_driver.get(), readOnly));
}

void CAttributes::addStringAsTexture(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(
        new (memory::EMH_DEFAULT) CTextureAttribute(name, nullptr, m_driver.get(), readOnly), text);
}

void CAttributes::setAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setTexture(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CTextureAttribute(name, value, m_driver.get(), readOnly));
}

boost::intrusive_ptr<video::ITexture> CAttributes::getTexture(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getTexture()
                            : static_cast<boost::intrusive_ptr<video::ITexture>>(nullptr);
}

boost::intrusive_ptr<video::ITexture> CAttributes::getTexture(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getTexture()
                            : static_cast<boost::intrusive_ptr<video::ITexture>>(nullptr);
}

void CAttributes::setAttribute(core::s32 index, const boost::intrusive_ptr<video::ITexture>& value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setTexture(value);
    }
}

void CAttributes::addLight(const char* name, boost::intrusive_ptr<video::CLight> value,
                           bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CLightAttribute(name, value, m_driver.get(), readOnly));
}

void CAttributes::addStringAsLight(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(
        new (memory::EMH_DEFAULT) CLightAttribute(name, nullptr, m_driver.get(), readOnly), text);
}

void CAttributes::setAttribute(const char* name, boost::intrusive_ptr<video::CLight> value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setLight(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CLightAttribute(name, value, m_driver.get(), readOnly));
}

boost::intrusive_ptr<video::CLight> CAttributes::getLight(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getLight()
                            : static_cast<boost::intrusive_ptr<video::CLight>>(nullptr);
}

boost::intrusive_ptr<video::CLight> CAttributes::getLight(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getLight()
                            : static_cast<boost::intrusive_ptr<video::CLight>>(nullptr);
}

void CAttributes::setAttribute(core::s32 index, boost::intrusive_ptr<video::CLight> value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setLight(value);
    }
}

void CAttributes::addUserPointer(const char* name, void* value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CUserPointerAttribute(name, value, readOnly));
}

void CAttributes::addStringAsUserPointer(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CUserPointerAttribute(name, nullptr, readOnly), text);
}

void CAttributes::setAttribute(const char* name, void* value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setUserPointer(value);
        return;
    }
    constexpr bool readOnly = false;
    append(new (memory::EMH_DEFAULT) CUserPointerAttribute(name, value, readOnly));
}

void* CAttributes::getUserPointer(const char* name) const
{
    const IAttribute* found = findByName(name);
    return found != nullptr ? found->getUserPointer() : static_cast<void*>(nullptr);
}

void* CAttributes::getUserPointer(core::s32 index) const
{
    const IAttribute* found = findByIndex(index);
    return found != nullptr ? found->getUserPointer() : static_cast<void*>(nullptr);
}

void CAttributes::setAttribute(core::s32 index, void* value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setUserPointer(value);
    }
}

}  // namespace ferrix::io
