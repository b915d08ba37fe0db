#include "ferrix/collada/CCoronasSceneNode.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "io/CAttributes.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using testing_support::CapturingLogger;
using testing_support::RecordingDriver;

constexpr float PI = 3.1415927f;

/// A corona at the origin of a scene whose camera looks at it from distance along -z.
class CCoronasSceneNodeTest : public ::testing::Test
{
protected:
    CCoronasSceneNodeTest()
    {
        record.Width = 2.0f;
        record.Height = 3.0f;
        record.SpinRate = 1.0f;
        corona = new collada::CCoronasSceneNode(
            collada::CColladaDatabase(static_cast<collada::CResFile*>(nullptr)), driver, &record,
            nullptr);
        manager->getRootSceneNode()->addChild(corona);
        corona->drop();
    }
    ~CCoronasSceneNodeTest() override
    {
        manager->drop();
        driver->drop();
    }

    /// The spin angle of a frame drawn with the camera distance units away.
    float angleAt(float distance)
    {
        camera->setPosition(core::vector3df(0.0f, 0.0f, -distance));
        camera->updateAbsolutePosition(false);
        manager->drawAll();
        return corona->getSpinAngle();
    }

    collada::SCoronas record{};
    RecordingDriver::CallLog log;
    RecordingDriver* driver = new RecordingDriver(log, nullptr);
    scene::CSceneManager* manager =
        new scene::CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr);
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode(
        nullptr, core::vector3df(0.0f, 0.0f, -50.0f), core::vector3df(0.0f, 0.0f, 0.0f));
    collada::CCoronasSceneNode* corona = nullptr;
};

TEST_F(CCoronasSceneNodeTest, SpinGrowsWithTheCameraDistanceAndTheQuadIsDrawnWithoutDepthTest)
{
    EXPECT_NEAR(angleAt(50.0f), PI, 1e-4f);
    EXPECT_NEAR(angleAt(25.0f), PI / 2, 1e-4f);
    // The four corners lie around the node, on a plane facing the camera.
    const collada::CCoronasSceneNode::SVertex* v = corona->getVertices();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(v[i].Normal[2], -1.0f, 1e-5f);
    }
    // Opposite corners meet in the centre.
    EXPECT_NEAR(v[0].Position[0] + v[3].Position[0], v[1].Position[0] + v[2].Position[0], 1e-3f);
    ASSERT_FALSE(driver->draws.empty());
    EXPECT_EQ(driver->draws.back(), "4 4");
    // Drawn with "always", then the previous depth function is back.
    ASSERT_GE(driver->depthFuncs.size(), 2u);
    EXPECT_EQ(driver->depthFuncs[driver->depthFuncs.size() - 2], video::ECF_ALWAYS);
    EXPECT_EQ(driver->getDepthFunc(), video::ECF_LESS);

    record.SpinRate = 0.0f;
    record.SpinOffset = 0.25f;
    auto* still = new collada::CCoronasSceneNode(
        collada::CColladaDatabase(static_cast<collada::CResFile*>(nullptr)), driver, &record,
        nullptr);
    manager->getRootSceneNode()->addChild(still);
    still->drop();
    (void)angleAt(80.0f);
    EXPECT_FLOAT_EQ(still->getSpinAngle(), 0.25f);
}

TEST_F(CCoronasSceneNodeTest, TheAngleIsLoggedBelowInformationLevel)
{
    CapturingLogger logger;
    (void)angleAt(50.0f);
    (void)angleAt(50.0f);
    int angleLines = 0;
    for (const auto& line : logger.lines)
    {
        if (line.text.rfind("3.14", 0) == 0)
        {
            ++angleLines;
            EXPECT_LT(line.level, ELL_INFORMATION) << line.text;
        }
    }
    EXPECT_EQ(angleLines, 2);
}

TEST_F(CCoronasSceneNodeTest, SizesAndTheFirstVertexColourGoThroughAttributes)
{
    record.Width = 0.0f;
    collada::CCoronasSceneNode zero(
        collada::CColladaDatabase(static_cast<collada::CResFile*>(nullptr)), driver, &record,
        nullptr);
    EXPECT_EQ(zero.getWidth(), 0.0f) << "the record's 0 is kept";
    zero.setSize(0.0f, 5.0f);
    EXPECT_EQ(zero.getWidth(), 1.0f);
    EXPECT_EQ(zero.getHeight(), 5.0f);

    const boost::intrusive_ptr<io::IAttributes> attributes = adopt(new io::CAttributes(nullptr));
    corona->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getFloat("Width"), 2.0f);
    attributes->setAttribute("Width", 0.0f);
    attributes->setAttribute("VColor", video::SColor(255, 10, 20, 30));
    corona->deserializeAttributes(attributes.get());
    EXPECT_EQ(corona->getWidth(), 1.0f);
    EXPECT_EQ(corona->getVertices()[0].Color[0], 10);
    EXPECT_EQ(corona->getVertices()[1].Color[0], 255) << "only the first vertex";
}

}  // namespace
