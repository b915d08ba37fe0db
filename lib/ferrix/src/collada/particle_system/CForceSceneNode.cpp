#include "ferrix/collada/particle_system/CForceSceneNode.h"

#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/ps/PDeflector.h"
#include "ferrix/ps/PForce.h"
#include "ferrix/ps/PGravity.h"
#include "ferrix/ps/PWind.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ferrix::collada::particle_system
{

namespace
{

/// Record index of the field type of gravity and wind, an integer word.
constexpr std::size_t TYPE_WORD = 2;

core::s32 typeWord(const core::f32* values, std::size_t count)
{
    core::s32 type = 0;
    if (values != nullptr && count > TYPE_WORD)
    {
        std::memcpy(&type, &values[TYPE_WORD], sizeof(type));
    }
    return type;
}

}  // namespace

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const SForce* record,
                                 const Names& names, const Slots& slots, const void* block)
    : scene::CEmptySceneNode(-1),
      m_database(database),
      m_record(record),
      m_names(names),
      m_slots(slots),
      m_block(block)
{
}

CForceSceneNode::~CForceSceneNode()
{
    // Each entry stands for one proxy; unbinding removes the entry.
    while (!m_bound.empty())
    {
        IParticleSystemSceneNode* node = m_bound.back();
        m_bound.pop_back();
        node->unbindForce(*this);
    }
}

void CForceSceneNode::load(const core::f32* values, std::size_t count)
{
    for (std::size_t i = 0; i < MAX_PARAMETERS; ++i)
    {
        if (m_slots[i] != nullptr)
        {
            *m_slots[i] = values != nullptr && i < count ? values[i] : 0.0f;
        }
    }
}

void CForceSceneNode::bind(CParticleSystemSceneNode*) {}

void CForceSceneNode::bind(CFerrixNewParticleSystemSceneNode*) {}

template <class Kernel, class Node>
void CForceSceneNode::bindKernel(Node* node, core::s32 priority, const Kernel& kernel)
{
    auto* system = node != nullptr ? node->getParticleSystem() : nullptr;
    if (system == nullptr)
    {
        return;
    }
    using Particle = typename std::remove_pointer_t<decltype(system)>::ParticleArray::value_type;
    system->addPForce(std::unique_ptr<ps::PForce<Particle>>(
        new (memory::EMH_DEFAULT) ps::PForceProxy<Particle, Kernel>(priority, kernel)));
    m_bound.push_back(node);
    node->noteForce(this);
}

void CForceSceneNode::forgetSystem(const IParticleSystemSceneNode* node)
{
    m_bound.erase(std::remove(m_bound.begin(), m_bound.end(), node), m_bound.end());
}

std::size_t CForceSceneNode::indexOf(const char* name) const
{
    for (std::size_t i = 0; name != nullptr && i < MAX_PARAMETERS; ++i)
    {
        if (m_names[i] != nullptr && std::strcmp(m_names[i], name) == 0)
        {
            return i;
        }
    }
    return MAX_PARAMETERS;
}

core::f32 CForceSceneNode::getParameter(const char* name) const
{
    const std::size_t i = indexOf(name);
    if (i == MAX_PARAMETERS)
    {
        os::Printer::log("force: no setting named", name != nullptr ? name : "(null)", ELL_WARNING);
        return 0.0f;
    }
    return *m_slots[i];
}

bool CForceSceneNode::setParameter(const char* name, core::f32 value)
{
    const std::size_t i = indexOf(name);
    if (i == MAX_PARAMETERS)
    {
        os::Printer::log("force: no setting named", name != nullptr ? name : "(null)", ELL_WARNING);
        return false;
    }
    *m_slots[i] = value;
    return true;
}

void CForceSceneNode::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    scene::CEmptySceneNode::serializeAttributes(out, options);
    for (std::size_t i = 0; i < MAX_PARAMETERS; ++i)
    {
        if (m_names[i] != nullptr)
        {
            out->addFloat(m_names[i], *m_slots[i]);
        }
    }
}

void CForceSceneNode::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    scene::CEmptySceneNode::deserializeAttributes(in, options);
    for (std::size_t i = 0; i < MAX_PARAMETERS; ++i)
    {
        if (m_names[i] != nullptr && in->existsAttribute(m_names[i]))
        {
            *m_slots[i] = in->getFloat(m_names[i]);
        }
    }
}

// ---- Gravity ----

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database,
                                               const SForce* record, const core::f32* values,
                                               std::size_t count)
    : CForceSceneNode(database, record, {"strength", "decay"},
                      {&m_parameters.strength, &m_parameters.decay}, &m_parameters)
{
    load(values, count);
    m_parameters.type = typeWord(values, count);
    m_parameters.transform = &getAbsoluteTransformation();
}

void CGravityForceSceneNode::bind(CParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_FIELD, ps::PGravity<ps::SParticle>{&m_parameters});
}

void CGravityForceSceneNode::bind(CFerrixNewParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_FIELD, ps::PGravity<ps::FNPSParticle>{&m_parameters});
}

void CGravityForceSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    CForceSceneNode::serializeAttributes(out, options);
    if (out != nullptr)
    {
        out->addInt("type", m_parameters.type);
    }
}

// ---- Wind ----

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, const SForce* record,
                                         const core::f32* values, std::size_t count)
    : CForceSceneNode(database, record,
                      {"strength", "decay", nullptr, "turbulence", "frequency", "scale"},
                      {&m_parameters.strength, &m_parameters.decay, nullptr,
                       &m_parameters.turbulence, &m_parameters.frequency, &m_parameters.scale},
                      &m_parameters)
{
    load(values, count);
    m_parameters.type = typeWord(values, count);
    m_parameters.transform = &getAbsoluteTransformation();
}

void CWindForceSceneNode::bind(CParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_FIELD, ps::PWind<ps::SParticle>{&m_parameters});
}

void CWindForceSceneNode::bind(CFerrixNewParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_FIELD, ps::PWind<ps::FNPSParticle>{&m_parameters});
}

// ---- Deflector ----

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database,
                                                   const SForce* record, const core::f32* values,
                                                   std::size_t count)
    : CForceSceneNode(
          database, record,
          {"bounce", "variation", "chaos", "friction", "inheritVelocity", "width", "length"},
          {&m_parameters.bounce, &m_parameters.variation, &m_parameters.chaos,
           &m_parameters.friction, &m_parameters.inheritVelocity, &m_parameters.width,
           &m_parameters.length},
          &m_parameters)
{
    load(values, count);
    m_parameters.transform = &getAbsoluteTransformation();
}

void CDeflectorForceSceneNode::bind(CParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_DEFLECTOR,
               ps::PDeflector<ps::SParticle>{&m_parameters, getAbsoluteTransformation()});
}

void CDeflectorForceSceneNode::bind(CFerrixNewParticleSystemSceneNode* node)
{
    bindKernel(node, ps::EFP_DEFLECTOR,
               ps::PDeflector<ps::FNPSParticle>{&m_parameters, getAbsoluteTransformation()});
}

}  // namespace ferrix::collada::particle_system
