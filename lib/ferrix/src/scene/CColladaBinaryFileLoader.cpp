#include "scene/CColladaBinaryFileLoader.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IAnimatedMesh.h"

#include <cstring>

namespace ferrix::scene
{

CColladaBinaryFileLoader::CColladaBinaryFileLoader(
    CSceneManager* sceneManager, const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
    : m_sceneManager(sceneManager), m_fileSystem(fileSystem)
{
}

bool CColladaBinaryFileLoader::isALoadableFileExtension(const char* fileName) const
{
    return fileName != nullptr && std::strstr(fileName, ".bdae") != nullptr;
}

boost::intrusive_ptr<IAnimatedMesh> CColladaBinaryFileLoader::createMesh(io::IReadFile*)
{
    return nullptr;
}

boost::intrusive_ptr<ISceneNode> CColladaBinaryFileLoader::createScene(io::IReadFile* file)
{
    if (file == nullptr || m_sceneManager == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<ISceneNode> scene = constructScene(file);
    if (scene == nullptr)
    {
        return nullptr;
    }
    m_sceneManager->getRootSceneNode()->addChild(scene.get());
    return scene;
}

boost::intrusive_ptr<ISceneNode> CColladaBinaryFileLoader::constructScene(io::IReadFile* file)
{
    os::Printer::log("Binary scene files cannot be built without the scene-file reader",
                     file->getFileName(), ELL_ERROR);
    return nullptr;
}

}  // namespace ferrix::scene
