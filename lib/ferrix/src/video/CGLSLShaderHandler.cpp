#include "ferrix/video/CGLSLShaderHandler.h"

#include "ferrix/os/Printer.h"
#include "video/COpenGLCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ferrix::video
{

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The decimal number at the start of text (optional '-', digits, optional fraction, optional
/// exponent), in single precision; 0 when text starts with none.
core::f32 parseFloat(const char* text)
{
    const char* cursor = text;
    const bool negative = *cursor == '-';
    if (negative)
    {
        ++cursor;
    }
    core::f32 value = 0.0f;
    for (; isDigit(*cursor); ++cursor)
    {
        value = value * 10.0f + static_cast<core::f32>(*cursor - '0');
    }
    if (*cursor == '.')
    {
        core::f32 scale = 0.1f;
        for (++cursor; isDigit(*cursor); ++cursor)
        {
            value += static_cast<core::f32>(*cursor - '0') * scale;
            scale *= 0.1f;
        }
    }
    if (*cursor == 'e' || *cursor == 'E')
    {
        ++cursor;
        const bool negativeExponent = *cursor == '-';
        if (negativeExponent)
        {
            ++cursor;
        }
        int exponent = 0;
        for (; isDigit(*cursor) && exponent < 100; ++cursor)
        {
            exponent = exponent * 10 + (*cursor - '0');
        }
        value *= std::pow(10.0f, static_cast<core::f32>(negativeExponent ? -exponent : exponent));
    }
    return negative ? -value : value;
}

}  // namespace

bool CGLSLShaderHandler::initShaderHandler(IShaderManager*)
{
    return true;
}

core::u32 CGLSLShaderHandler::parseGLSLVersion(const char* text, char* versionText,
                                               core::u32 capacity)
{
    if (text == nullptr)
    {
        if (versionText != nullptr && capacity > 0)
        {
            versionText[0] = '\0';
        }
        return 0;
    }
    const char* begin = text;
    const char* end = text + std::strlen(text);
    const char* dot = std::strchr(text, '.');
    if (dot != nullptr && dot != text)
    {
        begin = dot - 1;
        const char* space = std::strchr(dot, ' ');
        if (space != nullptr)
        {
            end = space;
        }
    }
    const std::size_t length = static_cast<std::size_t>(end - begin);
    std::vector<char> cut(begin, end);
    cut.push_back('\0');
    if (versionText != nullptr && capacity > 0)
    {
        const std::size_t copied = length < capacity ? length : capacity - 1;
        std::memcpy(versionText, begin, copied);
        versionText[copied] = '\0';
    }
    const core::f32 version = parseFloat(cut.data());
    const core::f32 whole = std::trunc(version);
    const core::f32 minor = std::ceil((version - std::floor(version)) * 10.0f);
    const core::f32 number = 100.0f * whole + minor;
    return number > 0.0f && number < 4.0e9f ? static_cast<core::u32>(number) : 0u;
}

bool CGLSLShaderHandler::doVersionCheck(core::u32 glVersion, detail::COpenGLCalls& gl)
{
    if (glVersion < 200)
    {
        return false;
    }
    char versionText[64];
    m_glslVersion = parseGLSLVersion(gl.getString(GL_SHADING_LANGUAGE_VERSION), versionText,
                                     sizeof(versionText));
    if (m_glslVersion < 100)
    {
        return false;
    }
    os::Printer::log("    GLSL|ES version", versionText, ELL_INFORMATION);
    const GLint formatCount = gl.getInteger(GL_NUM_SHADER_BINARY_FORMATS, 0);
    char number[16];
    std::snprintf(number, sizeof(number), "%d", formatCount);
    os::Printer::log("    GLSL|ES number of binary shader format supported", number,
                     ELL_INFORMATION);
    if (formatCount > 0)
    {
        std::vector<GLint> formats(static_cast<std::size_t>(formatCount), 0);
        gl.getIntegers(GL_SHADER_BINARY_FORMATS, formats.data());
        for (GLint format : formats)
        {
            std::snprintf(number, sizeof(number), "%d", format);
            os::Printer::log("     - Shader binary format", number, ELL_INFORMATION);
        }
    }
    return true;
}

}  // namespace ferrix::video
