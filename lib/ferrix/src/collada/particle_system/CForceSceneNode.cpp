#include "ferrix/collada/particle_system/CForceSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"

#include <cstring>

namespace ferrix::collada::particle_system
{

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const SForce* record,
                                 const Names& names, const core::f32* values, std::size_t count)
    : scene::CEmptySceneNode(-1), m_database(database), m_record(record), m_names(names)
{
    for (std::size_t i = 0; values != nullptr && i < count && i < MAX_PARAMETERS; ++i)
    {
        m_values[i] = values[i];
    }
}

std::size_t CForceSceneNode::indexOf(const char* name) const
{
    for (std::size_t i = 0; name != nullptr && i < MAX_PARAMETERS; ++i)
    {
        if (m_names[i] != nullptr && m_names[i][0] != '\0' && std::strcmp(m_names[i], name) == 0)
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
    return m_values[i];
}

bool CForceSceneNode::setParameter(const char* name, core::f32 value)
{
    const std::size_t i = indexOf(name);
    if (i == MAX_PARAMETERS)
    {
        os::Printer::log("force: no setting named", name != nullptr ? name : "(null)", ELL_WARNING);
        return false;
    }
    m_values[i] = value;
    return true;
}

core::f32 CForceSceneNode::getParameter(std::size_t index) const
{
    return index < MAX_PARAMETERS ? m_values[index] : 0.0f;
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
        if (m_names[i] != nullptr && m_names[i][0] != '\0')
        {
            out->addFloat(m_names[i], m_values[i]);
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
        if (m_names[i] != nullptr && m_names[i][0] != '\0' && in->existsAttribute(m_names[i]))
        {
            m_values[i] = in->getFloat(m_names[i]);
        }
    }
}

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database,
                                               const SForce* record, const core::f32* values,
                                               std::size_t count)
    : CForceSceneNode(database, record, {"strength", "decay", "type"}, values, count)
{
}

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, const SForce* record,
                                         const core::f32* values, std::size_t count)
    : CForceSceneNode(database, record,
                      {"strength", "decay", "", "turbulence", "frequency", "scale"}, values, count)
{
}

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database,
                                                   const SForce* record, const core::f32* values,
                                                   std::size_t count)
    : CForceSceneNode(
          database, record,
          {"bounce", "variation", "chaos", "friction", "inheritVelocity", "width", "length"},
          values, count)
{
}

}  // namespace ferrix::collada::particle_system
