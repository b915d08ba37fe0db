#include "ferrix/video/ITexture.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/SDebuggerEvent.h"

#include <algorithm>

namespace ferrix::video
{

namespace
{

constexpr const char* TEXTURE_TYPE_NAMES[ETT_COUNT + 1] = {"2D", "3D", "Cube Map", "Rectangle",
                                                           nullptr};
constexpr const char* TEXTURE_LAYOUT_NAMES[ETL_COUNT + 1] = {"Linear", "Linear Uniform Pitch",
                                                             "Tiled 32", "Swizzled", nullptr};
constexpr const char* TEXTURE_FILTER_NAMES[ETFT_COUNT + 1] = {"Nearest",
                                                              "Linear",
                                                              "Nearest Mipmap Nearest",
                                                              "Linear Mipmap Nearest",
                                                              "Nearest Mipmap Linear",
                                                              "Linear Mipmap Linear",
                                                              nullptr};

/// Faces of one texture are laid out at multiples of 128 bytes.
constexpr core::u32 FACE_ALIGNMENT = 128;

core::u32 alignFace(core::u32 bytes)
{
    return (bytes + FACE_ALIGNMENT - 1) & ~(FACE_ALIGNMENT - 1);
}

}  // namespace

const char* const* getStringsInternal(E_TEXTURE_TYPE*)
{
    return TEXTURE_TYPE_NAMES;
}

const char* getTextureTypeName(core::u32 type)
{
    return type < ETT_COUNT ? TEXTURE_TYPE_NAMES[type] : "unknown";
}

const char* const* getStringsInternal(E_TEXTURE_LAYOUT*)
{
    return TEXTURE_LAYOUT_NAMES;
}

const char* getTextureLayoutName(core::u32 layout)
{
    return layout < ETL_COUNT ? TEXTURE_LAYOUT_NAMES[layout] : "unknown";
}

const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*)
{
    return TEXTURE_FILTER_NAMES;
}

namespace
{

/// The level count of a texture made from desc and each level's offset in one face's chain,
/// the chain size last, all in 64 bits.
core::u32 computeLevelOffsets(const STextureDesc& desc,
                              core::u64 (&offsets)[ITexture::MAX_LEVELS + 1])
{
    const core::u32 width = static_cast<core::u32>(std::max(desc.Width, 1));
    const core::u32 height = static_cast<core::u32>(std::max(desc.Height, 1));
    const core::u32 depth = desc.Type == ETT_3D ? std::max(desc.Depth, 1u) : 1u;
    core::u32 levelCount = 1;
    if (desc.HasMipmaps)
    {
        core::u32 largest = std::max({width, height, depth});
        while (largest > 1 && levelCount < ITexture::MAX_LEVELS)
        {
            largest >>= 1;
            ++levelCount;
        }
    }
    offsets[0] = 0;
    for (core::u32 level = 0; level < levelCount; ++level)
    {
        offsets[level + 1] = offsets[level] + pixel_format::computeMipmapSizeInBytes(
                                                  desc.PixelFormat, width, height, depth,
                                                  static_cast<core::u8>(level),
                                                  desc.Layout == ETL_LINEAR_UNIFORM_PITCH);
    }
    return levelCount;
}

}  // namespace

core::u64 ITexture::computeDataSize(const STextureDesc& desc)
{
    core::u64 offsets[MAX_LEVELS + 1];
    const core::u64 chain = offsets[computeLevelOffsets(desc, offsets)];
    const core::u64 aligned = (chain + FACE_ALIGNMENT - 1) & ~core::u64(FACE_ALIGNMENT - 1);
    return desc.Type == ETT_CUBE_MAP ? chain + (MAX_FACES - 1) * aligned : chain;
}

ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
    : IReferenceCounted(0),
      m_name(name != nullptr ? name : ""),
      m_driver(driver),
      m_desc(desc),
      m_state(static_cast<core::u16>((desc.Type & 0x3) | ESF_UPLOAD_PENDING))
{
    core::u64 offsets[MAX_LEVELS + 1];
    m_levelCount = computeLevelOffsets(desc, offsets);
    if (computeDataSize(desc) <= 0xFFFFFFFFu)
    {
        for (core::u32 level = 0; level <= m_levelCount; ++level)
        {
            m_levelOffsets[level] = static_cast<core::u32>(offsets[level]);
        }
    }
    else
    {
        // createTexture refuses such descriptions; one made anyway holds no data and never binds.
        setStateFlags(ESF_BIND_FAILED, true);
    }
    m_maxLOD = static_cast<core::f32>(m_levelCount - 1);
    m_minFilter = desc.HasMipmaps ? ETFT_LINEAR_MIPMAP_NEAREST : ETFT_LINEAR;
    // The driver must make every level of a new texture, with or without client data.
    m_changedLevels.set();
}

ITexture::~ITexture()
{
    releaseData();
}

void ITexture::setData(void* data, bool takeOwnership, bool level0Only)
{
    const bool keepLevel0Only = level0Only && m_levelCount >= 2;
    if (data == nullptr)
    {
        releaseData();
        // The driver's copy (if any) is now the only one: nothing is left to upload.
        setStateFlags(ESF_OWNS_DATA, true);
        if ((m_state & ESF_HAS_GL_OBJECT) != 0)
        {
            m_changes = static_cast<core::u16>(m_changes & ~ECF_DATA);
        }
        m_changes = static_cast<core::u16>(m_changes & ~ECF_GENERATED_LEVELS);
        setStateFlags(ESF_LEVEL0_ONLY, keepLevel0Only);
        return;
    }
    if (data == m_data)
    {
        setStateFlags(ESF_OWNS_DATA, takeOwnership);
        setStateFlags(ESF_LEVEL0_ONLY, keepLevel0Only);
        return;
    }
    releaseData();
    m_data = static_cast<core::u8*>(data);
    setStateFlags(ESF_OWNS_DATA, takeOwnership);
    if (keepLevel0Only && (m_state & ESF_LEVEL0_ONLY) == 0)
    {
        // Bits of levels above 0 would be left set with nothing to upload for them.
        m_changedLevels.reset();
    }
    setStateFlags(ESF_LEVEL0_ONLY, keepLevel0Only);
    markAllLevelsChanged();
    m_changes |= ECF_DATA;
}

void ITexture::markAllLevelsChanged()
{
    if ((m_state & ESF_LEVEL0_ONLY) == 0)
    {
        m_changedLevels.set();
        return;
    }
    const core::u32 faces = getType() == ETT_CUBE_MAP ? MAX_FACES : 1;
    for (core::u32 face = 0; face < faces; ++face)
    {
        markLevelChanged(face, 0);
    }
}

core::u32 ITexture::getLevelSize(core::u32 level) const
{
    return level < m_levelCount ? m_levelOffsets[level + 1] - m_levelOffsets[level] : 0;
}

core::u32 ITexture::getDataOffset(core::u32 face, core::u32 level) const
{
    if ((m_state & ESF_LEVEL0_ONLY) != 0)
    {
        return face * getLevelSize(0);
    }
    return face * alignFace(m_levelOffsets[m_levelCount]) + getLevelOffset(level);
}

core::u32 ITexture::getDataSize() const
{
    const core::u32 faceSize =
        (m_state & ESF_LEVEL0_ONLY) != 0 ? getLevelSize(0) : m_levelOffsets[m_levelCount];
    return getType() == ETT_CUBE_MAP ? faceSize + (MAX_FACES - 1) * alignFace(faceSize) : faceSize;
}

bool ITexture::isLevelChanged(core::u32 face, core::u32 level) const
{
    const core::u32 bit = m_levelCount * face + level;
    return bit < m_changedLevels.size() && m_changedLevels.test(bit);
}

void ITexture::markLevelChanged(core::u32 face, core::u32 level)
{
    const core::u32 bit = m_levelCount * face + level;
    if (bit < m_changedLevels.size())
    {
        m_changedLevels.set(bit);
    }
}

void ITexture::clearLevelChanged(core::u32 face, core::u32 level)
{
    const core::u32 bit = m_levelCount * face + level;
    if (bit < m_changedLevels.size())
    {
        m_changedLevels.reset(bit);
    }
}

// ---- Sampling parameters ----

void ITexture::setMinFilter(E_TEXTURE_FILTER_TYPE filter)
{
    if (filter == m_minFilter || (m_levelCount < 2 && isMipmapFilter(filter)))
    {
        return;
    }
    m_minFilter = static_cast<core::u8>(filter);
    m_changes |= ECF_MIN_FILTER;
}

void ITexture::setMagFilter(E_TEXTURE_FILTER_TYPE filter)
{
    if (filter != m_magFilter)
    {
        m_magFilter = static_cast<core::u8>(filter);
        m_changes |= ECF_MAG_FILTER;
    }
}

void ITexture::setWrapS(E_TEXTURE_CLAMP mode)
{
    if (mode != m_wrap[0])
    {
        m_wrap[0] = static_cast<core::u8>(mode);
        m_changes |= ECF_WRAP_S;
    }
}

void ITexture::setWrapT(E_TEXTURE_CLAMP mode)
{
    if (mode != m_wrap[1])
    {
        m_wrap[1] = static_cast<core::u8>(mode);
        m_changes |= ECF_WRAP_T;
    }
}

void ITexture::setWrapR(E_TEXTURE_CLAMP mode)
{
    if (mode != m_wrap[2])
    {
        m_wrap[2] = static_cast<core::u8>(mode);
        m_changes |= ECF_WRAP_R;
    }
}

void ITexture::setWrap(E_TEXTURE_CLAMP mode)
{
    setWrapS(mode);
    setWrapT(mode);
    setWrapR(mode);
}

void ITexture::copyParametersFrom(const ITexture& other)
{
    const auto copy = [this](core::f32& mine, core::f32 theirs, core::u16 flag)
    {
        if (mine != theirs)
        {
            mine = theirs;
            m_changes |= flag;
        }
    };
    copy(m_maxAnisotropy, std::max(other.m_maxAnisotropy, 1.0f), ECF_ANISOTROPY);
    copy(m_lodBias, other.m_lodBias, ECF_LOD_BIAS);
    copy(m_minLOD, other.m_minLOD, ECF_MIN_LOD);
    copy(m_maxLOD, other.m_maxLOD, ECF_MAX_LEVEL);
    setMinFilter(static_cast<E_TEXTURE_FILTER_TYPE>(other.m_minFilter));
    setMagFilter(static_cast<E_TEXTURE_FILTER_TYPE>(other.m_magFilter));
    setWrapS(static_cast<E_TEXTURE_CLAMP>(other.m_wrap[0]));
    setWrapT(static_cast<E_TEXTURE_CLAMP>(other.m_wrap[1]));
}

// ---- Mapping ----

void* ITexture::map(core::u32 access, E_TEXTURE_CUBE_MAP_FACE face, core::u8 level)
{
    const detail::SDebuggerEvent event(debugger::EEK_TEX_LOCK);
    const auto faceIndex = static_cast<core::u32>(face);
    if (m_mapping.Count != 0)
    {
        if (m_mapping.Face != faceIndex || m_mapping.Level != level || m_data == nullptr)
        {
            return nullptr;
        }
        ++m_mapping.Count;
        return m_data + getDataOffset(faceIndex, level);
    }
    const bool level0Only = (m_state & ESF_LEVEL0_ONLY) != 0;
    const core::u32 faces = getType() == ETT_CUBE_MAP ? MAX_FACES : 1;
    if (faceIndex >= faces || level >= m_levelCount || (level0Only && level != 0))
    {
        return nullptr;
    }
    if ((m_state & ESF_HAS_GL_OBJECT) != 0 && (access < 4 || m_data == nullptr))
    {
        return mapImpl(static_cast<core::u8>((access & 1) | 2), face, level);
    }
    if (m_data == nullptr)
    {
        auto* data = new (memory::EMH_DEFAULT) core::u8[std::max(getDataSize(), 1u)];
        if (data == nullptr)
        {
            return nullptr;
        }
        setData(data, true, level0Only);
    }
    m_mapping.Face = static_cast<core::u8>(faceIndex);
    m_mapping.Level = level;
    m_mapping.Count = 1;
    m_mapping.Access = static_cast<core::u8>(access & 1);
    m_mapping.StartsAtData = faceIndex == 0 && level == 0;
    markLevelChanged(faceIndex, level);
    m_changes |= ECF_DATA;
    return m_data + getDataOffset(faceIndex, level);
}

void ITexture::unmap()
{
    const detail::SDebuggerEvent event(debugger::EEK_TEX_UNLOCK);
    if (m_mapping.Count > 1)
    {
        --m_mapping.Count;
        return;
    }
    m_mapping = SMapping();
}

void ITexture::markDataChanged()
{
    if (m_data != nullptr)
    {
        markAllLevelsChanged();
        m_changes |= ECF_DATA;
    }
}

// ---- Driver storage ----

void ITexture::releaseData()
{
    if ((m_state & ESF_OWNS_DATA) != 0)
    {
        FerrixFree(m_data);
    }
    m_data = nullptr;
    m_state = static_cast<core::u16>(m_state & ~ESF_OWNS_DATA);
}

bool ITexture::bind(bool discard)
{
    if ((m_state & ESF_HAS_GL_OBJECT) != 0 && (m_changes & ECF_DATA) == 0)
    {
        return true;
    }
    if (!bindImpl(discard))
    {
        return false;
    }
    if (m_driver != nullptr && (m_driver->getFeatures() & EDF_FORCE_COMMIT_DATA) != 0 &&
        (m_driver->getStateFlags() &
         (IVideoDriver::ESF_IN_DRAW | IVideoDriver::ESF_PUSHING_RENDER_TARGET)) == 0)
    {
        const boost::intrusive_ptr<ITexture> self(this);
        m_driver->forceCommitTexture(self);
    }
    return true;
}

}  // namespace ferrix::video
