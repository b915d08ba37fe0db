// Scene construction of particle systems and forces. The instance records come from the file:
// one that leaves it, names no record, or yields nothing from the factory is skipped with a
// log line naming the file and the instance.
#include "collada/findRecord.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"

namespace ferrix::collada
{

namespace
{

/// node as a scene-file particle system, or null when the factory made another kind.
IParticleSystemSceneNode* asParticleSystem(scene::ISceneNode* node)
{
    const bool ours = node != nullptr && (node->getType() == ESNT_COLLADA_PARTICLE_SYSTEM ||
                                          node->getType() == ESNT_COLLADA_FNPS);
    return ours ? static_cast<IParticleSystemSceneNode*>(node) : nullptr;
}

/// The record of library the instance names, or null (logged with kind) when it has none.
template <class Record>
const Record* emitterRecord(const CColladaDatabase& database, const vector<Record>& library,
                            const SInstanceEmitter* instance, const char* kind)
{
    const char* id =
        instance != nullptr ? urlTarget(database.getString(instance->Prefix.Url)) : nullptr;
    const Record* record = findRecord(database, library, id);
    if (record == nullptr)
    {
        os::Printer::logf(
            ELL_WARNING, "%s: %s %s not found",
            database.getResFile() != nullptr ? database.getResFile()->getName() : "(no file)", kind,
            id != nullptr ? id : "?");
    }
    return record;
}

}  // namespace

// ---- Emitters ----

boost::intrusive_ptr<scene::ISceneNode> CColladaDatabase::constructEmitter(
    const SInstanceEmitter* instance, video::IVideoDriver* driver, CRootSceneNode* root) const
{
    const SEmitter* record = getRoot() != nullptr
                                 ? emitterRecord(*this, getRoot()->Emitters, instance, "emitter")
                                 : nullptr;
    if (record == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<scene::ISceneNode> node =
        m_factory->createParticleSystem(*this, driver, record, instance->Forces, root);
    bindEmitterMaterials(*instance, driver, node.get());
    return node;
}

boost::intrusive_ptr<scene::ISceneNode> CColladaDatabase::constructFNPSEmitter(
    const SInstanceEmitter* instance, video::IVideoDriver* driver, CRootSceneNode* root) const
{
    const SFNPSEmitter* record =
        getRoot() != nullptr
            ? emitterRecord(*this, getRoot()->FNPSEmitters, instance, "second-generation emitter")
            : nullptr;
    if (record == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<scene::ISceneNode> node =
        m_factory->createFerrixNewParticleSystem(*this, driver, record, instance->Forces, root);
    bindEmitterMaterials(*instance, driver, node.get());
    return node;
}

void CColladaDatabase::bindEmitterMaterials(const SInstanceEmitter& instance,
                                            video::IVideoDriver* driver,
                                            scene::ISceneNode* node) const
{
    IParticleSystemSceneNode* system = asParticleSystem(node);
    CRootSceneNode* root = system != nullptr ? system->getRootNode() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    // The count bounds the loop only once its bindings lie in the file.
    if (!getFile()->fits(instance.Prefix.Materials))
    {
        os::Printer::logf(ELL_WARNING, "%s: emitter %s: %u material bindings run past the file",
                          getResFile()->getName(), system->getUID(),
                          instance.Prefix.Materials.Count);
        return;
    }
    core::u32 missing = 0;
    for (core::u32 j = 0; j < instance.Prefix.Materials.Count; ++j)
    {
        const SInstanceMaterial* bound = getFile()->at(instance.Prefix.Materials, j);
        const SMaterial* record =
            bound != nullptr ? getFile()->at(getRoot()->Materials, bound->MaterialIndex) : nullptr;
        if (record == nullptr)
        {
            ++missing;
            continue;
        }
        // Each emitter gets materials of its own: its system may change them.
        system->addMaterial(root->addMaterial(record, driver));
    }
    if (missing != 0)
    {
        os::Printer::logf(ELL_WARNING, "%s: emitter %s: %u of %u materials not found",
                          getResFile()->getName(), system->getUID(), missing,
                          instance.Prefix.Materials.Count);
    }
}

void CColladaDatabase::constructEmitterInstance(video::IVideoDriver* driver, const SInstance& entry,
                                                scene::ISceneNode& node, CRootSceneNode& root) const
{
    const SInstanceEmitter* instance = getFile()->get(pointer<SInstanceEmitter>{entry.Record.Word});
    if (instance == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "%s: emitter instance outside the file, skipped",
                          getResFile()->getName());
        return;
    }
    const boost::intrusive_ptr<scene::ISceneNode> system =
        entry.Kind == EIK_EMITTER ? constructEmitter(instance, driver, &root)
                                  : constructFNPSEmitter(instance, driver, &root);
    if (!system)
    {
        return;
    }
    system->setRenderingLayer(static_cast<core::s32>(instance->Prefix.Layer));
    if (IParticleSystemSceneNode* particles = asParticleSystem(system.get()))
    {
        particles->init();
    }
    node.addChild(system.get());
}

// ---- Forces ----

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
