#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CMorphingMesh.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/ISkinnedMesh.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstring>

// Skin and morph controllers: built by the factory, then registered with the root of their tree
// (skins to find their joints once the tree exists, morphs for the weight animations).

namespace ferrix::collada
{

namespace
{

constexpr core::u32 KIND_SKIN = 0;
constexpr core::u32 KIND_MORPH = 1;

}  // namespace

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver,
                                                                  const SController* controller,
                                                                  CRootSceneNode* root) const
{
    if (controller == nullptr || root == nullptr)
    {
        return nullptr;
    }
    if (controller->Kind == KIND_SKIN)
    {
        const boost::intrusive_ptr<scene::IMesh> mesh =
            m_factory->createSkin(*this, driver, controller, root);
        auto* skin = static_cast<IMesh*>(mesh.get());
        if (skin != nullptr && skin->getType() == IMesh::ET_SKINNED)
        {
            root->attachSkin(static_cast<ISkinnedMesh*>(skin));
        }
        return skin;
    }
    if (controller->Kind == KIND_MORPH)
    {
        const boost::intrusive_ptr<scene::IMesh> mesh =
            m_factory->createMorph(*this, driver, controller, root);
        auto* morph = static_cast<IMesh*>(mesh.get());
        if (morph != nullptr && morph->getType() == IMesh::ET_MORPHING)
        {
            root->addMorphingMesh(static_cast<CMorphingMesh*>(morph));
        }
        return morph;
    }
    return nullptr;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver,
                                                                  const char* id,
                                                                  CRootSceneNode* root) const
{
    unsigned int mask = EFM_CONTROLLERS;
    const void* record = id != nullptr ? find(id, mask) : nullptr;
    return constructController(driver, static_cast<const SController*>(record), root);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver,
                                                                  const SInstanceRecord* instance,
                                                                  CRootSceneNode* root,
                                                                  bool processBufferMode) const
{
    const char* url = getString(instance->Url);
    const char* id = url != nullptr && url[0] == '#' ? url + 1 : url;
    boost::intrusive_ptr<IMesh> mesh = constructController(driver, id, root);
    if (!mesh)
    {
        os::Printer::logf(ELL_WARNING, "%s: controller %s not built, instance skipped",
                          getResFile()->getName(), id != nullptr ? id : "?");
        return nullptr;
    }
    // The skinning technique is chosen from the materials at init, so they come first; the
    // attribute maps depend on the drawn buffers, which init makes.
    for (core::u32 j = 0; j < instance->Materials.Count; ++j)
    {
        const boost::intrusive_ptr<video::CMaterial> material =
            getInstanceMaterial(driver, getFile()->at(instance->Materials, j), *root);
        if (material)
        {
            mesh->setMaterial(j, material, nullptr);
        }
    }
    mesh->init(driver, processBufferMode);
    for (core::u32 j = 0; j < instance->Materials.Count && j < mesh->getMeshBufferCount(); ++j)
    {
        const boost::intrusive_ptr<video::CMaterial> material = mesh->getMaterial(j);
        mesh->setMaterial(j, material,
                          m_factory->createMaterialVertexAttributeMap(
                              *this, getFile()->at(instance->Materials, j), mesh.get(),
                              material.get(), j, false));
    }
    return mesh;
}

}  // namespace ferrix::collada
