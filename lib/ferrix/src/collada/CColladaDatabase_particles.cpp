// Scene construction of particle forces: the factory builds the node of the record's kind.
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::collada
{

boost::intrusive_ptr<scene::ISceneNode> CColladaDatabase::constructForce(const SForce* record,
                                                                         const char* id) const
{
    const char* name = getResFile() != nullptr ? getResFile()->getName() : "(no file)";
    if (record == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "%s: force %s not found, instance skipped", name,
                          id != nullptr ? id : "?");
        return nullptr;
    }
    switch (record->Kind)
    {
        case 0:
            return m_factory->createParticleSystemGravityForce(*this, record);
        case 1:
            return m_factory->createParticleSystemWindForce(*this, record);
        case 2:
            return m_factory->createParticleSystemDeflectorForce(*this, record);
        default:
            os::Printer::logf(ELL_WARNING, "%s: force %s has unknown kind %u, instance skipped",
                              name, id != nullptr ? id : "?", record->Kind);
            return nullptr;
    }
}

}  // namespace ferrix::collada
