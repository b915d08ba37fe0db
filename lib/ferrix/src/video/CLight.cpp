#include "ferrix/video/CLight.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/mathPools.h"

#include <new>

namespace ferrix::video
{

namespace
{

constexpr const char* LIGHT_TYPE_NAMES[] = {"Point", "Spot", "Directional", "Ambient", nullptr};

}  // namespace

const char* const* getStringsInternal(E_LIGHT_TYPE*)
{
    return LIGHT_TYPE_NAMES;
}

// ---- Transformation source ----

void STransformationSource::borrow(const core::matrix4* matrix)
{
    release();
    Matrix = matrix;
    Borrowed = true;
}

void STransformationSource::own(const core::matrix4* matrix)
{
    const core::matrix4 copy = matrix != nullptr ? *matrix : core::matrix4();
    release();
    void* block = memory::Matrix4Pool.malloc();
    Matrix = new (block) core::matrix4(copy);
    Borrowed = false;
}

void STransformationSource::release()
{
    if (Matrix != nullptr && !Borrowed)
    {
        // An own matrix was built in a pool block by own(); the block is ours to give back.
        auto* matrix = const_cast<core::matrix4*>(Matrix);
        matrix->~CMatrix4();
        memory::Matrix4Pool.free(matrix);
    }
    Matrix = nullptr;
    Borrowed = false;
}

// ---- Light ----

CLight::~CLight()
{
    m_transformation.release();
}

boost::intrusive_ptr<CLight> CLight::allocate(STransformationSource** source)
{
    boost::intrusive_ptr<CLight> light(new CLight());
    if (source != nullptr)
    {
        // Whoever sets the matrix through *source owns it; the light must never pool-free it.
        light->m_transformation.Borrowed = true;
        *source = &light->m_transformation;
    }
    else
    {
        light->m_transformation.own(nullptr);
    }
    return light;
}

boost::intrusive_ptr<CLight> CLight::clone(STransformationSource** source) const
{
    boost::intrusive_ptr<CLight> light = allocate(source);
    light->Type = Type;
    light->AmbientColor = AmbientColor;
    light->DiffuseColor = DiffuseColor;
    light->SpecularColor = SpecularColor;
    light->Attenuation = Attenuation;
    light->Radius = Radius;
    light->InnerCone = InnerCone;
    light->OuterCone = OuterCone;
    light->Falloff = Falloff;
    light->CastShadows = CastShadows;
    return light;
}

core::vector3df CLight::getPosition() const
{
    return m_transformation.Matrix != nullptr ? m_transformation.Matrix->getTranslation()
                                              : core::vector3df(0.0f, 0.0f, 0.0f);
}

// ---- Attributes ----

void CLight::serializeAttributes(io::IAttributes* out) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addEnum("Type", Type <= ELT_AMBIENT ? LIGHT_TYPE_NAMES[Type] : "", LIGHT_TYPE_NAMES);
    out->addColorf("AmbientColor", AmbientColor);
    out->addColorf("DiffuseColor", DiffuseColor);
    out->addColorf("SpecularColor", SpecularColor);
    out->addVector3d("Attenuation", Attenuation);
    out->addFloat("Radius", Radius);
    out->addFloat("InnerConeAngle", InnerCone);
    out->addFloat("OuterConeAngle", OuterCone);
    out->addFloat("Falloff", Falloff);
    out->addBool("CastShadows", CastShadows);
}

void CLight::deserializeAttributes(io::IAttributes* in)
{
    if (in == nullptr)
    {
        return;
    }
    const core::s32 type = in->getEnum("Type", LIGHT_TYPE_NAMES);
    if (type >= 0)
    {
        Type = static_cast<core::u16>(type);
    }
    AmbientColor = in->getColorf("AmbientColor");
    DiffuseColor = in->getColorf("DiffuseColor");
    SpecularColor = in->getColorf("SpecularColor");
    Attenuation = in->getVector3d("Attenuation");
    Radius = in->getFloat("Radius");
    InnerCone = in->getFloat("InnerConeAngle");
    OuterCone = in->getFloat("OuterConeAngle");
    Falloff = in->getFloat("Falloff");
    CastShadows = in->getBool("CastShadows");
}

}  // namespace ferrix::video
