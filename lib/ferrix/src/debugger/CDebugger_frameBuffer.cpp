// The frame buffer as a stopped frame leaves it: the colour image (reply 134) and the depth
// image with the camera's clip distances (reply 135), read back through the video driver.
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/FrameBufferReadback.h"

namespace ferrix::debugger
{
namespace
{

constexpr core::s32 BYTES_PER_PIXEL = 4;
/// The clip distances reported without an active camera.
constexpr core::f32 NO_CAMERA_NEAR = 1000000.0f;
constexpr core::f32 NO_CAMERA_FAR = -10000000.0f;

}  // namespace

void CDebugger::sendFrameBuffer(bool depth)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    if (driver == nullptr || m_client == nullptr)
    {
        return;
    }
    if (depth)
    {
        // Depth means nothing under a view transformation that flattens the scene.
        const core::matrix4& view = driver->getTransform(video::ETS_VIEW);
        core::matrix4 inverse;
        if (!view.isIdentity() && !view.getInverse(inverse))
        {
            return;
        }
    }
    core::dimension2d<core::u32> size;
    if (!video::readFrameBuffer(*driver, depth, m_screenBuffer, size))
    {
        return;
    }
    beginReply(depth ? EDMT_DEPTH_BUFFER : EDMT_COLOR_BUFFER);
    m_writer.write(size.width);
    m_writer.write(size.height);
    m_writer.write(BYTES_PER_PIXEL);
    if (depth)
    {
        const scene::CSceneManager* scene = m_device->getSceneManager();
        const scene::ICameraSceneNode* camera =
            scene != nullptr ? scene->getActiveCamera() : nullptr;
        m_writer.write(camera != nullptr ? camera->getNearValue() : NO_CAMERA_NEAR);
        m_writer.write(camera != nullptr ? camera->getFarValue() : NO_CAMERA_FAR);
    }
    m_writer.write(m_screenBuffer.data(), static_cast<core::u32>(m_screenBuffer.size()));
    sendReply();
}

}  // namespace ferrix::debugger
