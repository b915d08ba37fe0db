#include "ferrix/scene/CCameraSceneNode.h"

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/SEvent.h"
#include "ferrix/core/matrixBuilders.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/CAttributes.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ferrix::core::matrix4;
using ferrix::core::vector3df;
using ferrix::scene::CCameraSceneNode;
using ferrix::scene::SViewVolume;
using testing_support::expectMatrixNear;
using testing_support::SceneNodeFixture;

constexpr float CAMERA_EPS = 1e-5f;

/// An animator that receives events when told to and consumes them when told to.
class EventAnimator : public ferrix::scene::ISceneNodeAnimator
{
public:
    EventAnimator(bool receives, bool consumes) : m_receives(receives), m_consumes(consumes) {}
    void animateNode(ferrix::scene::ISceneNode*, ferrix::core::u32) override {}
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override { return nullptr; }
    bool isEventReceiverEnabled() const override { return m_receives; }
    bool onEvent(const ferrix::SEvent&) override
    {
        ++events;
        return m_consumes;
    }
    int events = 0;

private:
    bool m_receives;
    bool m_consumes;
};

struct CameraRef
{
    explicit CameraRef(CCameraSceneNode* c) : camera(c) {}
    ~CameraRef() { camera->drop(); }
    CameraRef(const CameraRef&) = delete;
    CameraRef& operator=(const CameraRef&) = delete;
    CCameraSceneNode* operator->() const { return camera; }
    CCameraSceneNode* camera;
};

TEST(CCameraSceneNodeTest, FreshCameraHasTheDefaultsAndTheFinitePerspective)
{
    CameraRef camera(new CCameraSceneNode(3, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    EXPECT_EQ(camera->getType(), ferrix::scene::ESNT_CAMERA);
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.3333334f);
    EXPECT_EQ(camera->getNearValue(), 1.0f);
    EXPECT_EQ(camera->getFarValue(), 3000.0f);
    EXPECT_EQ(camera->getUpVector(), vector3df(0, 1, 0));
    EXPECT_TRUE(camera->isInputReceiverEnabled());
    EXPECT_FALSE(camera->isOrthogonal());
    EXPECT_EQ(camera->getAutomaticCulling(), ferrix::scene::EAC_OFF);

    const matrix4& p = camera->getProjectionMatrix();
    EXPECT_NEAR(p[5], 1.3763819f, CAMERA_EPS);
    EXPECT_NEAR(p[0], 1.0322864f, CAMERA_EPS);
    EXPECT_FLOAT_EQ(p[10], 3000.0f / 2999.0f);
    EXPECT_EQ(p[11], 1.0f);
    EXPECT_FLOAT_EQ(p[14], -3000.0f / 2999.0f);
    EXPECT_EQ(p[15], 0.0f);
    EXPECT_FALSE(p.getDefinitelyIdentityMatrix());

    // The frustum waits for the first registration.
    const SViewVolume* frustum = camera->getViewFrustum();
    EXPECT_EQ(frustum->CameraPosition, vector3df(0, 0, 0));
    for (const auto& plane : frustum->Planes)
    {
        EXPECT_EQ(plane.normal, vector3df(0, 1, 0));
    }
    EXPECT_EQ(camera->getBoundingBox(), ferrix::core::aabbox3df(-1, -1, -1, 1, 1, 1));

    CameraRef infinite(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), true));
    EXPECT_EQ(infinite->getProjectionMatrix()[10], 1.0f);
    EXPECT_EQ(infinite->getProjectionMatrix()[14], -1.0f);
}

TEST(CCameraSceneNodeTest, ViewMatrixLooksAlongTheTargetAndNudgesAParallelUpVector)
{
    CameraRef camera(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    camera->recalculateMatrices();
    matrix4 mirrored;
    mirrored[0] = -1.0f;
    expectMatrixNear(camera->getViewMatrix(), mirrored);

    // Straight up with up (0, 1, 0): drawn as with the up vector (0.5, 1, 0).
    camera->setTarget(vector3df(0, 10, 0));
    camera->recalculateMatrices();
    expectMatrixNear(camera->getViewMatrix(),
                     ferrix::core::buildCameraLookAtMatrix(vector3df(0, 0, 0), vector3df(0, 10, 0),
                                                           vector3df(0.5f, 1, 0)));
    for (ferrix::core::u32 i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(std::isfinite(camera->getViewMatrix()[i]));
    }
}

TEST(CCameraSceneNodeTest, ProjectionSettersRebuildTheProjection)
{
    CameraRef camera(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    camera->setNearValue(2.0f);
    camera->setFarToInifinity(true);
    EXPECT_EQ(camera->getProjectionMatrix()[10], 1.0f);
    EXPECT_EQ(camera->getProjectionMatrix()[14], -2.0f);
    camera->setFarToInifinity(false);
    expectMatrixNear(
        camera->getProjectionMatrix(),
        ferrix::core::buildProjectionMatrixPerspectiveFov(1.2566371f, 1.3333334f, 2.0f, 3000.0f));

    // An orthogonal projection set by hand is rebuilt orthographically by the next setter.
    camera->setAspectRatio(2.0f);
    camera->setProjectionMatrix(matrix4(), true);
    EXPECT_TRUE(camera->isOrthogonal());
    camera->setMAG(5.0f);
    expectMatrixNear(camera->getProjectionMatrix(),
                     ferrix::core::buildProjectionMatrixOrtho(20.0f, 10.0f, 2.0f, 3000.0f));
}

TEST(CCameraSceneNodeTest, FrustumPlanesPointOutwardsAndTheBoxHoldsTheFarCorners)
{
    // 90° field of view, square, near 1, far 100, at the origin looking along +z.
    CameraRef camera(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    camera->setFOV(static_cast<float>(M_PI / 2));
    camera->setAspectRatio(1.0f);
    camera->setFarValue(100.0f);
    camera->recalculateMatrices();

    const float h = std::sqrt(0.5f);
    struct PlaneCase
    {
        SViewVolume::E_VIEW_VOLUME_PLANE plane;
        vector3df normal;
        float d;
    };
    // World +x is drawn on the left, so the left plane faces +x.
    const PlaneCase cases[] = {{SViewVolume::VF_FAR_PLANE, {0, 0, 1}, -100.0f},
                               {SViewVolume::VF_NEAR_PLANE, {0, 0, -1}, 1.0f},
                               {SViewVolume::VF_LEFT_PLANE, {h, 0, -h}, 0.0f},
                               {SViewVolume::VF_RIGHT_PLANE, {-h, 0, -h}, 0.0f},
                               {SViewVolume::VF_BOTTOM_PLANE, {0, -h, -h}, 0.0f},
                               {SViewVolume::VF_TOP_PLANE, {0, h, -h}, 0.0f}};
    const SViewVolume* frustum = camera->getViewFrustum();
    for (const PlaneCase& c : cases)
    {
        const auto& plane = frustum->Planes[c.plane];
        EXPECT_NEAR(plane.normal.x, c.normal.x, CAMERA_EPS) << "plane " << c.plane;
        EXPECT_NEAR(plane.normal.y, c.normal.y, CAMERA_EPS) << "plane " << c.plane;
        EXPECT_NEAR(plane.normal.z, c.normal.z, CAMERA_EPS) << "plane " << c.plane;
        EXPECT_NEAR(plane.d, c.d, 1e-3f) << "plane " << c.plane;
    }
    const ferrix::core::aabbox3df& box = camera->getBoundingBox();
    EXPECT_NEAR(box.minEdge.x, -100.0f, 1e-2f);
    EXPECT_NEAR(box.minEdge.y, -100.0f, 1e-2f);
    EXPECT_NEAR(box.minEdge.z, 0.0f, 1e-2f);
    EXPECT_NEAR(box.maxEdge.x, 100.0f, 1e-2f);
    EXPECT_NEAR(box.maxEdge.y, 100.0f, 1e-2f);
    EXPECT_NEAR(box.maxEdge.z, 100.0f, 1e-2f);
    EXPECT_EQ(frustum->CameraPosition, vector3df(0, 0, 0));
}

TEST(CCameraSceneNodeTest, WithoutAFarPlaneTheFrustumStaysFiniteAndUnbounded)
{
    CameraRef camera(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), true));
    camera->recalculateMatrices();
    const SViewVolume* frustum = camera->getViewFrustum();
    for (const auto& plane : frustum->Planes)
    {
        EXPECT_TRUE(std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) &&
                    std::isfinite(plane.normal.z) && std::isfinite(plane.d));
    }
    // Every point lies inside the missing far plane, and the box reaches without bound.
    EXPECT_LE(frustum->Planes[SViewVolume::VF_FAR_PLANE].getDistanceTo(vector3df(0, 0, 1e6f)), 0);
    EXPECT_TRUE(camera->getBoundingBox().isPointInside(vector3df(0, 0, 1e6f)));
}

TEST(CCameraSceneNodeTest, OnlyTheActiveCameraRegistersButEveryCameraUpdates)
{
    SceneNodeFixture f;
    auto* camera = static_cast<CCameraSceneNode*>(f.sceneManager->addCameraSceneNode(
        nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0), -1, false));
    EXPECT_TRUE(camera->onRegisterSceneNode());
    EXPECT_TRUE(f.sceneManager->registrations.empty());
    EXPECT_EQ(camera->getViewFrustum()->CameraPosition, vector3df(0, 0, -10));

    f.sceneManager->setActiveCamera(camera);
    EXPECT_TRUE(camera->onRegisterSceneNode());
    ASSERT_EQ(f.sceneManager->registrations.size(), 1u);
    EXPECT_EQ(f.sceneManager->registrations[0].node, camera);
    EXPECT_EQ(f.sceneManager->registrations[0].pass, ferrix::scene::RENDER_PASS_CAMERA);
    EXPECT_EQ(f.sceneManager->registrations[0].layer, 0x7FFFFFFF);

    // The camera pass hands both matrices to the driver.
    camera->render(nullptr);
    expectMatrixNear(f.driver->getTransform(ferrix::video::ETS_PROJECTION),
                     camera->getProjectionMatrix());
    expectMatrixNear(f.driver->getTransform(ferrix::video::ETS_VIEW), camera->getViewMatrix());

    // Leaving the tree clears the active camera.
    camera->remove();
    EXPECT_EQ(f.sceneManager->getActiveCamera(), nullptr);
}

TEST(CCameraSceneNodeTest, TheDebuggersCameraOverrideGoesInFrontOfTheView)
{
    ferrix::SCreationParameters params;
    params.DriverType = 0;
    params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(320, 480);
    const auto device = ferrix::createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    auto* camera = static_cast<CCameraSceneNode*>(device->getSceneManager()->addCameraSceneNode(
        nullptr, vector3df(1, 2, 3), vector3df(0, 0, 0)));
    camera->recalculateMatrices();
    matrix4 shift;
    shift.setTranslation(vector3df(0, 0, 7));
    device->getDebugger()->setCameraOverride(true, shift);
    camera->render(nullptr);
    const ferrix::video::IVideoDriver* driver = device->getVideoDriver();
    expectMatrixNear(driver->getTransform(ferrix::video::ETS_VIEW),
                     shift * camera->getViewMatrix());

    device->getDebugger()->setCameraOverride(false, shift);
    camera->render(nullptr);
    expectMatrixNear(driver->getTransform(ferrix::video::ETS_VIEW), camera->getViewMatrix());
}

TEST(CCameraSceneNodeTest, AspectComesFromTheRenderTargetNotFromTheStoredAttributes)
{
    SceneNodeFixture f;
    auto* camera = static_cast<CCameraSceneNode*>(
        f.sceneManager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 1)));
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 960.0f / 640.0f);

    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(), false);
    camera->setFOV(1.0f);
    camera->setTarget(vector3df(1, 2, 3));
    camera->serializeAttributes(attributes.get());
    attributes->setAttribute("Aspect", 1.0f);

    CameraRef copy(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    copy->deserializeAttributes(attributes.get());
    EXPECT_FLOAT_EQ(copy->getAspectRatio(), 1.3333334f);  // no scene manager: 4/3
    EXPECT_EQ(copy->getTarget(), vector3df(1, 2, 3));
    EXPECT_EQ(copy->getFOV(), 1.0f);

    camera->deserializeAttributes(attributes.get());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
}

TEST(CCameraSceneNodeTest, EventsGoToTheFirstReceivingAnimatorThatConsumesThem)
{
    CameraRef camera(new CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 1), false));
    auto* deaf = new EventAnimator(false, true);
    auto* passing = new EventAnimator(true, false);
    auto* consuming = new EventAnimator(true, true);
    auto* last = new EventAnimator(true, true);
    for (EventAnimator* animator : {deaf, passing, consuming, last})
    {
        camera->addAnimator(animator);
        animator->drop();
    }
    ferrix::SEvent event{};
    EXPECT_TRUE(camera->onEvent(event));
    EXPECT_EQ(deaf->events, 0);
    EXPECT_EQ(passing->events, 1);
    EXPECT_EQ(consuming->events, 1);
    EXPECT_EQ(last->events, 0);

    camera->setInputReceiverEnabled(false);
    EXPECT_FALSE(camera->onEvent(event));
    EXPECT_EQ(passing->events, 1);
}

}  // namespace
