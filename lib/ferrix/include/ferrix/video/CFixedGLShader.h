#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/SFixedGLShaderState.h"

namespace ferrix::video
{

/// A fixed-function pipeline configuration seen as a shader: from a vertex state and a
/// fragment state it derives the vertex attributes the configuration reads and the stage-0
/// parameters it needs (material colours, lights, textures, fog, clip planes), so that
/// materials treat fixed-function and GLSL passes alike. The driver applies the states when it
/// commits the shader. Main thread only.
class CFixedGLShader : public IShader
{
public:
    /// An empty shader owning default states (no lights, four default environments, no unit
    /// active); no tables.
    CFixedGLShader(core::u16 id, const char* name, IVideoDriver* driver);
    /// A shader over the canonical states of its manager (not owned; they outlive the shader),
    /// with its tables built from them for driver's units, lights and clip planes.
    CFixedGLShader(core::u16 id, const char* name, SFixedGLShaderVertexState* vertexState,
                   SFixedGLShaderFragmentState* fragmentState, IVideoDriver* driver);

    const SFixedGLShaderVertexState& getVertexState() const { return *m_vertexState; }
    const SFixedGLShaderFragmentState& getFragmentState() const { return *m_fragmentState; }
    /// The vertex arrays the configuration feeds: bit 0 position, bit 1 + u texture
    /// coordinates of unit u, the other bits as in the attribute mask.
    core::u32 getClientArrayMask() const { return m_clientArrayMask; }
    /// Texture units in order: first those fed by a texture-coordinate attribute or by simple
    /// sphere-map generation ([0, getUnitListSplit())), then those with reflection sphere-map
    /// generation ([getUnitListSplit(), getUnitListEnd())); 255 past the end.
    const core::u8* getUnitList() const { return m_unitList; }
    core::u32 getUnitListSplit() const { return m_unitListSplit; }
    core::u32 getUnitListEnd() const { return m_unitListEnd; }

    /// IShader's attributes, then the group "FixedGLShader" with "VertexAttributes" and
    /// "FragmentAttributes".
    void serializeAttributes(io::IAttributes* out) const override;
    /// Reads the same; the states changed are the ones the shader points at.
    void deserializeAttributes(io::IAttributes* in) override;

private:
    void buildTables();
    /// Fills the unit list and the units' bits of the client array mask from the units
    /// [0, units); returns the texture-coordinate attributes they read.
    core::u32 listUnits(core::u32 units);

    SFixedGLShaderVertexState m_ownVertexState;
    SFixedGLShaderFragmentState m_ownFragmentState;
    SFixedGLShaderVertexState* m_vertexState;
    SFixedGLShaderFragmentState* m_fragmentState;
    core::u32 m_clientArrayMask = 0;
    core::u32 m_unitListSplit = 0;
    core::u32 m_unitListEnd = 0;
    core::u8 m_unitList[FIXED_GL_UNIT_COUNT] = {255, 255, 255, 255};
};

}  // namespace ferrix::video
