#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

class IVideoDriver;

/// The built-in material types.
enum E_MATERIAL_TYPE
{
    EMT_UNLIT_NON_TEXTURED = 0,
    EMT_UNLIT_NON_TEXTURED_BLEND,
    EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR,
    EMT_UNLIT_NON_TEXTURED_NO_DEPTH,
    EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH = 4,
    EMT_TODO = 5,
    EMT_UNLIT_TEXTURED_BLEND = 6,
    EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH = 7,
    EMT_UNLIT_TEXTURED_ADDITIVE_BLEND_NO_DEPTH_NO_CULLING,
    EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING,
    EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH = 10,
    EMT_UNLIT_TEXTURED_NO_DEPTH = 11,
    EMT_UNLIT_CUBE_MAP_NO_DEPTH,
    EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER,
    EMT_UNLIT_MULTI_TEXTURED_BLEND,
    EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES,
    EMT_FORCE_COMMIT_TEXTURE = 16,
    EMT_COUNT = 17
};

/// The display names of the built-in types in value order, then a null entry.
const char* const* getStringsInternal(E_MATERIAL_TYPE*);

/// The renderers of one driver and the built-in ones made on demand. Made by the driver when
/// none is given and deleted with it.
class CMaterialRendererManager
{
public:
    /// For driver (not held).
    explicit CMaterialRendererManager(IVideoDriver* driver) : m_driver(driver)
    {
        for (core::u16& id : m_builtIn)
        {
            id = 0xFFFF;
        }
    }

    /// Drops every renderer; those still held elsewhere forget the driver.
    ~CMaterialRendererManager();
    CMaterialRendererManager(const CMaterialRendererManager&) = delete;
    CMaterialRendererManager& operator=(const CMaterialRendererManager&) = delete;

    /// The id of the built-in renderer of type, made on first request; 0xFFFF when the type
    /// has none.
    core::u16 createMaterialRenderer(E_MATERIAL_TYPE type);
    /// A new material of the built-in type; null when the type has no renderer.
    boost::intrusive_ptr<CMaterial> createMaterialInstance(E_MATERIAL_TYPE type);
    /// The renderer of id, or null.
    CMaterialRenderer* getRenderer(core::u16 id) const
    {
        return id < m_renderers.size() ? m_renderers[id].get() : nullptr;
    }
    /// Number of renderers held.
    core::u32 getRendererCount() const { return static_cast<core::u32>(m_renderers.size()); }
    /// Releases every batch baker and clears the driver's batching state.
    void removeAllBatchBaker();
    /// Drops shared instances nobody else references.
    void clearUnusedInstances() {}
    /// Removes the renderers (only unreferenced ones unless force); returns how many.
    core::u32 removeAll(bool force);

private:
    IVideoDriver* m_driver;
    std::vector<boost::intrusive_ptr<CMaterialRenderer>,
                core::SAllocator<boost::intrusive_ptr<CMaterialRenderer>>>
        m_renderers;
    core::u16 m_builtIn[EMT_COUNT];
};

}  // namespace ferrix::video
