#pragma once

#include "ferrix/collada/CColladaFactory.h"

/// The scene-file factory of the game: a scene built with it has a RootSceneNode at its root,
/// the game's mesh nodes for its meshes and the game's Animator for its clips. Not registered
/// with the engine: every game call that builds from a scene file passes s_factory.
class ColladaFactory : public ferrix::collada::CColladaFactory
{
public:
    boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> createAnimator(
        const ferrix::collada::CColladaDatabase& database,
        const ferrix::collada::SLibraryAnimationClips* clips) override;
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> createScene(
        const ferrix::collada::CColladaDatabase& database) override;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> createMeshNode(
        const ferrix::collada::CColladaDatabase& database,
        const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh, const void* extra) override;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> createSkinNode(
        const ferrix::collada::CColladaDatabase& database, ferrix::scene::IMesh* mesh,
        const void* extra) override;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> createModularSkinNode(
        const ferrix::collada::CColladaDatabase& database, ferrix::scene::IMesh* mesh,
        const void* extra) override;

    static ColladaFactory s_factory;
};
