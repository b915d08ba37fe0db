#pragma once

#include "Core/Verizude/Nodes/Animators/Animator.h"
#include "GameTestPaths.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/memory/allocHooks.h"
#include "video/CNullDriver.h"

#include <string>

/// Stands in for the game's scene factory, which is not built yet: scene files get the game's
/// Animator.
class GameAnimatorFactory : public ferrix::collada::CColladaFactory
{
public:
    boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> createAnimator(
        const ferrix::collada::CColladaDatabase& database,
        const ferrix::collada::SLibraryAnimationClips*) override
    {
        return boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator>(
            new (ferrix::memory::EMH_DEFAULT) Animator(database), false);
    }
};

/// The scene-file manager with the animation streaming manager the animators fetch their keys
/// from, for the life of the object.
class AnimationFiles
{
public:
    AnimationFiles()
    {
        m_streaming.setMaximumCacheSize(512000);
        m_files->setAnimationStreamingManager(&m_streaming);
    }
    ~AnimationFiles() { m_files->setAnimationStreamingManager(nullptr); }
    AnimationFiles(const AnimationFiles&) = delete;
    AnimationFiles& operator=(const AnimationFiles&) = delete;

private:
    ferrix::collada::CAnimationStreamingManager m_streaming;
    boost::intrusive_ptr<ferrix::collada::CResFileManager> m_files{
        new ferrix::collada::CResFileManager(nullptr), false};
};

/// The sample bundle's animated crate ("crate" walks from x 0 to x 4 and turns by 1 radian a
/// second about Y in its clip "walk", 0 to 2 s) on the null driver, with game animators.
class CrateAnimators
{
public:
    CrateAnimators()
    {
        m_root = ferrix::collada::CColladaDatabase::constructScene(m_driver.get(), Path().c_str(),
                                                                   true, &m_factory);
    }

    static std::string Path()
    {
        return std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animated_crate.bdae";
    }

    /// The file's game animator on the root (null when the file did not load).
    Animator* RootAnimator() const
    {
        return m_root && !m_root->getAnimators().empty()
                   ? static_cast<Animator*>(m_root->getAnimators().front().get())
                   : nullptr;
    }
    /// Another game animator over the file, not bound to anything.
    boost::intrusive_ptr<Animator> NewAnimator()
    {
        auto made =
            ferrix::collada::CColladaDatabase::constructAnimator(Path().c_str(), &m_factory);
        return boost::intrusive_ptr<Animator>(static_cast<Animator*>(made.get()));
    }
    ferrix::collada::CRootSceneNode* Root() const { return m_root.get(); }

private:
    GameAnimatorFactory m_factory;
    AnimationFiles m_files;
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> m_root;
};
