#include "Core/Verizude/ColladaFactory.h"

#include "Core/Verizude/Nodes/Animators/Animator.h"
#include "Core/Verizude/Nodes/MeshSceneNode.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"

#include "ferrix/collada/CModularSkinnedMesh.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

ColladaFactory ColladaFactory::s_factory;

namespace
{

/// The mesh as a skinned scene-file mesh when it is one of type, else null (logged with the
/// file's name).
ferrix::collada::IMesh* MeshOfType(const ferrix::collada::CColladaDatabase& database,
                                   ferrix::scene::IMesh* mesh, bool modularOnly)
{
    auto* built = dynamic_cast<ferrix::collada::IMesh*>(mesh);
    const bool fits = built != nullptr &&
                      (built->getType() == ferrix::collada::IMesh::ET_MODULAR_SKINNED ||
                       (!modularOnly && built->getType() == ferrix::collada::IMesh::ET_SKINNED));
    if (!fits)
    {
        const ferrix::collada::CResFile* file = database.getResFile();
        ferrix::os::Printer::log("ColladaFactory: a skin node without a skinned mesh in",
                                 file != nullptr ? file->getName() : "", ferrix::ELL_WARNING);
        return nullptr;
    }
    return built;
}

}  // namespace

boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> ColladaFactory::createAnimator(
    const ferrix::collada::CColladaDatabase& database,
    const ferrix::collada::SLibraryAnimationClips* clips)
{
    (void)clips;
    return ferrix::adopt<ferrix::collada::CSceneNodeAnimator>(new (ferrix::memory::EMH_DEFAULT)
                                                                  Animator(database));
}

boost::intrusive_ptr<ferrix::collada::CRootSceneNode> ColladaFactory::createScene(
    const ferrix::collada::CColladaDatabase& database)
{
    return ferrix::adopt<ferrix::collada::CRootSceneNode>(new (ferrix::memory::EMH_DEFAULT)
                                                              RootSceneNode(database));
}

boost::intrusive_ptr<ferrix::scene::ISceneNode> ColladaFactory::createMeshNode(
    const ferrix::collada::CColladaDatabase& database,
    const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh, const void* extra)
{
    (void)database;
    (void)extra;
    return ferrix::adopt<ferrix::scene::ISceneNode>(new (ferrix::memory::EMH_DEFAULT)
                                                        MeshSceneNode(mesh));
}

boost::intrusive_ptr<ferrix::scene::ISceneNode> ColladaFactory::createSkinNode(
    const ferrix::collada::CColladaDatabase& database, ferrix::scene::IMesh* mesh,
    const void* extra)
{
    (void)extra;
    ferrix::collada::IMesh* skinned = MeshOfType(database, mesh, false);
    if (skinned == nullptr)
    {
        return nullptr;
    }
    return ferrix::adopt<ferrix::scene::ISceneNode>(
        new (ferrix::memory::EMH_DEFAULT)
            SkinnedMeshSceneNode(static_cast<ferrix::collada::ISkinnedMesh*>(skinned)));
}

boost::intrusive_ptr<ferrix::scene::ISceneNode> ColladaFactory::createModularSkinNode(
    const ferrix::collada::CColladaDatabase& database, ferrix::scene::IMesh* mesh,
    const void* extra)
{
    (void)extra;
    ferrix::collada::IMesh* modular = MeshOfType(database, mesh, true);
    if (modular == nullptr)
    {
        return nullptr;
    }
    return ferrix::adopt<ferrix::scene::ISceneNode>(
        new (ferrix::memory::EMH_DEFAULT) ModularSkinnedMeshSceneNode(
            static_cast<ferrix::collada::CModularSkinnedMesh*>(modular)));
}
