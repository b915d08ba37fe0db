#pragma once

#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/IMeshLoader.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class CSceneManager;

/// Loader of binary scene files (".bdae"): builds the file's scene under the scene manager's
/// root node instead of giving a mesh. One reference held by the creator.
class CColladaBinaryFileLoader : public IMeshLoader
{
public:
    /// sceneManager is not held; the file system is.
    CColladaBinaryFileLoader(CSceneManager* sceneManager,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem);

    /// True when ".bdae" occurs anywhere in the name.
    bool isALoadableFileExtension(const char* fileName) const override;
    /// Always null: a scene file gives a scene, not a mesh.
    boost::intrusive_ptr<IAnimatedMesh> createMesh(io::IReadFile* file) override;
    /// The file's scene added under the root node, or null when the file gives none.
    boost::intrusive_ptr<ISceneNode> createScene(io::IReadFile* file) override;

protected:
    /// Builds the file's scene with its animator attached, or null. The scene-file reader of the
    /// engine supplies it; without it nothing is built.
    virtual boost::intrusive_ptr<ISceneNode> constructScene(io::IReadFile* file);

    CSceneManager* getSceneManager() const { return m_sceneManager; }

private:
    CSceneManager* m_sceneManager;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
};

}  // namespace ferrix::scene
