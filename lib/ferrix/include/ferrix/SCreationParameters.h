#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"

namespace ferrix
{

class IEventReceiver;

/// The record a device is created from, shared with the application in this field order and
/// these widths; the device keeps a copy. Fields named Reserved are carried, never read.
struct SCreationParameters
{
    /// 0 the null driver, 1 OpenGL ES (2.0 preferred, 1.1 as fallback); 128 and 256 are
    /// refused on this platform, any other value is unknown.
    core::u32 DriverType = 1;
    /// Screen size in pixels; replaced by the view's backing size once the framebuffer exists.
    core::dimension2d<core::s32> WindowSize;
    /// Colour bits per pixel; carried, not read.
    core::u8 Bits = 32;
    /// Depth-buffer bits requested from the view.
    core::u8 ZBufferBits = 24;
    /// Answered by IDevice::isFullscreen.
    core::u8 Fullscreen = 0;
    /// Requests an 8-bit stencil buffer from the view.
    core::u8 StencilBuffer = 0;
    core::u8 Reserved0 = 0;
    /// Multisampling on, together with a non-zero MultisampleLevel.
    core::u8 Multisampling = 0;
    /// 1 asks for 2 samples, 2 for 4, any other value for none.
    core::u32 MultisampleLevel = 1;
    core::u32 Reserved1 = 0;
    core::u32 Reserved2 = 0;
    core::u32 Reserved3 = 262144;
    core::u8 Reserved4 = 0;
    core::u8 Reserved5 = 0;
    core::u8 Reserved6 = 0;
    /// The user's event receiver at start; not owned, may be null.
    IEventReceiver* EventReceiver = nullptr;
    core::u32 Reserved7 = 0;
    core::u8 Reserved8 = 0;
    core::s32 Reserved9 = -1;
    core::s32 Reserved10 = -1;
    /// The engine version the application was built against.
    const char* EngineVersion = "0.1.0.2";
    /// Bytes of each vertex and index buffer of the scene manager's batching driver.
    core::u32 BatchVertexBufferSize = 5242880;
    core::u32 BatchIndexBufferSize = 655360;
    /// Bytes of the vertex and index buffer of each of the video driver's append buffers.
    core::u32 AppendVertexBufferSize = 32768;
    core::u32 AppendIndexBufferSize = 8192;
    /// Screen scale given to the view (pixels per point).
    core::f32 ScaleFactor = 1.0f;
    core::u32 Reserved11 = 0;
    /// The local IPv4 address the remote debugger listens and answers discovery on (dotted,
    /// not owned, read while the device is created); null or empty: nothing listens.
    const char* DebuggerAddress = nullptr;
    /// The folder that receives the files a debugger client synchronises (not owned, read
    /// while the device is created); null or empty: synchronisation is off.
    const char* DebuggerSyncFolder = nullptr;
    /// The resource folder (the application bundle) whose files the synchronised copies
    /// replace when read, and which a client can copy into the synchronisation folder (not
    /// owned, read while the device is created); null or empty: no file is replaced.
    const char* DebuggerResourceRoot = nullptr;
};

}  // namespace ferrix
