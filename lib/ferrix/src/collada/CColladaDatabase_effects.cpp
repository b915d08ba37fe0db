// Scene construction of effects and coronas: both come from the factory; a coronas instance
// naming no record, or one the factory does not build, is skipped with a log line.
#include "collada/findRecord.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CCoronasSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CMaterialRenderer.h"

namespace ferrix::collada
{

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(
    video::IVideoDriver* driver, const char* effectId, CRootSceneNode* root) const
{
    const SEffect* effect = getRoot() != nullptr ? getEffect(effectId) : nullptr;
    const char* id = effect != nullptr ? getString(effect->Id) : nullptr;
    return m_factory->createMaterialRenderer(*this, driver, effect, id != nullptr ? id : "",
                                             getResFile() != nullptr ? getResFile()->getName() : "",
                                             root);
}

boost::intrusive_ptr<scene::ISceneNode> CColladaDatabase::constructCoronas(
    const SInstanceRecord* instance, video::IVideoDriver* driver, CRootSceneNode* root) const
{
    const SCollada* file = getRoot();
    const char* id = instance != nullptr ? urlTarget(getString(instance->Url)) : nullptr;
    const SCoronas* record = file != nullptr ? findRecord(*this, file->Coronas, id) : nullptr;
    const boost::intrusive_ptr<CCoronasSceneNode> coronas =
        record != nullptr ? m_factory->createCoronas(*this, driver, record, root) : nullptr;
    if (!coronas)
    {
        os::Printer::logf(ELL_WARNING, "%s: coronas %s not built, instance skipped",
                          file != nullptr ? getResFile()->getName() : "(no file)",
                          id != nullptr ? id : "?");
        return nullptr;
    }
    for (core::u32 j = 0; root != nullptr && j < instance->Materials.Count; ++j)
    {
        const SInstanceMaterial* bound = getFile()->at(instance->Materials, j);
        const SMaterial* material =
            bound != nullptr ? getFile()->at(file->Materials, bound->MaterialIndex) : nullptr;
        coronas->setMaterial(root->getMaterial(material, driver));
    }
    return coronas;
}

}  // namespace ferrix::collada
