// Camera: projection builders from core/matrixBuilders.h, the view matrix and frustum at every
// registration, and the hand-over of both matrices to the driver in the camera pass.
#include "ferrix/scene/CCameraSceneNode.h"

#include "ferrix/IDevice.h"
#include "ferrix/core/matrixBuilders.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr core::f32 DEFAULT_ASPECT_RATIO = 1.3333334f;
constexpr core::f64 PARALLEL_TOLERANCE = 0.000001;

// a × b as a full 4×4 product whatever the identity flags say.
core::matrix4 fullProduct(const core::matrix4& a, const core::matrix4& b)
{
    core::matrix4 r(core::matrix4::EM4CONST_NOTHING);
    for (core::u32 column = 0; column < 4; ++column)
    {
        for (core::u32 row = 0; row < 4; ++row)
        {
            core::f32 sum = 0.0f;
            for (core::u32 k = 0; k < 4; ++k)
            {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            r[column * 4 + row] = sum;
        }
    }
    return r;
}

}  // namespace

CCameraSceneNode::CCameraSceneNode(core::s32 id, const core::vector3df& position,
                                   const core::vector3df& lookat, bool farToInfinity)
    : ICameraSceneNode(id, position, core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                       core::vector3df(1.0f, 1.0f, 1.0f)),
      m_target(lookat),
      m_farToInfinity(farToInfinity)
{
    recalculateProjectionMatrix();
    setAutomaticCulling(EAC_OFF);
}

// ---- Projection ----

void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
    m_projection = projection;
    m_isOrthogonal = isOrthogonal;
}

void CCameraSceneNode::setNearValue(core::f32 nearValue)
{
    m_nearValue = nearValue;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(core::f32 farValue)
{
    m_farValue = farValue;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(core::f32 aspect)
{
    m_aspectRatio = aspect;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(core::f32 fovyRadians)
{
    m_fieldOfView = fovyRadians;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarToInifinity(bool farToInfinity)
{
    m_farToInfinity = farToInfinity;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setMAG(core::f32 mag)
{
    m_mag = mag;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
    if (isOrthogonal())
    {
        m_projection = core::buildProjectionMatrixOrtho(2.0f * m_mag * m_aspectRatio, 2.0f * m_mag,
                                                        m_nearValue, m_farValue);
    }
    else if (m_farToInfinity)
    {
        m_projection = core::buildProjectionMatrixPerspectiveFovInfinity(
            m_fieldOfView, m_aspectRatio, m_nearValue);
    }
    else
    {
        m_projection = core::buildProjectionMatrixPerspectiveFov(m_fieldOfView, m_aspectRatio,
                                                                 m_nearValue, m_farValue);
    }
}

// ---- View and frustum ----

void CCameraSceneNode::recalculateMatrices()
{
    const core::vector3df position = getAbsolutePosition();
    core::vector3df direction = m_target - position;
    direction.normalize();
    core::vector3df up = m_upVector;
    up.normalize();
    // A target straight above or below gives no view with this up vector: tilt it.
    const core::f64 dot = std::fabs(static_cast<core::f64>(direction.dotProduct(up)));
    if (dot + PARALLEL_TOLERANCE >= 1.0 && dot - PARALLEL_TOLERANCE <= 1.0)
    {
        up.x += 0.5f;
    }
    m_view = core::buildCameraLookAtMatrix(position, m_target, up);
    m_viewProjection = fullProduct(m_projection, m_view);
    recalculateViewArea();
}

void CCameraSceneNode::recalculateViewArea()
{
    m_viewArea.CameraPosition = getAbsolutePosition();
    m_viewArea.setPlanes(m_viewProjection);
    m_viewArea.recalculateBoundingBox();
}

// ---- Frame ----

bool CCameraSceneNode::onRegisterSceneNode()
{
    updateMatrices();
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager != nullptr && sceneManager->getActiveCamera() == this)
    {
        (void)sceneManager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_CAMERA,
                                                     nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CCameraSceneNode::render(void*)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    driver->setTransform(video::ETS_PROJECTION, m_projection);
    const debugger::CDebugger* debug =
        driver->getDevice() != nullptr ? driver->getDevice()->getDebugger() : nullptr;
    if (debug != nullptr && debug->isCameraOverrideEnabled())
    {
        driver->setTransform(video::ETS_VIEW, debug->getCameraOverrideMatrix() * m_view);
        return;
    }
    driver->setTransform(video::ETS_VIEW, m_view);
}

bool CCameraSceneNode::onEvent(const SEvent& event)
{
    if (!m_inputReceiverEnabled)
    {
        return false;
    }
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : getAnimators())
    {
        if (animator->isEventReceiverEnabled() && animator->onEvent(event))
        {
            return true;
        }
    }
    return false;
}

void CCameraSceneNode::remove()
{
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager != nullptr && sceneManager->getActiveCamera() == this)
    {
        sceneManager->setActiveCamera(nullptr);
    }
    ISceneNode::remove();
}

// ---- Scene manager and attributes ----

core::f32 CCameraSceneNode::getScreenAspectRatio() const
{
    const CSceneManager* sceneManager = getSceneManager();
    const video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    const boost::intrusive_ptr<video::IRenderTarget> target =
        driver != nullptr ? driver->getCurrentRenderTarget() : nullptr;
    if (!target)
    {
        return DEFAULT_ASPECT_RATIO;
    }
    const core::dimension2d<core::s32>& size = target->getSize();
    return static_cast<core::f32>(size.width) / static_cast<core::f32>(size.height);
}

void CCameraSceneNode::onChangedSceneManager()
{
    m_aspectRatio = getScreenAspectRatio();
    recalculateProjectionMatrix();
    // The view-projection matrix may never have been computed yet: a frustum taken from it
    // alone would be the unit cube around the origin, whatever the camera looks at.
    recalculateMatrices();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->addVector3d("Target", m_target);
    out->addVector3d("UpVector", m_upVector);
    out->addFloat("Fovy", m_fieldOfView);
    out->addFloat("Aspect", m_aspectRatio);
    out->addFloat("ZNear", m_nearValue);
    out->addFloat("ZFar", m_farValue);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    ISceneNode::deserializeAttributes(in, options);
    m_target = in->getVector3d("Target");
    m_upVector = in->getVector3d("UpVector");
    m_fieldOfView = in->getFloat("Fovy");
    // The stored aspect belongs to the screen it was saved on.
    m_aspectRatio = getScreenAspectRatio();
    m_nearValue = in->getFloat("ZNear");
    m_farValue = in->getFloat("ZFar");
    recalculateProjectionMatrix();
    recalculateViewArea();
}

}  // namespace ferrix::scene
