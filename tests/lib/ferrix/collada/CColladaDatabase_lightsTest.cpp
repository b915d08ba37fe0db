#include "SceneConstruction.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace testing_support::scene_construction;

TEST_F(SceneConstructionTest, LightReferencesBindToTheTreesLightsOnceItIsBuilt)
{
    ASSERT_TRUE(ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, fixture("scene.bdae").c_str());
    ASSERT_NE(root, nullptr);
    SShaderParameterDef lamp;
    lamp.Name = "lamp";
    lamp.ValueType = ESPVT_LIGHT;
    lamp.ArraySize = 2;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    const boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(
        new CMaterialRenderer("lamps", CMaterialRenderer::Array<SShaderParameterDef>{lamp},
                              std::move(techniques)),
        "m", 0);

    // The known light binds, for a material and for a renderer's default; an unknown one is
    // logged and left unset; the queue empties.
    root->addURLToResolve(material.get(), 0, 0, "#lamp-light");
    root->addURLToResolve(material.get(), 0, 1, "#no-such-light");
    root->addURLToResolve(material->getRenderer().get(), 0, 1, "#lamp-light");
    testing_support::CapturingLogger log;
    root->resolveURLs();
    boost::intrusive_ptr<CLight> bound;
    ASSERT_TRUE(material->getParameter(0, 0, bound));
    EXPECT_EQ(bound, root->getLight("lamp-light")->getLight());
    ASSERT_TRUE(material->getParameter(0, 1, bound));
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(material->getRenderer()->getLightDefaults(0)[1],
              root->getLight("lamp-light")->getLight());
    const std::string once = log.text();
    EXPECT_NE(once.find("failed to resolve light parameter"), std::string::npos) << once;
    root->resolveURLs();
    EXPECT_EQ(log.text(), once) << "the queue is empty";
}

class LampParameterTest : public ApiSceneConstructionTest
{
};

TEST_P(LampParameterTest, AMaterialNamingALightIsLitByItThroughItsOwnParameter)
{
    ASSERT_TRUE(ready());
    const std::string folder = "lamp_parameter_es" + std::to_string(GetParam());
    const std::string path = texturedSampleScene(folder.c_str(), "lamp_parameter.bdae");
    testing_support::CapturingLogger log;
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    const boost::intrusive_ptr<CMaterial> material = root->getMaterial(0u);
    ASSERT_NE(material, nullptr);
    const CMaterialRenderer& renderer = *material->getRenderer();
    const core::u16 lamp = renderer.getParameterID(ESPT_LIGHT);
    ASSERT_NE(lamp, 0xFFFF) << log.text();
    boost::intrusive_ptr<CLight> bound;
    ASSERT_TRUE(material->getParameter(lamp, 0, bound));
    EXPECT_EQ(bound, root->getLight("lamp-light")->getLight());
    manager->getRootSceneNode()->addChild(root.get());
    manager->setActiveCamera(root->getCameras().front());
    expectLitTexturedCrate(("scene_construction_" + folder + ".png").c_str());

    // The same light moved behind the crate leaves the face turned to the lamp in the ambient
    // light, though the scene's lamp still shines on it.
    STransformationSource* source = nullptr;
    const boost::intrusive_ptr<CLight> behind = bound->clone(&source);
    core::matrix4 far;
    far.setTranslation(core::vector3df(0.0f, 0.5f, 20.0f));
    source->own(&far);
    ASSERT_TRUE(material->setParameter(lamp, 0, behind));
    const boost::intrusive_ptr<CImage> shot = draw();
    ASSERT_NE(shot, nullptr);
    EXPECT_LT(at(*shot, 66, 67).getRed(), 80u);
    keepOnFailure(shot, ("scene_construction_" + folder + "_behind.png").c_str());
    root->remove();
}

INSTANTIATE_TEST_SUITE_P(Apis, LampParameterTest, ::testing::Values(2, 1), apiName);

}  // namespace
