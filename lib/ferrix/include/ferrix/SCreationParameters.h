#pragma once

#include "ferrix/core/types.h"

namespace ferrix
{

class IEventReceiver;

/// The record a device is created from, in its fixed field order. Fields named Reserved carry
/// platform settings that the engine keeps but does not interpret here.
struct SCreationParameters
{
    /// 1 the OpenGL ES 2.0 driver (falling back to ES 1.1), 0 the null driver.
    core::s32 DriverType = 1;
    /// Window size in pixels.
    core::s32 WindowWidth = 0;
    core::s32 WindowHeight = 0;
    /// Colour and depth bits per pixel.
    core::u8 Bits = 32;
    core::u8 ZBufferBits = 24;
    core::u8 Reserved1[4] = {0, 0, 0, 0};
    core::u32 Reserved2 = 1;
    core::u32 Reserved3[2] = {0, 0};
    core::u32 Reserved4 = 262144;
    core::u8 Reserved5[3] = {0, 0, 0};
    /// Receiver of every input event; not owned, may be null.
    IEventReceiver* EventReceiver = nullptr;
    core::u32 Reserved6 = 0;
    core::u8 Reserved7 = 0;
    core::s32 Reserved8[2] = {-1, -1};
    /// The engine version the caller was built for.
    const char* Version = "0.1.0.2";
    /// The first two sizes go to the batching driver the scene manager creates.
    core::u32 BatchingSizes[4] = {5242880, 655360, 32768, 8192};
    /// Pixels per point of the screen.
    core::f32 ScreenScale = 1.0f;
    core::u32 Reserved9 = 0;
};

}  // namespace ferrix
