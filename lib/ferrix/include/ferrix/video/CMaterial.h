#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <vector>

namespace ferrix::io
{
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace ferrix::io

namespace ferrix::video
{

/// An instance of a renderer with its own parameter values and current technique. Per
/// technique t it keeps a dirty bit (state changed since the driver last committed it) and a
/// hash bit (hash code stale), bit t of two masks; any value change sets both masks whole.
/// Count 0 at creation.
class CMaterial : public IReferenceCounted
{
public:
    /// A material over renderer (held) with technique, its parameter values a copy of the
    /// renderer's defaults and its textures and lights null.
    static boost::intrusive_ptr<CMaterial> allocate(
        boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name, core::u8 technique);
    /// A new material (count 0) with the same renderer, technique and parameter values, called
    /// name, or this material's name when name is null; its hash codes are stale and it counts
    /// as changed, like a new material.
    boost::intrusive_ptr<CMaterial> clone(const char* name) const;
    /// A copy as clone makes it, in process scratch memory, or null when that memory is
    /// exhausted. Destroy it with destroyHeapClone, never through its count.
    CMaterial* cloneHeap(const char* name) const;
    /// Destroys a material from cloneHeap and returns its memory; null is ignored.
    static void destroyHeapClone(CMaterial* clone);
    /// Tells the renderer's driver, so that it stops using the material.
    ~CMaterial() override;

    const boost::intrusive_ptr<CMaterialRenderer>& getRenderer() const { return m_renderer; }
    const core::stringc& getName() const { return m_name; }
    /// The current technique.
    core::u8 getTechnique() const { return m_technique; }
    void setTechnique(core::u8 technique) { m_technique = technique; }

    /// Stores texture in element index of parameter id: true when id names a sampler parameter
    /// and index is below its array size, else false and nothing changes.
    bool setParameter(core::u16 id, core::u32 index, const boost::intrusive_ptr<ITexture>& texture);
    /// Reads element index of sampler parameter id into texture (a held reference); false,
    /// texture untouched, when id or index do not fit.
    bool getParameter(core::u16 id, core::u32 index, boost::intrusive_ptr<ITexture>& texture) const;

    /// Typed access to element index of parameter id, one pair per value type: true, and the
    /// value read or written, when id names a parameter of exactly that value type ("int" to
    /// "float4", "float4x4", "color", "colorf", "light") and index is below its array size;
    /// otherwise false and nothing is read or written. A changed value marks the material
    /// changed. A light is stored as a held reference; reading one yields a held reference.
    bool setParameter(core::u16 id, core::u32 index, core::s32 value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector2d<core::s32>& value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector3d<core::s32>& value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector4d<core::s32>& value);
    bool setParameter(core::u16 id, core::u32 index, core::f32 value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector2df& value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector3df& value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector4df& value);
    /// Keeps the matrix's definitely-identity mark with its elements.
    bool setParameter(core::u16 id, core::u32 index, const core::matrix4& value);
    bool setParameter(core::u16 id, core::u32 index, SColor value);
    bool setParameter(core::u16 id, core::u32 index, const SColorf& value);
    bool setParameter(core::u16 id, core::u32 index, const boost::intrusive_ptr<CLight>& light);
    /// Clears element index of a sampler or light parameter id; false when id or index do not
    /// fit.
    bool setParameter(core::u16 id, core::u32 index, std::nullptr_t);
    /// Converting setters: element index of parameter id takes value converted to the
    /// parameter's value type (float into "int" truncated; a float colour or 4 floats into
    /// "color" as each component × 255 truncated, low byte kept; a "color" into "colorf" or
    /// "float4" as bytes / 255; "colorf" and "float4" into each other; equal types copied).
    /// False, nothing changed, when id, index or the pair of types do not fit.
    bool setParameterCvt(core::u16 id, core::u32 index, core::f32 value);
    bool setParameterCvt(core::u16 id, core::u32 index, const core::vector2df& value);
    bool setParameterCvt(core::u16 id, core::u32 index, const core::vector3df& value);
    bool setParameterCvt(core::u16 id, core::u32 index, const core::vector4df& value);
    bool setParameterCvt(core::u16 id, core::u32 index, SColor value);
    bool setParameterCvt(core::u16 id, core::u32 index, const SColorf& value);
    /// Converting array setters: every element of parameter id, element i read at byte
    /// distance i × strideBytes from values. Equal types with a stride of 0 or the value's size
    /// are packed; any conversion needs a non-zero stride. False, logged, nothing written, when
    /// id or the pair of types do not fit or a conversion is asked with a stride of 0.
    [[nodiscard]] bool setParameterCvt(core::u16 id, const core::vector4df* values,
                                       core::u32 strideBytes);
    [[nodiscard]] bool setParameterCvt(core::u16 id, const SColor* values, core::u32 strideBytes);
    [[nodiscard]] bool setParameterCvt(core::u16 id, const SColorf* values, core::u32 strideBytes);
    bool getParameter(core::u16 id, core::u32 index, core::s32& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector2d<core::s32>& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector3d<core::s32>& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector4d<core::s32>& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::f32& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector2df& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector3df& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector4df& value) const;
    /// A stored identity reads back with its definitely-identity mark set.
    bool getParameter(core::u16 id, core::u32 index, core::matrix4& value) const;
    bool getParameter(core::u16 id, core::u32 index, SColor& value) const;
    bool getParameter(core::u16 id, core::u32 index, SColorf& value) const;
    bool getParameter(core::u16 id, core::u32 index, boost::intrusive_ptr<CLight>& light) const;

    /// Dirty bit t per technique t.
    core::u32 getDirtyMask() const { return m_dirtyMask; }
    void clearDirty(core::u8 technique) { m_dirtyMask &= ~(1u << (technique & 31u)); }
    bool isDirty(core::u8 technique) const
    {
        return (m_dirtyMask & (1u << (technique & 31u))) != 0;
    }
    /// Whether the first pass of the current technique blends; false without a renderer or
    /// pass. Blending materials draw with the transparent geometry.
    bool isTransparent() const;

    /// Stale-hash bit t per technique t.
    core::u32 getHashMask() const { return m_hashMask; }
    bool isHashStale(core::u8 technique) const
    {
        return (m_hashMask & (1u << (technique & 31u))) != 0;
    }
    /// Recomputes the parameter part of technique's hash (texture and value hashes) with its
    /// shader byte and source blend factor, and clears its stale bit. A technique of several
    /// passes keeps all bits set.
    void updateParametersHashCode(core::u8 technique);
    /// Hash of technique, recomputed first when stale: the first pass's shader byte (bits 24 to
    /// 31), a hash of its texture addresses (12 to 23), its source blend factor (8 to 11) and a
    /// hash of its other values (0 to 7), skinning data left out; all bits set for a technique
    /// of several passes. Unequal hashes mean different drawing state.
    core::u32 getHashCode(core::u8 technique)
    {
        if (isHashStale(technique))
        {
            updateHashCode(technique);
        }
        return technique < m_hashCodes.size() ? m_hashCodes[technique] : 0u;
    }
    /// Recomputes the hash of technique and clears its stale bit.
    void updateHashCode(core::u8 technique);
    /// Strict weak ordering of (this, technique) before (other, otherTechnique) over their first
    /// passCount passes: per pass by shader id, then by the first differing texture address,
    /// then by the blend factors, then by the first differing other value. Global parameters
    /// do not count.
    bool compare(core::u8 technique, core::u8 passCount, const CMaterial& other,
                 core::u8 otherTechnique) const;
    /// True when the first passCount passes of the two techniques upload the same values of
    /// the materials' own parameters (an identity matrix equals its marked form).
    bool areParametersEqual(core::u8 technique, core::u8 passCount, const CMaterial& other,
                            core::u8 otherTechnique) const;

    /// Brings the material back to the renderer's defaults: technique 0, values and default
    /// lights copied, textures released; marks the material changed.
    void resetParameters();

    /// Writes "Name", "Material Renderer", "BDAE File" (the first cached scene file holding an
    /// effect named like the renderer, or the empty text), "BaseTechnique" (an enumeration of
    /// the renderer's technique names) and a group "Parameters" with the values. Options are
    /// not read.
    void serializeAttributes(io::IAttributes* out,
                             const io::SAttributeReadWriteOptions* options = nullptr) const;

    /// Marks every technique dirty and its hash stale.
    void markChanged()
    {
        m_dirtyMask = ~0u;
        m_hashMask = ~0u;
    }

private:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;
    using TextureArray = Array<boost::intrusive_ptr<ITexture>>;

    CMaterial(boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name,
              core::u8 technique);
    CMaterial(const CMaterial& other, const char* name);

    bool isSampler(core::u16 id, core::u32 index) const;
    /// The value type of parameter id, or ESPVT_UNKNOWN without one.
    core::u8 getValueType(core::u16 id) const;
    /// Bytes of element index of parameter id when its value type is valueType, else null.
    const core::u8* findValue(core::u16 id, core::u32 index, core::u8 valueType) const;
    /// The stored bytes of parameter id and their size (array size × value size).
    const core::u8* valueBytes(core::u16 id) const;
    std::size_t valueSize(core::u16 id) const;
    /// Three-way comparison of the values of id with other's otherId (lights by address).
    int compareValues(core::u16 id, const CMaterial& other, core::u16 otherId) const;
    template <class T>
    [[nodiscard]] bool readValue(core::u16 id, core::u32 index, core::u8 valueType, T& value) const;
    template <class T>
    [[nodiscard]] bool writeValue(core::u16 id, core::u32 index, core::u8 valueType,
                                  const T& value);

    /// The values of the non-texture parameters: the value bytes at the renderer's Locations
    /// (the renderer's defaults at creation) and the lights by parameter id.
    struct SParameterValues
    {
        explicit SParameterValues(const CMaterialRenderer* renderer);
        bool operator==(const SParameterValues& other) const = default;

        Array<core::u8> Bytes;
        Array<Array<boost::intrusive_ptr<CLight>>> Lights;
    };

    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    core::stringc m_name;
    core::u8 m_technique;
    core::u32 m_dirtyMask = ~0u;
    core::u32 m_hashMask = ~0u;
    Array<TextureArray> m_textures;
    /// Hash per technique, valid while its stale bit is clear.
    Array<core::u32> m_hashCodes;
    SParameterValues m_parameterValues{m_renderer.get()};
};

/// Whether material is set and transparent (see CMaterial::isTransparent).
inline bool isTransparent(const boost::intrusive_ptr<CMaterial>& material)
{
    return material && material->isTransparent();
}

}  // namespace ferrix::video
