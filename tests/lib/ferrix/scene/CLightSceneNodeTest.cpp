#include "ferrix/scene/CLightSceneNode.h"

#include "io/CAttributes.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::vector3df;
using ferrix::scene::CLightSceneNode;
using ferrix::scene::E_CULLING_TYPE;
using ferrix::video::CLight;
using testing_support::SceneNodeFixture;

constexpr float UNLIMITED = 3.4028235e38f;

struct LightRef
{
    explicit LightRef(CLightSceneNode* n) : node(n) {}
    ~LightRef()
    {
        if (node != nullptr)
        {
            node->drop();
        }
    }
    LightRef(const LightRef&) = delete;
    LightRef& operator=(const LightRef&) = delete;
    CLightSceneNode* operator->() const { return node; }
    CLightSceneNode* node;
};

TEST(CLightSceneNodeTest, CullingBoxFollowsTypeAndRadius)
{
    struct Case
    {
        ferrix::core::u16 type;
        float radius;
        bool squared;
        aabbox3df box;
        E_CULLING_TYPE culling;
    };
    const aabbox3df unchanged(-1, -1, -1, 1, 1, 1);
    const Case cases[] = {
        // The box reaches as far as the light does.
        {ferrix::video::ELT_POINT,
         10.0f,
         false,
         {-10, -10, -10, 10, 10, 10},
         ferrix::scene::EAC_BOX},
        {ferrix::video::ELT_SPOT, 1.0f, false, {-1, -1, -1, 1, 1, 1}, ferrix::scene::EAC_BOX},
        {ferrix::video::ELT_POINT,
         0.5f,
         false,
         {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f},
         ferrix::scene::EAC_BOX},
        // The squared-radius box behind the switch: radius² ÷ 2.
        {ferrix::video::ELT_POINT,
         10.0f,
         true,
         {-50, -50, -50, 50, 50, 50},
         ferrix::scene::EAC_BOX},
        {ferrix::video::ELT_POINT,
         0.5f,
         true,
         {-0.125f, -0.125f, -0.125f, 0.125f, 0.125f, 0.125f},
         ferrix::scene::EAC_BOX},
        {ferrix::video::ELT_POINT, UNLIMITED, false, unchanged, ferrix::scene::EAC_OFF},
        {ferrix::video::ELT_DIRECTIONAL, 10.0f, false, {0, 0, 0, 0, 0, 0}, ferrix::scene::EAC_OFF},
        {ferrix::video::ELT_AMBIENT, 10.0f, false, unchanged, ferrix::scene::EAC_OFF},
    };
    for (const Case& c : cases)
    {
        LightRef node(new CLightSceneNode(false));
        node->getLight()->Type = c.type;
        node->getLight()->Radius = c.radius;
        node->setSquaredRadiusBox(c.squared);
        node->doLightRecalc();
        EXPECT_EQ(node->getBoundingBox(), c.box) << "type " << c.type << " radius " << c.radius;
        EXPECT_EQ(node->getAutomaticCulling(), c.culling) << "type " << c.type;
    }
}

TEST(CLightSceneNodeTest, ALightBeyondTheFarPlaneThatReachesIntoViewIsKept)
{
    // The far plane lies at z = 2990; the light at 2991.3 reaches 1.5 units, back to 2989.8.
    // Its radius box overlaps the view; the squared-radius box (±1.125) does not.
    for (bool squared : {false, true})
    {
        testing_support::RecordingDriver::CallLog log;
        auto* driver = new testing_support::RecordingDriver(log, nullptr);
        auto* sceneManager =
            new ferrix::scene::CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
        sceneManager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
        CLightSceneNode* light = sceneManager->addLightSceneNode(
            nullptr, vector3df(0, 0, 2991.3f), ferrix::video::SColorf(1, 1, 1), 1.5f);
        light->setSquaredRadiusBox(squared);
        light->doLightRecalc();
        light->updateAbsolutePosition(false);

        sceneManager->drawAll();
        EXPECT_EQ(driver->getDynamicLightCount(), squared ? 0u : 1u) << "squared " << squared;
        driver->deleteAllDynamicLights();
        sceneManager->drop();
        driver->drop();
    }
}

TEST(CLightSceneNodeTest, RadiusChangesNeedARecalcTypeChangesDoNot)
{
    LightRef node(new CLightSceneNode(false));
    EXPECT_EQ(node->getType(), ferrix::scene::ESNT_LIGHT);
    EXPECT_EQ(node->getID(), -1);
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_OFF);  // unlimited by default

    node->getLight()->Radius = 10.0f;
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_OFF);
    node->doLightRecalc();
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(-10, -10, -10, 10, 10, 10));

    node->getLight()->Radius = UNLIMITED;
    node->doLightRecalc();
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_OFF);
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(-10, -10, -10, 10, 10, 10));

    node->getLight()->Type = ferrix::video::ELT_DIRECTIONAL;
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(0, 0, 0, 0, 0, 0));
    node->getLight()->Type = ferrix::video::ELT_POINT;
    node->getLight()->Radius = 2.0f;
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(-2, -2, -2, 2, 2, 2));
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_BOX);
}

TEST(CLightSceneNodeTest, LightFollowsTheNodeAndKeepsItsLastPlaceAfterTheNode)
{
    auto* node = new CLightSceneNode(false);
    boost::intrusive_ptr<CLight> light = node->getLight();
    EXPECT_EQ(light->getTransformationSource().Matrix, &node->getAbsoluteTransformation());
    node->setPosition(vector3df(1, 2, 3));
    node->updateAbsolutePosition(false);
    EXPECT_EQ(light->getPosition(), vector3df(1, 2, 3));

    node->drop();
    EXPECT_FALSE(light->getTransformationSource().Borrowed);
    EXPECT_EQ(light->getPosition(), vector3df(1, 2, 3));
}

TEST(CLightSceneNodeTest, RegistersInTheLightPassAndHandsTheLightToTheDriver)
{
    SceneNodeFixture f;
    CLightSceneNode* node = f.sceneManager->addLightSceneNode(nullptr, vector3df(0, 0, 0));
    EXPECT_TRUE(node->onRegisterSceneNode());
    ASSERT_EQ(f.sceneManager->registrations.size(), 1u);
    EXPECT_EQ(f.sceneManager->registrations[0].pass, ferrix::scene::RENDER_PASS_LIGHT);
    EXPECT_EQ(f.sceneManager->registrations[0].layer, 0x7FFFFFFF);

    node->render(nullptr);
    ASSERT_EQ(f.driver->getDynamicLightCount(), 1u);
    EXPECT_EQ(f.driver->getDynamicLight(0), node->getLight());
    f.driver->deleteAllDynamicLights();
}

TEST(CLightSceneNodeTest, CloneOwnsALightWithTheSameSettings)
{
    LightRef node(new CLightSceneNode(false));
    node->getLight()->Radius = 4.0f;
    node->getLight()->DiffuseColor = ferrix::video::SColorf(0.5f, 0.25f, 1.0f);
    node->doLightRecalc();
    node->setName("lamp");

    const boost::intrusive_ptr<CLightSceneNode> copy =
        boost::static_pointer_cast<CLightSceneNode>(node->clone());
    EXPECT_NE(copy->getLight(), node->getLight());
    EXPECT_EQ(copy->getLight()->Radius, 4.0f);
    EXPECT_EQ(copy->getLight()->DiffuseColor, node->getLight()->DiffuseColor);
    EXPECT_EQ(copy->getBoundingBox(), node->getBoundingBox());
    EXPECT_STREQ(copy->getName(), "lamp");
    EXPECT_EQ(copy->getLight()->getTransformationSource().Matrix,
              &copy->getAbsoluteTransformation());
}

TEST(CLightSceneNodeTest, AttributesKeepTheLightInItsOwnGroup)
{
    LightRef node(new CLightSceneNode(false));
    node->getLight()->Type = ferrix::video::ELT_SPOT;
    node->getLight()->Radius = 7.0f;
    node->getLight()->CastShadows = true;
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(), false);
    node->serializeAttributes(attributes.get());
    EXPECT_FALSE(attributes->existsAttribute("Radius"));
    attributes->push("Light");
    EXPECT_STREQ(attributes->getEnum("Type"), "Spot");
    attributes->pop();

    LightRef copy(new CLightSceneNode(false));
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getLight()->Type, ferrix::video::ELT_SPOT);
    EXPECT_EQ(copy->getLight()->Radius, 7.0f);
    EXPECT_TRUE(copy->getLight()->CastShadows);
}

}  // namespace
