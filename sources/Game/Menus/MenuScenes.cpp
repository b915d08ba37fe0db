#include "Game/Menus/MenuScenes.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/ColladaFactory.h"
#include "Core/Verizude/SceneManager.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/os/Printer.h"

namespace MenuScenes
{

ferrix::scene::CSceneManager* Scene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

ferrix::scene::ISceneNode* Build(const char* file)
{
    ferrix::scene::CSceneManager* scene = Scene();
    if (scene == nullptr)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> built =
        ferrix::collada::CColladaDatabase::constructScene(scene->getVideoDriver(), file, true,
                                                          &ColladaFactory::s_factory);
    if (!built)
    {
        ferrix::os::Printer::log("menu scene: cannot build", file, ferrix::ELL_WARNING);
        return nullptr;
    }
    scene->getRootSceneNode()->addChild(built.get());
    scene->setAmbientLight(ferrix::video::SColorf(AMBIENT, AMBIENT, AMBIENT, 1.0f));
    if (auto* gameScene = dynamic_cast<SceneManager*>(scene))
    {
        ferrix::scene::ISceneNode::NodeArray lights;
        scene->getSceneNodesFromType(ferrix::scene::ESNT_LIGHT, lights, built.get());
        gameScene->GetLightSetManager().m_levelLights.assign(lights.begin(), lights.end());
    }
    return built.get();
}

void ForgetLights()
{
    if (auto* gameScene = dynamic_cast<SceneManager*>(Scene()))
    {
        gameScene->GetLightSetManager().m_levelLights.clear();
    }
}

}  // namespace MenuScenes
