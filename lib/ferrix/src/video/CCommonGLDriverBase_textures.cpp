// The texture half of the GL drivers: checking a description against what the context offers,
// the GL texture class (creation, parameters, uploads, mipmap generation, deletion) and the
// binding of textures to units through the driver's binding table.
//
// The binding table says which texture GL has bound per type and unit; it only ever holds
// textures that have a GL object, so that "the table says it is bound" can stand in for asking
// GL. Uploads and mipmap generation work on the last unit, leaving the units a draw uses alone.
// OpenGL ES 1.1 differs in the mirrored-repeat wrap mode, the name of the mipmap generator
// (an entry point) and, in the fixed-function layer, the LOD bias (onTextureBound).
#include "video/CCommonGLDriverBase_textures.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace ferrix::video
{

namespace
{

// Names from the OpenGL ES 1.1 and extension headers.
constexpr GLenum GL_TEXTURE_3D_OES_VALUE = 0x806F;
constexpr GLenum GL_TEXTURE_RECTANGLE_VALUE = 0x84F5;
constexpr GLenum GL_MIRRORED_REPEAT_OES_VALUE = 0x8370;
constexpr GLenum GL_TEXTURE_WRAP_R_OES_VALUE = 0x8072;
constexpr GLenum GL_TEXTURE_MAX_ANISOTROPY_EXT_VALUE = 0x84FE;
constexpr GLenum GL_TEXTURE_MAX_LEVEL_APPLE_VALUE = 0x813D;

constexpr GLenum TextureTypeMap[ETT_COUNT] = {GL_TEXTURE_2D, GL_TEXTURE_3D_OES_VALUE,
                                              GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE_VALUE};
constexpr GLenum TextureFilterMap[ETFT_COUNT] = {GL_NEAREST,
                                                 GL_LINEAR,
                                                 GL_NEAREST_MIPMAP_NEAREST,
                                                 GL_LINEAR_MIPMAP_NEAREST,
                                                 GL_NEAREST_MIPMAP_LINEAR,
                                                 GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum TextureWrapModeMap[ETC_COUNT] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                                  GL_CLAMP_TO_EDGE, GL_REPEAT};
constexpr GLenum TextureWrapModeMapES1[ETC_COUNT] = {
    GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT_OES_VALUE};

constexpr core::u32 TABLE_UNITS = 4;

GLint filterOf(core::u32 filter)
{
    return static_cast<GLint>(
        TextureFilterMap[filter < ETFT_COUNT ? filter : core::u32(ETFT_LINEAR)]);
}

core::u32 faceCount(core::u32 type)
{
    return type == ETT_CUBE_MAP ? ITexture::MAX_FACES : 1;
}

}  // namespace

// ---- Creation ----

boost::intrusive_ptr<ITexture> CCommonGLDriverBase::createTextureImpl(const char* name,
                                                                      const STextureDesc& requested)
{
    STextureDesc desc = requested;
    const char* label = name != nullptr ? name : "";
    const core::u32 width = static_cast<core::u32>(std::max(desc.Width, 0));
    const core::u32 height = static_cast<core::u32>(std::max(desc.Height, 0));
    const bool powerOfTwo = std::has_single_bit(width) && std::has_single_bit(height) &&
                            (desc.Type != ETT_3D || std::has_single_bit(desc.Depth));

    if (m_extensions.has(EGE_APPLE_TEXTURE_2D_LIMITED_NPOT) &&
        (desc.Type == ETT_3D || desc.Type == ETT_CUBE_MAP) && !powerOfTwo)
    {
        os::Printer::logf(ELL_ERROR, "creating %s: %s NPOT (%dx%dx%u) texture not supported", label,
                          getTextureTypeName(desc.Type), desc.Width, desc.Height, desc.Depth);
        return nullptr;
    }
    if (pixel_format::isCompressed(desc.PixelFormat) &&
        (desc.Type == ETT_3D || desc.Type == ETT_RECTANGLE))
    {
        os::Printer::logf(ELL_ERROR, "creating %s: %s formats can only be used with 2D textures",
                          label, getPixelFormatName(desc.PixelFormat));
        return nullptr;
    }

    const SOpenGLPixelFormat& entry = getPixelFormat(desc.PixelFormat);
    const core::u32 format = desc.IsRenderTarget ? entry.RenderTargetFormat : entry.TextureFormat;
    if (format == EPF_UNKNOWN)
    {
        os::Printer::logf(ELL_ERROR, "creating %s: pixel format %s not supported", label,
                          getPixelFormatName(desc.PixelFormat));
        return nullptr;
    }
    if (format != desc.PixelFormat)
    {
        os::Printer::logf(
            ELL_WARNING, "creating %s: %s is not a supported %s pixel format; using %s instead",
            label, getPixelFormatName(desc.PixelFormat),
            desc.IsRenderTarget ? "render target" : "texture", getPixelFormatName(format));
        desc.PixelFormat = static_cast<core::u8>(format);
    }

    if (desc.Layout == ETL_TILED_32)
    {
        os::Printer::logf(ELL_ERROR, "creating %s: %s layout not supported", label,
                          getTextureLayoutName(desc.Layout));
        return nullptr;
    }
    if (desc.Layout == ETL_SWIZZLED && !powerOfTwo)
    {
        os::Printer::logf(
            ELL_ERROR,
            "creating %s: swizzled textures must have power-of-two size (provided: %dx%dx%u)",
            label, desc.Width, desc.Height, desc.Depth);
        return nullptr;
    }
    if (desc.Layout != ETL_LINEAR)
    {
        os::Printer::logf(ELL_WARNING,
                          "creating %s: %s layout not supported (will convert to linear)", label,
                          getTextureLayoutName(desc.Layout));
        desc.Layout = ETL_LINEAR;
    }
    return new (memory::EMH_DEFAULT) CTexture(label, this, desc);
}

// ---- Binding to units ----

void CCommonGLDriverBase::activateTextureUnit(core::u32 unit)
{
    if (m_activeTextureUnit != unit)
    {
        m_gl.activeTexture(unit);
        m_activeTextureUnit = unit;
    }
}

void CCommonGLDriverBase::unbindAllTextures()
{
    for (core::u32 type = 0; type < ETT_COUNT; ++type)
    {
        for (core::u32 unit = 0; unit < getTextureUnitCount(); ++unit)
        {
            (void)setTexture(unit, nullptr, static_cast<E_TEXTURE_TYPE>(type));
        }
    }
}

bool CCommonGLDriverBase::setTexture(core::u32 unit, ITexture* texture, E_TEXTURE_TYPE type)
{
    if (unit >= getTextureUnitCount() || unit >= TABLE_UNITS || type >= ETT_COUNT)
    {
        return false;
    }
    ITexture*& slot = m_boundTextures[type][unit];
    auto* glTexture = dynamic_cast<CTexture*>(texture);
    const bool hasObject = glTexture != nullptr && glTexture->getGLName() != 0;
    if (slot == texture && (texture == nullptr || hasObject))
    {
        if (hasObject &&
            (glTexture->getChanges() & (ITexture::ECF_DATA | ITexture::ECF_PARAMETERS)) != 0)
        {
            activateTextureUnit(unit);
            glTexture->sendPendingChanges();
        }
        return true;
    }

    slot = texture;
    if (texture == nullptr)
    {
        return true;
    }
    ++m_textureBindings;
    activateTextureUnit(unit);
    if (hasObject)
    {
        m_gl.bindTexture(glTexture->getTarget(), glTexture->getGLName());
        glTexture->sendPendingChanges();
    }
    else
    {
        (void)texture->bind(false);
        if ((texture->getState() & ITexture::ESF_HAS_GL_OBJECT) == 0)
        {
            // Nothing of it is bound in GL: the table must not claim otherwise.
            m_boundTextures[type][unit] = nullptr;
            return true;
        }
    }
    onTextureBound(unit, *texture);
    return true;
}

// ---- The GL texture ----

CCommonGLDriverBase::CTexture::~CTexture()
{
    if (m_glName != 0)
    {
        unbindImpl();
    }
}

core::u32 CCommonGLDriverBase::CTexture::getTarget() const
{
    return TextureTypeMap[getType() < ETT_COUNT ? getType() : core::u32(ETT_2D)];
}

void CCommonGLDriverBase::CTexture::bindForUpload()
{
    CCommonGLDriverBase& d = driver();
    const core::u32 type = getType();
    if (d.m_boundTextures[type][d.m_activeTextureUnit] == this)
    {
        return;
    }
    const core::u32 last = std::min(d.getTextureUnitCount(), TABLE_UNITS) - 1;
    d.activateTextureUnit(last);
    if (d.m_boundTextures[type][last] != this)
    {
        d.m_gl.bindTexture(getTarget(), m_glName);
        d.m_boundTextures[type][last] = this;
    }
}

void CCommonGLDriverBase::CTexture::bindNewName()
{
    // setTexture puts a texture in the table before it is created; GL has not seen the new
    // name anywhere, so it is always bound here.
    CCommonGLDriverBase& d = driver();
    const core::u32 type = getType();
    const core::u32 last = std::min(d.getTextureUnitCount(), TABLE_UNITS) - 1;
    const core::u32 unit =
        d.m_boundTextures[type][d.m_activeTextureUnit] == this ? d.m_activeTextureUnit : last;
    d.activateTextureUnit(unit);
    d.m_gl.bindTexture(getTarget(), m_glName);
    d.m_boundTextures[type][unit] = this;
}

bool CCommonGLDriverBase::CTexture::bindImpl(bool discard)
{
    CCommonGLDriverBase& d = driver();
    if (m_glName != 0)
    {
        bindForUpload();
        sendPendingChanges();
    }
    else
    {
        setStateFlags(ESF_BIND_FAILED, false);
        m_glName = d.m_gl.genTexture();
        if (m_glName == 0)
        {
            setStateFlags(ESF_BIND_FAILED, true);
            os::Printer::log("cannot create GL texture", getName().c_str(), ELL_ERROR);
            return false;
        }
        bindNewName();
        setStateFlags(ESF_HAS_GL_OBJECT, true);
        // The first upload is made with a mipmap filter so that GL takes every level given.
        const auto filter = static_cast<E_TEXTURE_FILTER_TYPE>(getMinFilter());
        const bool compressedLevel0 =
            (getState() & ESF_LEVEL0_ONLY) != 0 && pixel_format::isCompressed(getPixelFormat());
        const bool switchFilter =
            getLevelCount() >= 2 && !compressedLevel0 && !isMipmapFilter(filter);
        if (switchFilter)
        {
            setMinFilter(ETFT_NEAREST_MIPMAP_NEAREST);
        }
        if ((getChanges() & ECF_PARAMETERS) != 0)
        {
            updateParameters();
        }
        if ((getChanges() & ECF_DATA) != 0)
        {
            (void)updateData(true);
        }
        if (switchFilter)
        {
            // Sent at the next bind.
            setMinFilter(filter);
        }
    }

    if ((getState() & ESF_BIND_FAILED) != 0)
    {
        if (m_glName != 0)
        {
            unbindImpl();
        }
        setStateFlags(ESF_BIND_FAILED, true);
        return false;
    }
    if (discard && getData() != nullptr)
    {
        setData(nullptr, true, (getState() & ESF_LEVEL0_ONLY) != 0);
    }
    return true;
}

void CCommonGLDriverBase::CTexture::sendPendingChanges()
{
    if ((getChanges() & ECF_PARAMETERS) != 0)
    {
        updateParameters();
    }
    if ((getChanges() & ECF_DATA) != 0)
    {
        (void)updateData(false);
    }
}

void CCommonGLDriverBase::CTexture::updateParameters()
{
    CCommonGLDriverBase& d = driver();
    detail::COpenGLCalls& gl = d.m_gl;
    const GLenum target = getTarget();
    const core::u16 changes = getChanges();
    const bool level0Only = (getState() & ESF_LEVEL0_ONLY) != 0;
    const bool compressed = pixel_format::isCompressed(getPixelFormat());

    if ((changes & ECF_MIN_FILTER) != 0)
    {
        if (level0Only && isMipmapFilter(getMinFilter()))
        {
            const char* reason = nullptr;
            if (compressed)
            {
                reason = "compressed pixel format";
            }
            else if (!d.m_programmable && (d.getFeatures() & EGDF_MIPMAP_GENERATION) == 0)
            {
                reason = "no mipmap generation";
            }
            if (reason != nullptr)
            {
                os::Printer::logf(ELL_ERROR,
                                  "texture %s: mipmap filtering with level 0 only data and %s "
                                  "not supported; using %s instead",
                                  getName().c_str(), reason, "Nearest");
                setMinFilter(ETFT_NEAREST);
            }
        }
        gl.texParameteri(target, GL_TEXTURE_MIN_FILTER, filterOf(getMinFilter()));
    }
    if ((changes & ECF_MAG_FILTER) != 0)
    {
        gl.texParameteri(target, GL_TEXTURE_MAG_FILTER, filterOf(getMagFilter()));
    }
    const GLenum* wrapMap = d.m_programmable ? TextureWrapModeMap : TextureWrapModeMapES1;
    const auto wrapOf = [wrapMap](core::u8 mode)
    { return static_cast<GLint>(wrapMap[mode < ETC_COUNT ? mode : core::u8(ETC_REPEAT)]); };
    if ((changes & ECF_WRAP_S) != 0)
    {
        gl.texParameteri(target, GL_TEXTURE_WRAP_S, wrapOf(getWrapS()));
    }
    if ((changes & ECF_WRAP_T) != 0)
    {
        gl.texParameteri(target, GL_TEXTURE_WRAP_T, wrapOf(getWrapT()));
    }
    if ((changes & ECF_WRAP_R) != 0 && (d.getFeatures() & EDF_TEXTURE_3D) != 0)
    {
        gl.texParameteri(target, GL_TEXTURE_WRAP_R_OES_VALUE, wrapOf(getWrapR()));
    }
    if ((changes & ECF_ANISOTROPY) != 0 && (d.getFeatures() & EGDF_ANISOTROPIC_FILTER) != 0)
    {
        gl.texParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT_VALUE,
                         std::min(getMaxAnisotropy(), d.getMaxAnisotropy()));
    }
    if ((changes & ECF_MAX_LEVEL) != 0 && d.m_extensions.has(EGE_APPLE_TEXTURE_MAX_LEVEL))
    {
        const core::u8 filter = getMinFilter();
        const bool linearBetweenLevels =
            filter == ETFT_NEAREST_MIPMAP_LINEAR || filter == ETFT_LINEAR_MIPMAP_LINEAR;
        const core::f32 level =
            linearBetweenLevels ? std::ceil(getMaxLOD()) : std::trunc(getMaxLOD() + 0.5f);
        gl.texParameteri(target, GL_TEXTURE_MAX_LEVEL_APPLE_VALUE, static_cast<GLint>(level));
    }
    clearChanges(ECF_PARAMETERS);
}

bool CCommonGLDriverBase::CTexture::updateData(bool full)
{
    CCommonGLDriverBase& d = driver();
    detail::COpenGLCalls& gl = d.m_gl;
    const core::u32 format = getPixelFormat();
    const bool compressed = pixel_format::isCompressed(format);
    const bool level0Only = (getState() & ESF_LEVEL0_ONLY) != 0;
    const core::u8* data = getData();

    if (data != nullptr)
    {
        const core::u32 pitch =
            pixel_format::computePitch(format, static_cast<core::u32>(std::max(getWidth(), 1)));
        const core::u32 alignment = (pitch & 1) != 0 ? 1 : 4 - pitch % 4;
        if (alignment != d.m_unpackAlignment)
        {
            gl.pixelStore(GL_UNPACK_ALIGNMENT, static_cast<GLint>(alignment));
            d.m_unpackAlignment = alignment;
        }
    }
    (void)gl.getError();

    const SOpenGLPixelFormat& entry = d.getPixelFormat(format);
    const core::u32 type = getType();
    const core::u32 levels = level0Only ? 1 : getLevelCount();
    bool failed = false;
    for (core::u32 face = 0; face < faceCount(type); ++face)
    {
        for (core::u32 level = 0; level < levels; ++level)
        {
            if (!isLevelChanged(face, level))
            {
                continue;
            }
            clearLevelChanged(face, level);
            // A replacement needs pixels; GL allocates levels only when they are made.
            if (type == ETT_3D || (data == nullptr && !full))
            {
                continue;
            }
            const void* pixels = data != nullptr ? data + getDataOffset(face, level) : nullptr;
            const GLsizei width = std::max(getWidth() >> level, 1);
            const GLsizei height = std::max(getHeight() >> level, 1);
            const GLenum target =
                type == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : getTarget();
            const auto glLevel = static_cast<GLint>(level);
            if (!compressed)
            {
                if (full)
                {
                    gl.texImage2D(target, glLevel, static_cast<GLint>(entry.InternalFormat), width,
                                  height, entry.Format, entry.Type, pixels);
                }
                else
                {
                    gl.texSubImage2D(target, glLevel, width, height, entry.Format, entry.Type,
                                     pixels);
                }
            }
            else
            {
                const auto bytes = static_cast<GLsizei>(getLevelSize(level));
                if (full || d.m_powerVRMBX)
                {
                    gl.compressedTexImage2D(target, glLevel, entry.InternalFormat, width, height,
                                            bytes, pixels);
                }
                else
                {
                    gl.compressedTexSubImage2D(target, glLevel, width, height, entry.InternalFormat,
                                               bytes, pixels);
                }
            }
            const GLenum error = gl.getError();
            if (error != GL_NO_ERROR)
            {
                if (!failed)
                {
                    os::Printer::logf(ELL_ERROR, "texture %s: GL error 0x%x uploading level %u",
                                      getName().c_str(), error, level);
                }
                failed = true;
                setStateFlags(ESF_BIND_FAILED, true);
            }
        }
    }
    clearChanges(ECF_DATA | ECF_GENERATED_LEVELS);

    if (!failed && level0Only && getLevelCount() >= 2)
    {
        if (compressed)
        {
            os::Printer::logf(ELL_WARNING,
                              "texture %s: mipmap generation with compressed pixel format not "
                              "supported; provide full data",
                              getName().c_str());
        }
        else if (data != nullptr && (d.getFeatures() & EGDF_MIPMAP_GENERATION) != 0)
        {
            generateMipmapsImpl();
        }
    }
    return true;
}

void CCommonGLDriverBase::CTexture::generateMipmapsImpl()
{
    if (m_glName == 0)
    {
        return;
    }
    CCommonGLDriverBase& d = driver();
    detail::COpenGLCalls& gl = d.m_gl;
    const core::u32 last = std::min(d.getTextureUnitCount(), TABLE_UNITS) - 1;
    (void)d.setTexture(last, this, static_cast<E_TEXTURE_TYPE>(getType()));
    d.activateTextureUnit(last);
    const GLenum target = getTarget();
    if (isMipmapFilter(getMinFilter()))
    {
        gl.generateMipmap(target);
    }
    else
    {
        gl.texParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        gl.generateMipmap(target);
        gl.texParameteri(target, GL_TEXTURE_MIN_FILTER, filterOf(getMinFilter()));
    }
    if ((getState() & ESF_LEVEL0_ONLY) == 0)
    {
        setChanges(ECF_GENERATED_LEVELS);
    }
}

void CCommonGLDriverBase::CTexture::unbindImpl()
{
    if (m_glName == 0)
    {
        return;
    }
    CCommonGLDriverBase& d = driver();
    // Forgetting a binding sends nothing: GL unbinds a deleted texture itself.
    for (auto& units : d.m_boundTextures)
    {
        for (ITexture*& slot : units)
        {
            if (slot == this)
            {
                slot = nullptr;
            }
        }
    }
    d.m_gl.deleteTexture(m_glName);
    m_glName = 0;
    setStateFlags(ESF_HAS_GL_OBJECT | ESF_BIND_FAILED, false);
    clearChanges(ECF_GENERATED_LEVELS);
    setChanges(ECF_DATA | ECF_PARAMETERS);
    markAllLevelsChanged();
}

}  // namespace ferrix::video
