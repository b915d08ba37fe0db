#include "Core/Verizude/AssetManager.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/SceneManager.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"

namespace
{

/// The device's scene manager; null (logged) without one.
ferrix::scene::CSceneManager* DeviceSceneManager(const char* file)
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    if (scene == nullptr)
    {
        ferrix::os::Printer::log("AssetManager: no scene to load", file != nullptr ? file : "",
                                 ferrix::ELL_WARNING);
    }
    return scene;
}

}  // namespace

AssetManager* AssetManager::GetAssetManager()
{
    static AssetManager s_assets;
    return &s_assets;
}

boost::intrusive_ptr<ferrix::scene::ISceneNode> AssetManager::loadSceneNode(const char* file,
                                                                            const char* node,
                                                                            bool unused,
                                                                            int unusedHint)
{
    (void)unused;
    (void)unusedHint;
    ferrix::scene::CSceneManager* scene = DeviceSceneManager(file);
    return scene != nullptr ? SceneManager::LoadScene(*scene, file, node, false, node != nullptr)
                            : nullptr;
}

void AssetManager::preloadSceneNode(const char* file, const char* node, bool unused, int unusedHint)
{
    (void)unused;
    (void)unusedHint;
    // Only the game's scene keeps preloaded scenes.
    if (auto* scene = dynamic_cast<SceneManager*>(DeviceSceneManager(file)))
    {
        scene->PreloadScene(file, node);
    }
}
