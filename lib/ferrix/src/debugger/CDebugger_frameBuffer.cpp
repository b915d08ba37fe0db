// The frame buffer as a stopped frame leaves it: the colour image (reply 134) and the depth
// image with the camera's clip distances (reply 135), read back through the video driver and
// turned the way the screen presents them.
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/FrameBufferReadback.h"

#include <cstring>
#include <vector>

namespace ferrix::debugger
{
namespace
{

constexpr core::s32 BYTES_PER_PIXEL = 4;
/// The clip distances reported without an active camera.
constexpr core::f32 NO_CAMERA_NEAR = 1000000.0f;
constexpr core::f32 NO_CAMERA_FAR = -10000000.0f;

/// Turns a read-back image (four bytes a pixel, top row first) the way the screen presents a
/// drawable drawn with orientation, so that it shows what the player saw; a quarter turn
/// swaps its width and height.
void turnAsPresented(video::E_ORIENTATION orientation, std::vector<core::u8>& pixels,
                     core::dimension2d<core::u32>& size)
{
    const core::u32 turn = static_cast<core::u32>(orientation) & 3;
    if (turn == 0)
    {
        return;
    }
    const core::u32 width = size.width;
    const core::u32 height = size.height;
    const core::u32 outWidth = turn == 2 ? width : height;
    const core::u32 outHeight = turn == 2 ? height : width;
    std::vector<core::u8> turned(pixels.size());
    for (core::u32 row = 0; row < outHeight; ++row)
    {
        for (core::u32 column = 0; column < outWidth; ++column)
        {
            // The source pixel (x, y), rows top first, of the presented pixel (column, row).
            core::u32 x = row;
            core::u32 y = height - 1 - column;
            if (turn == 2)
            {
                x = width - 1 - column;
                y = height - 1 - row;
            }
            else if (turn == 3)
            {
                x = width - 1 - row;
                y = column;
            }
            std::memcpy(&turned[(static_cast<std::size_t>(row) * outWidth + column) * 4],
                        &pixels[(static_cast<std::size_t>(y) * width + x) * 4], 4);
        }
    }
    pixels.swap(turned);
    size = core::dimension2d<core::u32>(outWidth, outHeight);
}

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
    turnAsPresented(driver->getOrientation(), m_screenBuffer, size);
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
