#pragma once

#include "Core/Application/Application.h"
#include "Core/Verizude/IrrFactory.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "platform/HeadlessGLContext.h"

#include <memory>

/// The game's engine device (scene manager and file system from the game's factory) on a
/// headless OpenGL ES context (2.0, or 1.1 when asked) of size × size pixels, made the
/// application's device for the life of the object. Run from the sample bundle's folder.
class GameGLDevice
{
public:
    explicit GameGLDevice(int sizePx, int glesMajorVersion = 2)
        : m_previousFactory(ferrix::CIrrFactory::s_instance),
          m_context(platform::HeadlessGLContext::create(glesMajorVersion, sizePx, sizePx))
    {
        ferrix::CIrrFactory::s_instance = &IrrFactory::s_factory;
        ferrix::SCreationParameters params;
        params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(sizePx, sizePx);
        device = m_context ? ferrix::createDeviceEx(params) : nullptr;
        if (device != nullptr && device->getAnimationStreamingManager() != nullptr)
        {
            device->getAnimationStreamingManager()->setMaximumCacheSize(512000);
        }
        Singleton<Application>::s_inst.m_device = device;
    }
    ~GameGLDevice()
    {
        Singleton<Application>::s_inst.m_device = nullptr;
        device = nullptr;
        ferrix::CIrrFactory::s_instance = m_previousFactory;
    }
    GameGLDevice(const GameGLDevice&) = delete;
    GameGLDevice& operator=(const GameGLDevice&) = delete;

    boost::intrusive_ptr<ferrix::IDevice> device;

private:
    ferrix::CIrrFactory* m_previousFactory;
    std::unique_ptr<platform::HeadlessGLContext> m_context;
};
