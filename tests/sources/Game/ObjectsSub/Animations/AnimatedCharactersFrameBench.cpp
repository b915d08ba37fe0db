// A frame of the game's scene with animated characters on the real ES 2.0 driver (llvmpipe):
// each a root node of the game's scene factory over the sample skeleton, walking through a
// blended controller with root motion; half stand in the camera's view (full animation steps),
// half behind it (time-only steps). One frame: the enlarged view, the scene's update and its
// drawing, as the application runs them.
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/BlendedAnimSetController.h"
#include "support/SampleCharacter.h"

#include "ferrix/scene/CSceneManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

constexpr float CHARACTERS_FRAME_MS = 33.0f;

struct Actor
{
    std::unique_ptr<GameObject> object;
    std::unique_ptr<BlendedAnimSetController> controller;
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> root;
};

void BM_SceneFrameWithAnimatedCharacters(benchmark::State& state)
{
    if (chdir(SAMPLE_BUNDLE_DIR) != 0)
    {
        state.SkipWithError("no sample bundle");
        return;
    }
    SampleCharacter character;
    if (character.gl.device == nullptr || !character.root)
    {
        state.SkipWithError("no device or no sample character");
        return;
    }
    ferrix::scene::CSceneManager* scene = character.gl.device->getSceneManager();
    scene->addCameraSceneNode(nullptr, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 100.0f});
    const int pose = SampleCharacter::Id("template");
    std::vector<Actor> actors(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < actors.size(); ++i)
    {
        Actor& actor = actors[i];
        actor.root = ferrix::collada::CColladaDatabase::constructScene(
            character.gl.device->getVideoDriver(), Arrays::AnimDict::members[pose].Name, false,
            &ColladaFactory::s_factory);
        auto* root = dynamic_cast<RootSceneNode*>(actor.root.get());
        if (root == nullptr)
        {
            state.SkipWithError("not a game root node");
            return;
        }
        actor.object = std::make_unique<GameObject>(ObjectBase::GO_OTHER);
        actor.object->SetRelativeAABB({-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}, false);
        // Even actors in front of the camera, odd ones behind it.
        const float z = i % 2 == 0 ? 30.0f : -60.0f;
        actor.object->SetPosition({static_cast<float>(i % 10) - 5.0f, 0.0f, z}, false);
        root->SetGameObject(actor.object.get());
        root->setPosition(actor.object->GetPosition().toVector());
        scene->getRootSceneNode()->addChild(root);
        actor.controller = std::make_unique<BlendedAnimSetController>(root, SampleCharacter::SET);
        actor.controller->m_blendTime = 200;
        if (!actor.controller->PlayClip(static_cast<unsigned>(character.walk), true, 0, 0))
        {
            state.SkipWithError("the walk does not play");
            return;
        }
    }
    for (auto _ : state)
    {
        RootSceneNode::ResetDebugCounters();
        RootSceneNode::UpdateEnlargedViewFrustum(scene);
        scene->update(CHARACTERS_FRAME_MS, false);
        scene->drawAll(nullptr);
    }
    state.counters["full steps/frame"] = RootSceneNode::s_dbgAnimatedNodeCount;
    state.counters["cheap steps/frame"] = RootSceneNode::s_dbgUpdateTimeNodeCount;
    for (Actor& actor : actors)
    {
        actor.controller.reset();
        actor.root->removeAnimators();
        actor.root->remove();
    }
}
BENCHMARK(BM_SceneFrameWithAnimatedCharacters)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
