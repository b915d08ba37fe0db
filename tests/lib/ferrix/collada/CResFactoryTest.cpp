#include "ferrix/collada/CResFactory.h"

#include "collada/AnimatedScene.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/video/ITexture.h"
#include "io/IoTestSupport.h"
#include "res/SceneFileSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ferrix;
using collada::CResFileManager;
using testing_support::NullDevice;

TEST(CResFactoryTest, ImagesGetTheirTexturesBesideTheFileNamedByPathOrId)
{
    // The scene's one image, "crate_wood_image", names "crate_wood.tga" beside it.
    namespace fs = std::filesystem;
    const testing_support::TempDir scratch;
    const fs::path folder = scratch.path;
    fs::copy_file(testing_support::sceneFixture("scene.bdae"), folder / "scene.bdae",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/textures/velmarch.tga",
                  folder / "crate_wood.tga", fs::copy_options::overwrite_existing);
    const std::string scene = (folder / "scene.bdae").string();

    for (const core::u8 byId : {0, 1})
    {
        SCOPED_TRACE(int(byId));
        const boost::intrusive_ptr<NullDevice> device = adopt(new NullDevice());
        CResFileManager& manager = *CResFileManager::Inst;
        manager.ImageIdsAsTextureNames = byId;
        collada::CResFile* file = manager.get(scene.c_str(), true);
        ASSERT_NE(file, nullptr);
        const boost::intrusive_ptr<video::ITexture> texture = file->getImageTexture(0);
        ASSERT_NE(texture, nullptr);
        if (byId != 0)
        {
            EXPECT_EQ(texture->getName(), "crate_wood_image");
        }
        else
        {
            EXPECT_NE(texture->getName().find("crate_wood"), std::string::npos);
        }
        // Fetching again replaces it with the same texture of the manager.
        manager.updateExternalResources(*file, nullptr);
        EXPECT_EQ(file->getImageTexture(0), texture);
    }
}
