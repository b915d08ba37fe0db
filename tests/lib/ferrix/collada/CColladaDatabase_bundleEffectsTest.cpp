#include "SceneConstruction.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/ICodeShaderManager.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace testing_support::scene_construction;

/// Every scene file of the sample bundle, then the sample scene whose material brings its own
/// light (beside its texture).
std::vector<std::string> effectFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(FERRIX_SAMPLE_BUNDLE_DIR, error))
    {
        if (entry.path().extension() == ".bdae")
        {
            files.push_back(entry.path().string());
        }
    }
    EXPECT_FALSE(error) << error.message();
    files.push_back(texturedSampleScene("bundle_effects_lamp", "lamp_parameter.bdae"));
    return files;
}

class BundleEffectsTest : public ApiSceneConstructionTest
{
};

// The game builds every effect and material of its scene files on either pipeline; none of
// them may log a warning, which would only be noise the player's log fills up with.
TEST_P(BundleEffectsTest, EveryEffectAndMaterialBuildsWithoutAWarning)
{
    ASSERT_TRUE(ready());
    if (GetParam() == 2)
    {
        // The game runs in the bundle, whose shader preamble the code files expect.
        static_cast<ICodeShaderManager*>(driver->getShaderManager())
            ->initAdditionalConfig(
                (std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/glsl.config").c_str());
    }
    const std::vector<std::string> files = effectFiles();
    ASSERT_GT(files.size(), 3u);
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        testing_support::CapturingLogger log;
        const collada::CColladaDatabase database(path.c_str(),
                                                 &collada::CColladaDatabase::DefaultFactory);
        const collada::SCollada* root = database.getRoot();
        ASSERT_NE(root, nullptr);
        for (core::u32 i = 0; i < root->Effects.Count; ++i)
        {
            const char* id = database.getString(database.getFile()->at(root->Effects, i)->Id);
            ASSERT_NE(id, nullptr);
            EXPECT_NE(database.constructEffect(driver, id, nullptr), nullptr) << id;
        }
        for (core::u32 i = 0; i < root->Materials.Count; ++i)
        {
            EXPECT_NE(database.constructMaterial(driver, database.getFile()->at(root->Materials, i),
                                                 nullptr),
                      nullptr);
        }
        for (const testing_support::CapturingLogger::Line& line : log.lines)
        {
            EXPECT_LT(line.level, ELL_WARNING) << line.text;
        }
        // Renderers are built once per name: the next file's effects of the same names must be
        // built anew.
        driver->getMaterialRendererManager()->removeAll(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, BundleEffectsTest, ::testing::Values(2, 1), apiName);

}  // namespace
