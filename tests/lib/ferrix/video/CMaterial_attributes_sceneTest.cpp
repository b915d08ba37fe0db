#include "FerrixTestPaths.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/io/EAttributeKind.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/ITexture.h"
#include "io/CAttributes.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;

// The material the sample scene's crate is drawn with, built as the game builds it, names the
// scene file its effect comes from and writes the texture it samples.
TEST(CMaterial_attributes_sceneTest, SampleSceneMaterialNamesItsFileAndTexture)
{
    testing_support::ES2DriverFixture gl(16, 16);
    ASSERT_TRUE(gl.ready());
    collada::CResFileManager* manager = new collada::CResFileManager(nullptr);
    {
        const std::string path =
            std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
        const collada::CColladaDatabase database(path.c_str(),
                                                 &collada::CColladaDatabase::DefaultFactory);
        ASSERT_NE(database.getResFile(), nullptr);
        const boost::intrusive_ptr<video::CMaterial> material =
            collada::CColladaDatabase::DefaultFactory.createMaterial(
                database, gl.driver.get(), database.getMaterial(0), nullptr);
        ASSERT_NE(material, nullptr);

        io::CAttributes out;
        material->serializeAttributes(&out);
        EXPECT_EQ(out.getString("Name"), material->getName());
        EXPECT_EQ(out.getString("Material Renderer"), "crate_wood-fx");
        EXPECT_STREQ(out.getString("BDAE File").c_str(), database.getResFile()->getName());

        const video::CMaterialRenderer& renderer = *material->getRenderer();
        const core::u16 id = renderer.getParameterID(video::ESPT_TEXTURE);
        ASSERT_NE(id, 0xFFFF);
        // Without a device the scene's images load no textures: the crate gets one here.
        const boost::intrusive_ptr<video::ITexture> texture = new video::ITexture();
        ASSERT_TRUE(material->setParameter(id, 0, texture));
        out.clear();
        material->serializeAttributes(&out);
        out.push("Parameters");
        out.push(renderer.getParameterDef(id).Name.c_str());
        EXPECT_STREQ(out.getEnum("Type"), "Texture");
        EXPECT_EQ(out.getAttributeType("value"), io::EAK_TEXTURE);
        EXPECT_EQ(out.getTexture("value"), texture);
    }
    manager->drop();
}
