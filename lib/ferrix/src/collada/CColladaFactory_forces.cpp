// The default factory's particle forces: a force node per record, its settings read from the
// record's parameter block in the database's file.
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

namespace
{

/// The count floats of record's parameter block, or null (logged) when the record, its file or
/// the block is missing or does not fit.
const core::f32* forceParameters(const CColladaDatabase& database, const SForce* record,
                                 std::size_t count, const char* kind)
{
    const res::File* file = database.getFile();
    const core::f32* values =
        record != nullptr && file != nullptr
            ? static_cast<const core::f32*>(file->resolve(
                  record->Parameters.Word, count * sizeof(core::f32), alignof(core::f32)))
            : nullptr;
    if (values == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "%s: %s force without its %zu settings, not built",
                          file != nullptr ? file->getName().c_str() : "(no file)", kind, count);
    }
    return values;
}

template <class Node>
boost::intrusive_ptr<scene::ISceneNode> makeForce(const CColladaDatabase& database,
                                                  const SForce* record, std::size_t count,
                                                  const char* kind)
{
    const core::f32* values = forceParameters(database, record, count, kind);
    if (values == nullptr)
    {
        return nullptr;
    }
    return adopt(new (memory::EMH_DEFAULT) Node(database, record, values, count));
}

}  // namespace

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createParticleSystemGravityForce(
    const CColladaDatabase& database, const SForce* record)
{
    return makeForce<particle_system::CGravityForceSceneNode>(database, record, 3, "gravity");
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createParticleSystemWindForce(
    const CColladaDatabase& database, const SForce* record)
{
    return makeForce<particle_system::CWindForceSceneNode>(database, record, 6, "wind");
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createParticleSystemDeflectorForce(
    const CColladaDatabase& database, const SForce* record)
{
    return makeForce<particle_system::CDeflectorForceSceneNode>(database, record, 7, "deflector");
}

}  // namespace ferrix::collada
