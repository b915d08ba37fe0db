// The default factory. Kinds whose engine classes belong to later work (skins, morphs,
// billboards) log that they are not built and give null, so construction skips them.
#include "ferrix/collada/CColladaFactory.h"

#include "collada/attributeMapOf.h"
#include "ferrix/IDevice.h"
#include "ferrix/collada/CBillboardSceneNode.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CCoronasSceneNode.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMesh.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CModularSkinnedMesh.h"
#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/collada/CMorphingMesh.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/collada/CSkinnedMesh.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"
#include "ferrix/collada/createMaterialRenderer.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::collada
{

namespace
{

/// Logs that this factory cannot build kind yet and gives the null result.
std::nullptr_t notBuilt(const char* kind)
{
    os::Printer::log("scene factory: not built by this engine yet", kind, ELL_WARNING);
    return nullptr;
}

/// The vertex-binding list of an instance material for renderer's driver family; -1 for none.
int bindingListOf(const video::CMaterialRenderer& renderer)
{
    const core::u32 type = renderer.getDriver() != nullptr
                               ? core::u32(renderer.getDriver()->getDriverType())
                               : 0xFFFFFFFFu;
    if ((type & 0x7) != 0)
    {
        return 1;
    }
    if ((type & 0x18) != 0)
    {
        return 2;
    }
    if ((type & 0x60) != 0)
    {
        return 0;
    }
    return (type & 0x300) != 0 ? 3 : -1;
}

scene::ISceneNode* findLight(const char* url)
{
    if (url == nullptr || CResFileManager::Inst == nullptr ||
        CResFileManager::Inst->getDevice() == nullptr)
    {
        return nullptr;
    }
    scene::CSceneManager* sceneManager = CResFileManager::Inst->getDevice()->getSceneManager();
    if (sceneManager == nullptr)
    {
        return nullptr;
    }
    const char* hash = std::strchr(url, '#');
    scene::ISceneNode* node = sceneManager->getSceneNodeFromUID(hash != nullptr ? hash + 1 : url);
    return node != nullptr && node->getType() == scene::ESNT_LIGHT ? node : nullptr;
}

}  // namespace

CColladaFactory::~CColladaFactory() = default;

boost::intrusive_ptr<CSceneNodeAnimator> CColladaFactory::createAnimator(
    const CColladaDatabase& database, const SLibraryAnimationClips* library)
{
    (void)library;
    return boost::intrusive_ptr<CSceneNodeAnimator>(
        new (memory::EMH_DEFAULT) CSceneNodeAnimator(database), false);
}

// ---- Materials ----

void CColladaFactory::getAdditionalEffects(const CColladaDatabase&, const SEffect*, SEffectList&) {}

std::string CColladaFactory::getEffectName(const CColladaDatabase&, const char* name, const char*)
{
    return name != nullptr ? name : "";
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
    const CColladaDatabase&, video::IVideoDriver*, const SEffect*, CRootSceneNode*)
{
    return nullptr;
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver, const SEffect* effect,
    const char* name, const char* fileName, CRootSceneNode* root)
{
    video::CMaterialRendererManager* manager =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    if (manager == nullptr)
    {
        return nullptr;
    }
    if (effect == nullptr)
    {
        os::Printer::log("Effect could not be loaded, using pink wireframe.", ELL_ERROR);
        return manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame");
    }
    const std::string rendererName = getEffectName(database, name, fileName);
    if (video::CMaterialRenderer* existing =
            manager->getRenderer(manager->getId(rendererName.c_str())))
    {
        return existing;
    }
    SEffectList list;
    list.Entries.push_back({&database, effect});
    getAdditionalEffects(database, effect, list);
    return collada::createMaterialRenderer(database, driver, rendererName.c_str(), list, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(
    const CColladaDatabase& database, video::IVideoDriver* driver, const SMaterial* material,
    CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    const SCollada* colladaRoot = database.getRoot();
    if (file == nullptr || colladaRoot == nullptr || material == nullptr)
    {
        return nullptr;
    }
    // The effect was resolved when the file was post-processed; it may live in another file,
    // which then answers for its records.
    const core::s64 offset = file->offsetOf(material);
    const core::s64 first = file->offsetOf(file->array(colladaRoot->Materials));
    const core::u32 index = offset >= 0 && first >= 0
                                ? static_cast<core::u32>((offset - first) / sizeof(SMaterial))
                                : 0xFFFFFFFF;
    CResFile* resFile = database.getResFile();
    CResFile* effectFile = resFile != nullptr ? resFile->getMaterialEffectFile(index) : nullptr;
    const SEffect* effect = resFile != nullptr ? resFile->getMaterialEffect(index) : nullptr;
    const CColladaDatabase effectDatabase(effectFile, this);
    const char* url = file->getString(material->EffectUrl);
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        createMaterialRenderer(effectFile != nullptr ? effectDatabase : database, driver, effect,
                               url != nullptr && url[0] != '\0' ? url + 1 : "",
                               file->getString(material->EffectFile), root);
    return collada::createMaterial(database, driver, renderer, material, root);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CColladaFactory::createMaterialVertexAttributeMap(const CColladaDatabase& database,
                                                  const SInstanceMaterial* instance,
                                                  scene::IMesh* mesh, video::CMaterial* material,
                                                  core::u32 bufferIndex, bool forceNew)
{
    CResFile* file = database.getResFile();
    if (file == nullptr || instance == nullptr || mesh == nullptr || material == nullptr ||
        !material->getRenderer() || bufferIndex >= mesh->getMeshBufferCount())
    {
        return nullptr;
    }
    if (video::CMaterialVertexAttributeMap* cached = file->getAttributeMap(instance))
    {
        if (!forceNew)
        {
            return cached;
        }
    }
    video::CMaterialRenderer& renderer = *material->getRenderer();
    const int list = bindingListOf(renderer);
    if (list < 0)
    {
        return nullptr;
    }
    // One slot per pass of every technique, in order.
    std::vector<core::u32> firstSlot(renderer.getTechniqueCount() + 1u, 0);
    for (core::u8 t = 0; t < renderer.getTechniqueCount(); ++t)
    {
        firstSlot[t + 1u] = firstSlot[t] + renderer.getPassCount(t);
    }
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
        new (memory::EMH_DEFAULT) video::CMaterialVertexAttributeMap(firstSlot.back());
    if (file->getAttributeMap(instance) == nullptr)
    {
        file->setAttributeMap(instance, map);
    }
    const video::CVertexStreams* streams = mesh->getMeshBuffer(bufferIndex)->Streams.get();
    std::vector<bool> filled(firstSlot.back(), false);
    const res::File& image = file->getFile();
    const vector<STechniqueVertexBinding>& techniques = instance->VertexBindings[list];
    for (core::u32 i = 0; i < techniques.Count; ++i)
    {
        const STechniqueVertexBinding* technique = image.at(techniques, i);
        const core::u8 t =
            technique != nullptr ? renderer.getTechniqueID(image.getString(technique->Name)) : 255;
        for (core::u32 k = 0;
             t != 255 && k < technique->Passes.Count && k < renderer.getPassCount(t); ++k)
        {
            const SPassVertexBinding* pass = image.at(technique->Passes, k);
            if (pass != nullptr)
            {
                map->set(firstSlot[t] + k, attributeMapOf(image, streams, pass->Pairs));
                filled[firstSlot[t] + k] = true;
            }
        }
    }
    const boost::intrusive_ptr<video::CVertexAttributeMap> shared =
        new (memory::EMH_DEFAULT) video::CVertexAttributeMap(streams);
    for (core::u32 slot = 0; slot < filled.size(); ++slot)
    {
        if (!filled[slot])
        {
            map->set(slot, shared);
        }
    }
    return map;
}

// ---- Geometry and nodes ----

SBufferConfig CColladaFactory::getVertexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
    return {video::EBU_CLIENT_MEMORY, 0, 0};
}

SBufferConfig CColladaFactory::getIndexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
    return {video::EBU_CLIENT_MEMORY, 0, 0};
}

bool CColladaFactory::isSharingMeshBuffers(const CColladaDatabase&, const SGeometry*)
{
    return true;
}

boost::intrusive_ptr<IMesh> CColladaFactory::createGeometry(const CColladaDatabase& database,
                                                            video::IVideoDriver* driver,
                                                            const SGeometry* geometry)
{
    return new (memory::EMH_DEFAULT)
        CMesh(database, driver, *geometry, getVertexBufferConfig(database, geometry),
              getIndexBufferConfig(database, geometry), isSharingMeshBuffers(database, geometry));
}

boost::intrusive_ptr<CSceneNode> CColladaFactory::createNode(const CColladaDatabase& database,
                                                             const SNode* record)
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNode(database, record));
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createMeshNode(
    const CColladaDatabase&, const boost::intrusive_ptr<IMesh>& mesh, const void*)
{
    return adopt(new (memory::EMH_DEFAULT)
                     CMeshSceneNode(mesh, nullptr, -1, core::vector3df(0.0f, 0.0f, 0.0f),
                                    core::quaternion(), core::vector3df(1.0f, 1.0f, 1.0f)));
}

boost::intrusive_ptr<CLightSceneNode> CColladaFactory::createLight(const CColladaDatabase& database,
                                                                   const SLight* record)
{
    return adopt(new (memory::EMH_DEFAULT) CLightSceneNode(database, record));
}

boost::intrusive_ptr<CCameraSceneNode> CColladaFactory::createCameraNode(
    const CColladaDatabase& database, const SCamera* record)
{
    return adopt(new (memory::EMH_DEFAULT) CCameraSceneNode(database, record));
}

boost::intrusive_ptr<CCoronasSceneNode> CColladaFactory::createCoronas(
    const CColladaDatabase& database, video::IVideoDriver* driver, const SCoronas* record,
    CRootSceneNode* root)
{
    return adopt(new (memory::EMH_DEFAULT) CCoronasSceneNode(database, driver, record, root));
}

boost::intrusive_ptr<CRootSceneNode> CColladaFactory::createScene(const CColladaDatabase& database)
{
    return adopt(new (memory::EMH_DEFAULT) CRootSceneNode(database));
}

boost::intrusive_ptr<scene::IMesh> CColladaFactory::createMorph(const CColladaDatabase& database,
                                                                video::IVideoDriver* driver,
                                                                const SController* controller,
                                                                CRootSceneNode* root)
{
    const boost::intrusive_ptr<CMorphingMesh> mesh =
        new (memory::EMH_DEFAULT) CMorphingMesh(database, driver, *controller, root);
    return mesh->isValid() ? mesh : nullptr;
}

boost::intrusive_ptr<scene::IMesh> CColladaFactory::createSkin(const CColladaDatabase& database,
                                                               video::IVideoDriver* driver,
                                                               const SController* controller,
                                                               CRootSceneNode* root)
{
    const boost::intrusive_ptr<CSkinnedMesh> mesh =
        new (memory::EMH_DEFAULT) CSkinnedMesh(database, driver, *controller, root);
    return mesh->isValid() ? mesh : nullptr;
}

boost::intrusive_ptr<scene::IMesh> CColladaFactory::createModularSkin(
    const CColladaDatabase& database, video::IVideoDriver* driver,
    const SInstanceModularSkin* instance, CRootSceneNode* root)
{
    return new (memory::EMH_DEFAULT) CModularSkinnedMesh(database, instance, root, driver);
}

// ---- Nodes ----

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createBillboard(
    const CColladaDatabase& database, const SNode* node)
{
    return adopt(new (memory::EMH_DEFAULT) CBillboardSceneNode(database, node));
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createSkinNode(const CColladaDatabase&,
                                                                        scene::IMesh* mesh,
                                                                        const void*)
{
    auto* skinned = static_cast<IMesh*>(mesh);
    if (skinned == nullptr || (skinned->getType() != IMesh::ET_SKINNED &&
                               skinned->getType() != IMesh::ET_MODULAR_SKINNED))
    {
        return notBuilt("skinned mesh node without a skinned mesh");
    }
    return adopt(new (memory::EMH_DEFAULT)
                     CSkinnedMeshSceneNode(static_cast<ISkinnedMesh*>(skinned)));
}

boost::intrusive_ptr<scene::ISceneNode> CColladaFactory::createModularSkinNode(
    const CColladaDatabase&, scene::IMesh* mesh, const void*)
{
    auto* modular = static_cast<IMesh*>(mesh);
    if (modular == nullptr || modular->getType() != IMesh::ET_MODULAR_SKINNED)
    {
        return notBuilt("modular skinned mesh node without a modular skinned mesh");
    }
    return adopt(new (memory::EMH_DEFAULT)
                     CModularSkinnedMeshSceneNode(static_cast<CModularSkinnedMesh*>(modular)));
}

// ---- External lights ----

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
                                                              video::CMaterial*, core::u16,
                                                              core::u32, const char* url)
{
    return findLight(url);
}

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
                                                              video::CMaterialRenderer*, core::u16,
                                                              core::u32, const char* url)
{
    return findLight(url);
}

}  // namespace ferrix::collada
