#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CGLSLShader.h"
#include "ferrix/video/CGLSLShaderCode.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "video/COpenGLES2Driver.h"

#include "platform/HeadlessGLContext.h"

#include <GLES2/gl2.h>
#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace testing_support
{

/// A headless OpenGL ES 2.0 context with a started COpenGLES2Driver (no device) on it, and
/// GLSL programs built through the driver's own shader manager. The driver goes before the
/// context.
class ES2DriverFixture
{
public:
    ES2DriverFixture(int widthPx = 64, int heightPx = 64)
        : context(platform::HeadlessGLContext::create(2, widthPx, heightPx))
    {
        if (context)
        {
            driver = boost::static_pointer_cast<ferrix::video::COpenGLES2Driver>(
                ferrix::video::createOpenGLES2Driver(nullptr, {widthPx, heightPx}, false));
        }
    }
    ES2DriverFixture(const ES2DriverFixture&) = delete;
    ES2DriverFixture& operator=(const ES2DriverFixture&) = delete;

    bool ready() const { return driver != nullptr; }

    /// A linked program of the two sources registered under name; null when it does not build.
    boost::intrusive_ptr<ferrix::video::CGLSLShader> makeShader(const char* name,
                                                                const char* vertexSource,
                                                                const char* fragmentSource)
    {
        using namespace ferrix::video;
        auto* manager = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
        const char* const vertexSources[] = {vertexSource, nullptr};
        const char* const fragmentSources[] = {fragmentSource, nullptr};
        const boost::intrusive_ptr<CGLSLShaderCode> vertex = new (ferrix::memory::EMH_DEFAULT)
            CGLSLShaderCode(name, vertexSources, EST_VERTEX_SHADER, driver.get(), true);
        const boost::intrusive_ptr<CGLSLShaderCode> fragment = new (ferrix::memory::EMH_DEFAULT)
            CGLSLShaderCode(name, fragmentSources, EST_FRAGMENT_SHADER, driver.get(), true);
        if (!vertex->isCompiled() || !fragment->isCompiled())
        {
            return nullptr;
        }
        return static_cast<CGLSLShader*>(
            manager->createShaderInternal(name, vertex, fragment).get());
    }

    /// Stage-0 index of the shader parameter named name (or name + "[0]" for arrays); 0xFFFF
    /// when the shader has none.
    static ferrix::core::u16 parameterIndex(const ferrix::video::IShader& shader, const char* name)
    {
        const ferrix::core::u16 index = shader.getParameterID(name, 0);
        if (index != 0xFFFF)
        {
            return index;
        }
        const ferrix::core::stringc array = ferrix::core::stringc(name) + "[0]";
        return shader.getParameterID(array.c_str(), 0);
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<ferrix::video::COpenGLES2Driver> driver;
};

}  // namespace testing_support
