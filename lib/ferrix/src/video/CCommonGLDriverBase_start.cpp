// The driver start: what the context offers becomes the version, the extension set, the
// feature bits and the pixel-format table; then the driver core is started, the default
// framebuffer pushed and the mirror sent to GL so that both agree before the first frame.
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace ferrix::video
{

namespace
{

// Limits of OpenGL ES 1.1 that the ES 2.0 headers do not name.
constexpr GLenum GL_MAX_TEXTURE_UNITS_ES1 = 0x84E2;
constexpr GLenum GL_MAX_LIGHTS_ES1 = 0x0D31;
constexpr core::u32 MAX_TEXTURE_UNITS = 4;
constexpr core::u16 MAX_DYNAMIC_LIGHTS = 8;
// PowerVR MBX driver builds below this one upload some textures wrongly.
constexpr int POWERVR_MBX_FIXED_BUILD = 49;

}  // namespace

core::u32 CCommonGLDriverBase::parseVersion(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    while (*text != '\0' && (*text < '0' || *text > '9'))
    {
        ++text;
    }
    const char* const end = text + std::strlen(text);
    core::u32 major = 0;
    core::u32 minor = 0;
    const std::from_chars_result first = std::from_chars(text, end, major);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != '.')
    {
        return 0;
    }
    const std::from_chars_result second = std::from_chars(first.ptr + 1, end, minor);
    if (second.ec != std::errc() || major > 99 || minor > 99)
    {
        return 0;
    }
    return major * 100 + minor;
}

bool CCommonGLDriverBase::checkVersion(core::u32 version)
{
    // Version 0 is no version read at all (no context is current): no driver starts on it.
    return m_programmable ? version >= 200 : version >= 100 && version < 200;
}

bool CCommonGLDriverBase::genericDriverInit(const core::dimension2d<core::s32>& screenSize, bool)
{
    m_glVersion = parseVersion(m_gl.getString(GL_VERSION));
    if (m_glVersion < 101)
    {
        os::Printer::log("    Warning: OpenGL|ES driver version is not 1.1 or better.",
                         ELL_WARNING);
    }
    else
    {
        os::Printer::log("    OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION);
    }
    if (!checkVersion(m_glVersion))
    {
        return false;
    }

    m_extensions.clear();
    initExtensions(reinterpret_cast<const unsigned char*>(m_gl.getString(GL_EXTENSIONS)));
    if (m_extensions.has(EGE_EXT_TEXTURE_FILTER_ANISOTROPIC))
    {
        m_maxAnisotropy = m_gl.getFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 0.0f);
    }

    const bool framebufferObjects = m_programmable ||
                                    m_extensions.has(EGE_EXT_FRAMEBUFFER_OBJECT) ||
                                    m_extensions.has(EGE_ARB_FRAMEBUFFER_OBJECT) ||
                                    m_extensions.has(EGE_OES_FRAMEBUFFER_OBJECT);
    const GLint stencilBits = m_gl.getInteger(GL_STENCIL_BITS, 0);
    readFeatures(framebufferObjects, stencilBits);
    const GLint largestTexture = m_gl.getInteger(GL_MAX_TEXTURE_SIZE, 0);
    setMaxTextureSize(core::dimension2d<core::s32>(largestTexture, largestTexture));
    m_maxColorAttachments = 1;
    const GLint compressedCount = m_gl.getInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS, 0);
    std::vector<GLint> compressed(static_cast<std::size_t>(std::max(compressedCount, 0)));
    if (!compressed.empty())
    {
        m_gl.getIntegers(GL_COMPRESSED_TEXTURE_FORMATS, compressed.data());
    }
    m_pixelFormats.fill(m_extensions, m_programmable, compressed);
    readDriverNames();

    const core::u8 stencil =
        static_cast<core::u8>(stencilBits > 0 && stencilBits < 256 ? stencilBits : 0);
    if (m_programmable)
    {
        init(MAX_DYNAMIC_LIGHTS, MAX_DYNAMIC_LIGHTS, stencil);
    }
    else
    {
        const GLint lights = m_gl.getInteger(GL_MAX_LIGHTS_ES1, MAX_DYNAMIC_LIGHTS);
        const core::u16 maxLights =
            static_cast<core::u16>(lights > 0 && lights < 0xFFFF ? lights : 0);
        init(maxLights, maxLights < MAX_DYNAMIC_LIGHTS ? maxLights : MAX_DYNAMIC_LIGHTS, stencil);
    }

    if (getRenderTargetStack().empty())
    {
        const boost::intrusive_ptr<CFramebuffer> framebuffer =
            new (memory::EMH_DEFAULT) CFramebuffer(this, screenSize);
        if (framebufferObjects)
        {
            framebuffer->setGLName(
                static_cast<core::u32>(m_gl.getInteger(GL_FRAMEBUFFER_BINDING, 0)));
        }
        pushRenderTarget(framebuffer);
    }

    m_gl.pixelStore(GL_UNPACK_ALIGNMENT, 1);
    m_unpackAlignment = 1;
    if (m_programmable)
    {
        setSceneMode(ESM_3D);
    }
    const bool pipelineReady = initPipelineLayer(screenSize);
    if (m_programmable && !pipelineReady)
    {
        return false;
    }

    m_gl.bindBuffer(GL_ARRAY_BUFFER, m_boundBuffers[EBT_VERTEX]);
    m_gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_boundBuffers[EBT_INDEX]);
    restoreShadowState();
    clearBuffers(ECB_COLOR);
    if (!m_driverDataMade)
    {
        const IDevice* device = getDevice();
        const SCreationParameters defaults;
        const SCreationParameters& params =
            device != nullptr ? device->getCreationParameters() : defaults;
        m_driverDataMade = true;
        if (!initDrawingData())
        {
            os::Printer::log("OpenGL|ES driver init", "cannot make the drawing buffers", ELL_ERROR);
        }
        initBatchingData(params.AppendVertexBufferSize, params.AppendIndexBufferSize);
    }
    return pipelineReady;
}

void CCommonGLDriverBase::readFeatures(bool framebufferObjects, core::s32 stencilBits)
{
    const COpenGLExtensionSet& ext = m_extensions;
    core::u32 features = getFeatures();

    const GLint units =
        m_gl.getInteger(m_programmable ? GL_MAX_TEXTURE_IMAGE_UNITS : GL_MAX_TEXTURE_UNITS_ES1, 1);
    const core::u32 unitCount = units < 1 ? 1u
                                          : (static_cast<core::u32>(units) > MAX_TEXTURE_UNITS
                                                 ? MAX_TEXTURE_UNITS
                                                 : static_cast<core::u32>(units));
    setTextureUnitCount(unitCount);
    features |= EGDF_ALWAYS | (unitCount >= 2 ? EGDF_MULTITEXTURE : 0u);
    if (framebufferObjects)
    {
        features |= EGDF_FRAMEBUFFER_OBJECT | EGDF_MIPMAP_GENERATION;
    }

    if (m_programmable)
    {
        features |= core::u32(EGDF_STENCIL_BUFFER) | EDF_NON_SQUARE_TEXTURE;
    }
    else
    {
        const bool stencilFormats =
            framebufferObjects &&
            (ext.has(EGE_OES_STENCIL1) || ext.has(EGE_OES_STENCIL4) || ext.has(EGE_OES_STENCIL8));
        features = stencilFormats || stencilBits > 0 ? (features | EGDF_STENCIL_BUFFER)
                                                     : (features & ~core::u32(EGDF_STENCIL_BUFFER));
        features |= EDF_NON_SQUARE_TEXTURE;
    }

    if (ext.has(EGE_ARB_TEXTURE_NON_POWER_OF_TWO) || ext.has(EGE_OES_TEXTURE_NPOT) ||
        ext.has(EGE_APPLE_TEXTURE_2D_LIMITED_NPOT))
    {
        features |= EDF_NON_POWER_OF_TWO_TEXTURE;
    }
    if (ext.has(EGE_EXT_TEXTURE3D) || ext.has(EGE_OES_TEXTURE_3D))
    {
        features |= EDF_TEXTURE_3D;
    }
    if (m_programmable || ext.has(EGE_OES_TEXTURE_CUBE_MAP))
    {
        features |= EDF_TEXTURE_CUBE_MAP;
    }
    if (ext.has(EGE_ARB_TEXTURE_RECTANGLE) || ext.has(EGE_NV_TEXTURE_RECTANGLE))
    {
        features |= EDF_TEXTURE_RECTANGLE;
    }
    features |= EGDF_ALWAYS_1000;
    if (ext.has(EGE_EXT_TEXTURE_FILTER_ANISOTROPIC))
    {
        features |= EGDF_ANISOTROPIC_FILTER;
    }

    if (m_programmable)
    {
        features |=
            core::u32(EGDF_BLEND_EQUATION | EGDF_BLEND_FUNC_SEPARATE | EGDF_PROGRAMMABLE_BLEND) |
            EDF_FORCE_COMMIT_DATA;
    }
    else
    {
        if (ext.has(EGE_OES_BLEND_SUBTRACT) || ext.has(EGE_EXT_BLEND_MINMAX))
        {
            features |= EGDF_BLEND_EQUATION;
        }
        if (ext.has(EGE_OES_BLEND_FUNC_SEPARATE))
        {
            if ((features & EGDF_BLEND_EQUATION) == 0 || ext.has(EGE_OES_BLEND_EQUATION_SEPARATE))
            {
                features |= EGDF_BLEND_FUNC_SEPARATE;
            }
            else
            {
                os::Printer::log(
                    "OpenGL|ES driver init",
                    "separate blend func without separate blend equation not supported", ELL_ERROR);
            }
        }
        if (ext.has(EGE_OES_POINT_SPRITE))
        {
            features |= EGDF_POINT_SPRITE;
        }
        features |= EDF_FORCE_COMMIT_DATA;
    }
    setFeatures(features);
}

void CCommonGLDriverBase::readDriverNames()
{
    os::Printer::log("Driver informations:", ELL_INFORMATION);
    const char* version = m_gl.getString(GL_VERSION);
    core::stringc name;
    if (version != nullptr && std::strstr(version, "OpenGL ") == nullptr)
    {
        name = "OpenGL ";
    }
    if (version != nullptr)
    {
        name += version;
    }
    setName(name.c_str());
    os::Printer::log("    Driver ", name.c_str(), ELL_INFORMATION);

    const char* renderer = m_gl.getString(GL_RENDERER);
    const char* vendor = m_gl.getString(GL_VENDOR);
    if (renderer != nullptr && vendor != nullptr)
    {
        os::Printer::log("    Renderer ", renderer, ELL_INFORMATION);
        os::Printer::log("    Vendor ", vendor, ELL_INFORMATION);
        setVendorName(vendor);
    }
    if (renderer != nullptr && version != nullptr && std::strncmp(renderer, "PowerVR MBX", 11) == 0)
    {
        const char* build = std::strchr(version, '(');
        int number = 0;
        if (build != nullptr &&
            std::from_chars(build + 1, version + std::strlen(version), number).ec == std::errc() &&
            number < POWERVR_MBX_FIXED_BUILD)
        {
            m_powerVRMBX = true;
        }
    }
}

}  // namespace ferrix::video
