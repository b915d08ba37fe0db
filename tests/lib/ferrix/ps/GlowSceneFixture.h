#pragma once

#include "FerrixTestPaths.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

/// The crate scene compiled from glTF whose clip "glow" (2.5 to 3.5 s) fades the material
/// "crate_wood" from white through (1, 0.5, 0.5) to red and steps its roughness (1, 0.5,
/// 0.25); its key data held for the particle systems.
struct GlowSceneFixture : ::testing::Test
{
    static constexpr ferrix::collada::SChannel::Type MATERIAL_PARAMETER = 86;

    GlowSceneFixture()
    {
        files->setAnimationStreamingManager(&streaming);
        block = streaming.getAnimationBlock({database, database.getAnimationClip(0), 2500});
    }
    ~GlowSceneFixture() override
    {
        block = nullptr;
        files->drop();
    }

    /// The track of the crate material's parameter, or null.
    const ferrix::collada::SAnimation* track(const char* parameter)
    {
        return database.getAnimation("crate_wood", MATERIAL_PARAMETER, parameter);
    }
    /// What a system's "AnimationDatabase" takes to read the clip's keys.
    void* animationData() const { return block ? block->getData() : nullptr; }

    ferrix::collada::CResFileManager* files = new ferrix::collada::CResFileManager(nullptr);
    ferrix::collada::CAnimationStreamingManager streaming;
    std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/glow.bdae";
    ferrix::collada::CColladaDatabase database{path.c_str(),
                                               &ferrix::collada::CColladaDatabase::DefaultFactory};
    boost::intrusive_ptr<ferrix::collada::CAnimationBlock> block;
};

}  // namespace testing_support
