#pragma once

#include "Core/Verizude/ColladaFactory.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"
#include "support/GameGLDevice.h"
#include "support/SampleBundle.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CEmptySceneNode.h"

#include <vector>

/// The sample character on a headless ES 2.0 device: its skeleton and skin built by the game's
/// scene factory from the template clip's file, and a character animation set of the sample
/// clips (flushed at the end).
class SampleCharacter
{
public:
    static constexpr int SET = 7;

    SampleCharacter()
    {
        if (gl.device == nullptr)
        {
            return;
        }
        idle = Id("idle");
        walk = Id("walk");
        const int pose = Id("template");
        AnimSetManager& sets = Singleton<AnimSetManager>::s_inst;
        sets.AddAnim(SET, idle);
        sets.AddAnim(SET, walk);
        sets.AddTemplateAnim(SET, pose);
        root = BuildScene(gl);
    }
    ~SampleCharacter()
    {
        if (root)
        {
            root->removeAnimators();
        }
        root = nullptr;
        Singleton<AnimSetManager>::s_inst.Flush();
    }
    SampleCharacter(const SampleCharacter&) = delete;
    SampleCharacter& operator=(const SampleCharacter&) = delete;

    static int Id(const char* clip) { return Arrays::GetMemberIDByString<Arrays::AnimDict>(clip); }
    /// The sample character's skeleton and skin from the template clip's file, built by the
    /// game's scene factory on gl's device (null when not built as a RootSceneNode).
    static boost::intrusive_ptr<RootSceneNode> BuildScene(const GameGLDevice& gl)
    {
        const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> built =
            ferrix::collada::CColladaDatabase::constructScene(
                gl.device->getVideoDriver(), Arrays::AnimDict::members[Id("template")].Name, false,
                &ColladaFactory::s_factory);
        return boost::intrusive_ptr<RootSceneNode>(dynamic_cast<RootSceneNode*>(built.get()));
    }

    /// As a model file does: a node between the root and the skeleton stands the Y-up skeleton
    /// upright (a quarter turn about x, the walk's forward +z becoming +y) at scale.
    void StandUpright(float scale)
    {
        const boost::intrusive_ptr<ferrix::scene::ISceneNode> stand(
            new (ferrix::memory::EMH_DEFAULT) ferrix::scene::CEmptySceneNode(-1), false);
        std::vector<boost::intrusive_ptr<ferrix::scene::ISceneNode>> skeleton;
        for (ferrix::scene::ISceneNode& child : root->getChildren())
        {
            skeleton.emplace_back(&child);
        }
        for (const auto& child : skeleton)
        {
            stand->addChild(child.get());
        }
        stand->setRotation(ferrix::core::quaternion(0.70710678f, 0.0f, 0.0f, 0.70710678f));
        stand->setScale({scale, scale, scale});
        root->addChild(stand.get());
    }

    GameGLDevice gl{64};
    SampleArrays arrays;
    int idle = -1;
    int walk = -1;
    /// The character's root, a RootSceneNode (null when not built so).
    boost::intrusive_ptr<RootSceneNode> root;
};
