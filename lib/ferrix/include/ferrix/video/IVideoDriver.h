#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CFPSCounter.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/EOrientation.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IBatchBaker.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IMultipleRenderTarget.h"
#include "ferrix/video/IRenderBuffer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IShaderManager.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/renderStateTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace ferrix
{
class IDevice;
}  // namespace ferrix

namespace ferrix::debugger
{
class CTweakable;
}  // namespace ferrix::debugger

namespace ferrix::scene
{
class CAppendMeshBuffer;
class CMeshBuffer;
}  // namespace ferrix::scene

namespace ferrix::video
{

class CDriverBinding;
class CGlobalMaterialParameterManager;
class CMaterialRendererManager;
class CTextureManager;
class CVideoDriverTweakable;

/// Driver families reported by IVideoDriver::getDriverType.
enum E_DRIVER_TYPE
{
    EDT_NULL = 0,
    EDT_OGLES1 = 2,
    EDT_OGLES2 = 8,
    /// The programmable GL layer below the OpenGL ES 2.0 driver.
    EDT_PROGRAMMABLE_GL = 120
};

/// Option bits of IVideoDriver::setOption.
enum E_DRIVER_OPTION
{
    /// Read by the texture manager when it creates textures; on by default.
    EDO_TEXTURE_OPTION = 0x10,
    /// Mirrors the scene parameter "Allow_ZWrite_On_Transparent".
    EDO_ALLOW_ZWRITE_ON_TRANSPARENT = 0x80,
    /// Small draws are batched; turning it off draws the pending batch.
    EDO_DYNAMIC_BATCHING = 0x100,
    /// Draws that cannot be batched do not flush the pending batch.
    EDO_KEEP_BATCH_ON_UNBATCHABLE = 0x200,
    /// Shader defines FERRIX_USE_HIGHP, FERRIX_USE_BIAS and FERRIX_FORCE_USE_BIAS.
    EDO_USE_HIGHP = 0x400,
    EDO_USE_BIAS = 0x800,
    EDO_FORCE_USE_BIAS = 0x1000,
    /// forceCommitTexture draws with a new texture at once.
    EDO_FORCE_COMMIT_TEXTURE = 0x2000
};

/// Feature bits of IVideoDriver::getFeatures that the interface sets or reads.
enum E_DRIVER_FEATURE
{
    EDF_NON_SQUARE_TEXTURE = 0x10,
    EDF_NON_POWER_OF_TWO_TEXTURE = 0x20,
    /// Texture type t is supported when EDF_TEXTURE_2D << t is set.
    EDF_TEXTURE_2D = 0x40,
    EDF_TEXTURE_3D = 0x80,
    EDF_TEXTURE_CUBE_MAP = 0x100,
    EDF_TEXTURE_RECTANGLE = 0x200,
    EDF_FORCE_COMMIT_DATA = 0x1000000
};

/// Buffers cleared by IVideoDriver::clearBuffers.
enum E_CLEAR_BUFFER
{
    ECB_COLOR = 1,
    ECB_DEPTH = 2,
    ECB_STENCIL = 4
};

/// The transforms a driver keeps.
enum E_TRANSFORMATION_STATE
{
    ETS_VIEW = 0,
    ETS_WORLD = 1,
    ETS_PROJECTION = 2,
    ETS_COUNT = 3
};

/// Scene modes of a driver: none before its start, 2D between beginScene2D and endScene2D, 3D
/// otherwise.
enum E_SCENE_MODE : core::u32
{
    ESM_NONE = 0,
    ESM_2D = 1,
    ESM_3D = 2
};

/// The video driver interface: transforms, materials, render state, render targets, dynamic
/// lights and fog, frame statistics and drawing. Every driver derives from it; it carries the
/// driver-independent half. Count 1 at construction (held by its creator). Main thread only.
class IVideoDriver : public IReferenceCounted
{
public:
    /// The screen framebuffer of a driver: a render target with its area's origin and its
    /// right and bottom margins on the screen.
    class IFramebuffer : public IRenderTarget
    {
    public:
        using IRenderTarget::IRenderTarget;

        /// Resizes the framebuffer's area (orientation and resize fix-ups).
        void resize(const core::dimension2d<core::s32>& size) { setSize(size); }

        core::s32 OriginX = 0;
        core::s32 OriginY = 0;
        core::s32 RightMargin = 0;
        core::s32 BottomMargin = 0;
    };

    /// State flag bits (getStateFlags).
    enum E_STATE_FLAG : core::u32
    {
        ESF_IN_DRAW = 0x2,
        ESF_PUSHING_RENDER_TARGET = 0x4,
        ESF_APPEND_BUFFER_CHANGED = 0x8
    };

    /// A driver for device (not held). Null managers are created and owned by the driver; given
    /// ones are shared and their global parameter ids looked up by name. A null defaultLight
    /// gets a black ambient light.
    IVideoDriver(IDevice* device, boost::intrusive_ptr<IShaderManager> shaderManager,
                 CMaterialRendererManager* materialRendererManager, CTextureManager* textureManager,
                 CGlobalMaterialParameterManager* globalParameterManager,
                 boost::intrusive_ptr<CLight> defaultLight);
    ~IVideoDriver() override;

    // ---- Frame ----
    /// Clears the frame counters; true.
    [[nodiscard]] virtual bool beginScene();
    /// Hands the frame counters to the frame counter; true.
    [[nodiscard]] virtual bool endScene();
    [[nodiscard]] virtual bool beginScene2D() = 0;
    [[nodiscard]] virtual bool endScene2D() = 0;
    /// Draws a quad over dest with texture coordinates from source (in pixels of the current
    /// 2D texture), colours upper-left, lower-left, lower-right, upper-right (null: white),
    /// cut to clip when not null.
    virtual void draw2DRectangle(const core::rect<core::s32>& dest,
                                 const core::rect<core::s32>& source, const SColor* colors,
                                 const core::rect<core::s32>* clip) = 0;
    /// Draws primitives from streams with the current material; nothing for a count of 0.
    /// binding may be null; source (not held) is the mesh buffer drawn, or null.
    virtual void draw(const boost::intrusive_ptr<const CVertexStreams>& streams,
                      const CPrimitiveStream& primitives, CDriverBinding** binding,
                      const scene::CMeshBuffer* source);
    virtual E_DRIVER_TYPE getDriverType() const = 0;
    /// Largest primitive count of one draw.
    virtual core::u32 getMaximalPrimitiveCount() const { return 0xFFFFFFFFu; }
    /// True when the driver lost and rebuilt its context.
    [[nodiscard]] virtual bool checkDriverReset() { return false; }
    virtual E_PIXEL_FORMAT getColorFormat() const = 0;
    virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) = 0;
    virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;
    /// Re-sends the whole mirrored state.
    virtual void restoreShadowState() = 0;
    /// A new buffer of size bytes over data (may be null), owning it when takeOwnership (then
    /// data must come from FerrixAlloc). Null when the driver cannot make one.
    virtual boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                                       core::u32 size, void* data,
                                                       bool takeOwnership) = 0;
    /// Stores the largest texture size.
    virtual void setMaxTextureSize(const core::dimension2d<core::s32>& size)
    {
        m_maxTextureSize = size;
    }
    /// A render buffer, or null.
    virtual boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(
        const core::dimension2d<core::s32>& size, E_PIXEL_FORMAT format) = 0;
    /// A render target drawing into texture, or null.
    virtual boost::intrusive_ptr<IRenderTarget> createRenderTarget(
        const boost::intrusive_ptr<ITexture>& texture, core::u32 flags) = 0;
    /// An empty render target with several attachments, or null.
    virtual boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() = 0;
    /// Makes target current (held) and binds it.
    virtual void pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target);
    /// Unbinds and removes the current target, binds the one below and returns the removed one;
    /// the bottom entry is returned but never removed. Null on an empty stack.
    virtual boost::intrusive_ptr<IRenderTarget> popRenderTarget();
    /// Sets (on) or clears the E_DRIVER_OPTION bits; clearing EDO_DYNAMIC_BATCHING flushes.
    virtual void setOption(core::u32 options, bool on);
    /// Presents the frame; true.
    [[nodiscard]] virtual bool swapBuffers(core::s32 flags) = 0;
    /// Clears the E_CLEAR_BUFFER buffers named by flags.
    virtual void clearBuffers(core::s32 flags) = 0;
    /// A new image of the current render target's pixels, top row first; null when the driver
    /// cannot read them back (the base answer).
    virtual boost::intrusive_ptr<CImage> createScreenShot() { return nullptr; }
    /// Frees 2D textures, batch bakers, unused material instances, renderers and textures.
    virtual void removeUnused();

    // ---- Render state ----
    virtual bool getBlendEnable() const = 0;
    virtual void setBlendEnable(bool enable) = 0;
    virtual SColor getBlendColor() const = 0;
    virtual void setBlendColor(SColor color) = 0;
    virtual E_BLEND_EQUATION getBlendEquation() const = 0;
    virtual void setBlendEquation(E_BLEND_EQUATION equation) = 0;
    virtual void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const = 0;
    virtual void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination) = 0;
    virtual void getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const = 0;
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual SColor getClearColor() const = 0;
    virtual void setClearColor(SColor color) = 0;
    virtual bool getCullFaceEnable() const = 0;
    virtual void setCullFaceEnable(bool enable) = 0;
    virtual E_FACE_SIDE getCullFace() const = 0;
    virtual void setCullFace(E_FACE_SIDE side) = 0;
    virtual E_FACE_WINDING getFrontFace() const = 0;
    virtual void setFrontFace(E_FACE_WINDING winding) = 0;
    virtual bool getDepthTestEnable() const = 0;
    virtual void setDepthTestEnable(bool enable) = 0;
    virtual E_COMPARE_FUNC getDepthFunc() const = 0;
    virtual void setDepthFunc(E_COMPARE_FUNC func) = 0;
    virtual bool getDepthMask() const = 0;
    virtual void setDepthMask(bool enable) = 0;
    virtual core::f32 getClearDepth() const = 0;
    virtual void setClearDepth(core::f32 depth) = 0;
    virtual void getDepthRange(core::f32& nearValue, core::f32& farValue) const = 0;
    virtual void setDepthRange(core::f32 nearValue, core::f32 farValue) = 0;
    virtual bool getDitherEnable() const = 0;
    virtual void setDitherEnable(bool enable) = 0;
    virtual core::f32 getLineWidth() const = 0;
    virtual void setLineWidth(core::f32 width) = 0;
    virtual core::f32 getPointSize() const = 0;
    virtual void setPointSize(core::f32 size) = 0;
    virtual E_POLYGON_MODE getPolygonModeFront() const = 0;
    virtual void setPolygonModeFront(E_POLYGON_MODE mode) = 0;
    virtual E_POLYGON_MODE getPolygonModeBack() const = 0;
    virtual void setPolygonModeBack(E_POLYGON_MODE mode) = 0;
    virtual bool getPolygonOffsetFillEnable() const = 0;
    virtual void setPolygonOffsetFillEnable(bool enable) = 0;
    virtual bool getPolygonOffsetLineEnable() const = 0;
    virtual void setPolygonOffsetLineEnable(bool enable) = 0;
    virtual bool getPolygonOffsetPointEnable() const = 0;
    virtual void setPolygonOffsetPointEnable(bool enable) = 0;
    virtual void getPolygonOffset(core::f32& factor, core::f32& units) const = 0;
    virtual void setPolygonOffset(core::f32 factor, core::f32 units) = 0;
    virtual bool getSampleAlphaToCoverageEnable() const = 0;
    virtual void setSampleAlphaToCoverageEnable(bool enable) = 0;
    virtual bool getSampleCoverageEnable() const = 0;
    virtual void setSampleCoverageEnable(bool enable) = 0;
    virtual bool getSampleCoverageInvert() const = 0;
    virtual void setSampleCoverageInvert(bool invert) = 0;
    virtual core::f32 getSampleCoverageValue() const = 0;
    virtual void setSampleCoverageValue(core::f32 value) = 0;
    virtual bool getScissorEnable() const = 0;
    virtual void setScissorEnable(bool enable) = 0;
    virtual core::rect<core::s32> getScissor() const = 0;
    virtual void setScissor(const core::rect<core::s32>& area) = 0;
    virtual bool getStencilTestEnable() const = 0;
    virtual void setStencilTestEnable(bool enable) = 0;
    virtual E_COMPARE_FUNC getStencilFunc() const = 0;
    virtual void setStencilFunc(E_COMPARE_FUNC func) = 0;
    /// The stencil getters taking a flag pointer may write it.
    virtual core::u8 getStencilFuncRef(bool* flag) const = 0;
    virtual void setStencilFuncRef(core::u8 reference) = 0;
    virtual core::u8 getStencilFuncMask(bool* flag) const = 0;
    virtual void setStencilFuncMask(core::u8 mask) = 0;
    virtual E_STENCIL_OP getStencilOpFail() const = 0;
    virtual void setStencilOpFail(E_STENCIL_OP op) = 0;
    virtual E_STENCIL_OP getStencilOpZFail() const = 0;
    virtual void setStencilOpZFail(E_STENCIL_OP op) = 0;
    virtual E_STENCIL_OP getStencilOpZPass() const = 0;
    virtual void setStencilOpZPass(E_STENCIL_OP op) = 0;
    virtual core::u8 getStencilMask(bool* flag) const = 0;
    virtual void setStencilMask(core::u8 mask) = 0;
    virtual core::u8 getClearStencil() const = 0;
    virtual void setClearStencil(core::u8 value) = 0;
    /// Fills state with the whole render state.
    virtual void getRenderState(detail::driver::SRenderState& state) const = 0;
    virtual void setRenderState(const detail::driver::SRenderState& state) = 0;
    /// Applies a viewport (already clipped by the render target).
    virtual void setViewportImpl(const core::rect<core::s32>& viewport) = 0;
    virtual core::u32 getMaxUserClipPlanes() const = 0;
    /// Draws the pending batch.
    virtual void flush() { (void)drawPendingBatch(); }
    /// The actual draw; false when nothing was drawn.
    [[nodiscard]] virtual bool drawImpl(const boost::intrusive_ptr<const CVertexStreams>& streams,
                                        const CPrimitiveStream& primitives,
                                        CDriverBinding** binding) = 0;
    /// Copies the current render target's area at position into level and face of texture;
    /// false when the driver cannot (the base and the GL drivers never can).
    [[nodiscard]] virtual bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
                                                      const core::position2d<core::s32>& position,
                                                      const core::rect<core::s32>& area,
                                                      core::u8 level, E_TEXTURE_CUBE_MAP_FACE face,
                                                      bool);
    /// Makes a texture of the driver's class from a checked description; null on failure.
    virtual boost::intrusive_ptr<ITexture> createTextureImpl(const char* name,
                                                             const STextureDesc& desc) = 0;
    /// Puts the current material and technique into the pipeline.
    virtual void commitCurrentMaterial() = 0;
    /// Re-applies a renderer's render state.
    virtual void commitMaterialRenderer(CMaterialRenderer* renderer) = 0;
    /// Whether the pipeline still holds the render state of the last committed pass; a driver
    /// whose single state setters changed it since answers false, so that re-setting the last
    /// committed material applies its pass again. The base answers true.
    virtual bool isCommittedPassStateCurrent() const { return true; }
    /// Forgets material (current or last committed) before it is destroyed.
    virtual void onMaterialDestroyed(CMaterial* material);
    /// Forgets shader when it is the current one.
    virtual void onShaderDestroyed(IShader* shader);

    // ---- Non-virtual operations ----
    /// Registers the global light, ambient and fog parameters; called once by each driver when
    /// it can draw.
    void init(core::u16 maxLights, core::u16 maxDynamicLights, core::u8 stencilBits);
    /// Makes material (may be null) with technique current for the following draws; the commit
    /// is skipped when material, technique and values are unchanged since the last one.
    void setMaterial(const boost::intrusive_ptr<CMaterial>& material, core::u8 technique,
                     const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap);
    /// Draws the pending batch of small draws; true.
    [[nodiscard]] bool drawPendingBatch();

    // ---- Dynamic batching and process buffers ----
    /// Makes the ring of two client-memory append buffers of the given byte sizes and the first
    /// pooled process buffer; the drivers call it once they can draw. Without it every draw goes
    /// straight to drawImpl.
    void initBatchingData(core::u32 appendVertexBytes, core::u32 appendIndexBytes);
    /// Drops the append-buffer ring and the process-buffer pool.
    void clearBatchingData();
    /// Appends a small draw to the current append buffer through the batch baker, or draws it
    /// at once when it cannot be batched (too many vertices, 32-bit indices, points or lines,
    /// no baker or no append buffer); true.
    [[nodiscard]] bool appendBatch(const boost::intrusive_ptr<const CVertexStreams>& streams,
                                   const CPrimitiveStream& primitives, CDriverBinding** binding);
    /// The append buffer small draws go to; null before initBatchingData. Not held.
    scene::CAppendMeshBuffer* getCurrentAppendBuffer() const { return m_currentAppendBuffer; }
    /// Points the streams of mask at CPU memory for vertices start to end − 1: type
    /// EPBT_TEMPORARY from the pool and the scratch heap, EPBT_PER_BINDING kept in *binding
    /// (made when null). Returns E_PROCESS_BUFFER_RESULT bits; test EPBR_FILL.
    virtual core::u32 getProcessBuffer(E_PROCESS_BUFFER_TYPE type, core::u32 vertexStart,
                                       core::u32 vertexEnd, core::u32 mask,
                                       const boost::intrusive_ptr<CVertexStreams>& streams,
                                       CDriverBinding** binding, bool allocate);
    /// Gives a process buffer back: detaches the streams of mask (vertexCount vertices) from it.
    virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type,
                                      const boost::intrusive_ptr<CVertexStreams>& streams,
                                      core::u32 vertexCount, core::u32 mask,
                                      CDriverBinding* binding);
    /// A new binding of this driver for the caller to own; a mesh buffer takes it over in its
    /// Binding slot, which the draw calls fill through a raw pointer.
    [[nodiscard]] virtual std::unique_ptr<CDriverBinding> createBinding();
    /// Spare buffers for temporary process buffers.
    core::u32 getProcessBufferPoolSize() const
    {
        return static_cast<core::u32>(m_processBufferPool.size());
    }
    /// The attribute map used when no map is current: filled per draw.
    static core::u8 DefaultAttribMap[EVA_COUNT];
    /// The attribute map of pass of technique (of renderer, which may be null) in the current
    /// material vertex attribute map; without one, DefaultAttribMap filled from streams (each
    /// stream feeds its own attribute).
    const core::u8* findAttributeMap(const CVertexStreams& streams,
                                     const CMaterialRenderer* renderer, core::u8 technique,
                                     core::u8 pass) const;
    /// The debugger's copy of option 0x100, set through the "VideoDriver" tweakable.
    static bool DynamicBatching;
    /// The debugger switches of this driver (owned), null once destroyTweakable ran.
    debugger::CTweakable* getTweakable() const;
    /// Drops the batch baker, the batch material and the source clone.
    void clearBatchingState();

    /// Adds light to the dynamic lights; ignored beyond the maximum.
    void addDynamicLight(const boost::intrusive_ptr<CLight>& light);
    /// Dynamic light index, or an empty pointer beyond the count.
    const boost::intrusive_ptr<CLight>& getDynamicLight(core::u16 index) const;
    /// Gives every used slot the default light back; the count becomes 0.
    void deleteAllDynamicLights();
    core::u16 getDynamicLightCount() const { return m_dynamicLightCount; }
    core::u16 getMaxDynamicLights() const { return m_maxDynamicLights; }
    core::u16 getMaxLights() const { return m_maxLights; }
    const boost::intrusive_ptr<CLight>& getDefaultLight() const { return m_defaultLight; }

    /// Checks desc against the driver's features and the format's block size, then makes the
    /// texture. Null, logged as an error, when a check fails.
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc);
    /// With EDO_FORCE_COMMIT_TEXTURE, draws one point with texture so that it is uploaded now.
    void forceCommitTexture(const boost::intrusive_ptr<ITexture>& texture);

    // ---- Orientation, 2D clipping and immediate drawing ----
    /// Turns the screen: the screen framebuffer's area and viewport follow, converted through
    /// the device surface; its width and height swap when the turn is odd.
    void setOrientation(E_ORIENTATION orientation);
    E_ORIENTATION getOrientation() const { return static_cast<E_ORIENTATION>(m_orientation); }
    /// Converts a device-surface rectangle, in place, to the screen framebuffer's coordinates.
    void device2Screen(core::rect<core::s32>& area) const;
    /// The inverse of device2Screen.
    void screen2Device(core::rect<core::s32>& area) const;
    /// Turns a projection matrix with the orientation; nothing while a render target is pushed
    /// or in orientation 0.
    void fixUpProjectionMatrixOrientation(core::matrix4& matrix) const;
    /// The device surface is now size pixels: the screen framebuffer's area and viewport follow.
    virtual void onResize(const core::dimension2d<core::s32>& size);
    /// Cuts the quad dest to clipArea; texture coordinates and the corner colours (upper-left,
    /// lower-left, lower-right, upper-right; may be null) follow the cut. False, nothing
    /// changed, when the quad lies outside clipArea.
    static bool clip(core::rect<core::s32>& dest, core::rect<core::f32>& texCoords,
                     const core::rect<core::s32>& clipArea, SColor* colors);
    /// Draws a quad over the whole viewport with identity transforms; colours lower-left,
    /// upper-left, lower-right, upper-right of the strip.
    void drawFullScreenQuad(const SColor* colors);
    virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color);
    /// Draws lineCount lines from pairs of 16-bit indices into vertexCount positions and
    /// colours; the arrays stay the caller's.
    virtual void draw3DLines(const core::vector3df* positions, const core::u16* indices,
                             const SColor* colors, core::u32 vertexCount, core::u32 lineCount);
    /// The outline of triangle.
    virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color);
    /// The twelve edges of box.
    virtual void draw3DBox(const core::aabbox3df& box, SColor color);
    /// A line between two points of the current 2D space (z 0).
    virtual void draw2DLine(const core::position2d<core::s32>& start,
                            const core::position2d<core::s32>& end, SColor color);
    /// As draw3DLines over pointCount points with z 0.
    virtual void draw2DLines(const core::position2d<core::s32>* points, const core::u16* indices,
                             const SColor* colors, core::u32 pointCount, core::u32 lineCount);
    /// Makes the drawing buffers A, B, C and the quad, line and 2D stream sets; a driver calls
    /// it once it can draw (the line drawing makes them on first use otherwise). False when the
    /// driver cannot make buffers.
    [[nodiscard]] bool initDrawingData();
    /// Drops the drawing buffers and stream sets.
    void clearDrawingData();
    /// The 2D stream set (texture coordinate 0, colour, position interleaved in buffer A, 24
    /// bytes a vertex) for the drivers' 2D quads; null before initDrawingData.
    const boost::intrusive_ptr<CVertexStreams>& get2DStreams() const { return m_2DStreams; }
    /// Drawing buffer index (0 to 2: A, B, C); null before initDrawingData.
    const boost::intrusive_ptr<IBuffer>& getDrawingBuffer(core::u32 index) const
    {
        return m_drawingBuffers[index < 3 ? index : 0];
    }

private:
    void drawLines(core::u32 vertexCount, core::u32 lineCount);

    boost::intrusive_ptr<CVertexStreams> m_quadStreams;
    boost::intrusive_ptr<CVertexStreams> m_lineStreams;
    boost::intrusive_ptr<CVertexStreams> m_2DStreams;
    boost::intrusive_ptr<IBuffer> m_drawingBuffers[3];

public:
    // ---- Statistics of the last frame ----
    core::u32 getFPS() const { return m_fpsCounter.getFPS(); }
    core::u32 getDrawCallCount() const { return m_fpsCounter.getDrawCalls(); }
    core::u32 getDrawCall2DCount() const { return m_fpsCounter.getDrawCalls2D(); }
    core::u32 getTextureBindingCount() const { return m_fpsCounter.getTextureBindings(); }
    /// Primitives: mode 0 the last frame, 1 per second over the last window, else the total.
    core::u32 getPrimitiveCountDrawn(core::u32 mode) const;
    const CFPSCounter& getFPSCounter() const { return m_fpsCounter; }

    // ---- Accessors ----
    /// Non-owning; null for a driver without a device.
    IDevice* getDevice() const { return m_device; }
    IShaderManager* getShaderManager() const { return m_shaderManager.get(); }
    CMaterialRendererManager* getMaterialRendererManager() const
    {
        return m_materialRendererManager;
    }
    CTextureManager* getTextureManager() const { return m_textureManager; }
    /// True when the texture manager is the driver's own rather than one it was given.
    bool ownsTextureManager() const { return m_ownTextureManager != nullptr; }
    CGlobalMaterialParameterManager* getGlobalMaterialParameterManager() const
    {
        return m_globalParameterManager;
    }
    /// E_DRIVER_OPTION bits.
    core::u32 getOptions() const { return m_options; }
    /// E_DRIVER_FEATURE bits.
    core::u32 getFeatures() const { return m_features; }
    /// E_STATE_FLAG bits.
    core::u32 getStateFlags() const { return m_stateFlags; }
    /// An E_SCENE_MODE: 2D between beginScene2D and endScene2D of a GL driver.
    core::u32 getSceneMode() const { return m_sceneMode; }
    /// The render-target stack, bottom (screen) first.
    const std::vector<boost::intrusive_ptr<IRenderTarget>,
                      core::SAllocator<boost::intrusive_ptr<IRenderTarget>>>&
    getRenderTargetStack() const
    {
        return m_renderTargets;
    }
    /// The render buffers this driver made that are alive; none held.
    const std::vector<IRenderBuffer*, core::SAllocator<IRenderBuffer*>>& getRenderBuffers() const
    {
        return m_renderBuffers;
    }
    /// The top of the render-target stack, or an empty pointer.
    boost::intrusive_ptr<IRenderTarget> getCurrentRenderTarget() const
    {
        return m_renderTargets.empty() ? nullptr : m_renderTargets.back();
    }
    core::u16 getFirstDynamicLightParameterId() const { return m_firstDynamicLightId; }
    /// The fog colour parameter of slot (0 to 3); its density and start-end follow it.
    core::u16 getFogColorParameterId(core::u32 slot) const
    {
        return slot < 4 ? m_fogColorIds[slot] : 0xFFFF;
    }
    core::u16 getSceneAmbientLightParameterId() const { return m_sceneAmbientLightId; }
    core::u8 getStencilBits() const { return m_stencilBits; }
    /// Non-owning.
    CMaterial* getCurrentMaterial() const { return m_currentMaterial; }
    core::u8 getCurrentTechnique() const { return m_currentTechnique; }
    CMaterial* getLastCommittedMaterial() const { return m_lastCommittedMaterial; }
    core::u8 getLastCommittedTechnique() const { return m_lastCommittedTechnique; }
    CMaterialVertexAttributeMap* getCurrentVertexAttributeMap() const
    {
        return m_currentAttributeMap;
    }
    const boost::intrusive_ptr<CMaterial>& getBatchMaterial() const { return m_batchMaterial; }
    const core::dimension2d<core::s32>& getMaxTextureSize() const { return m_maxTextureSize; }
    core::u32 getTextureUnitCount() const { return m_textureUnitCount; }
    core::u32 getBatchVertexLimit() const { return m_batchVertexLimit; }
    const core::stringc& getName() const { return m_name; }
    const core::stringc& getVendorName() const { return m_vendorName; }

protected:
    /// Sets the material to draw with and commits it unless it is unchanged (no batching).
    void commitMaterial(CMaterial* material, core::u8 technique,
                        CMaterialVertexAttributeMap* attributeMap);
    void setFeatures(core::u32 features) { m_features = features; }
    void setSceneMode(core::u32 mode) { m_sceneMode = mode; }
    /// The batch baker of the current material, the heap clone of the last material given to
    /// setMaterial and its technique; none held for the caller.
    IBatchBaker* getBatchBaker() const { return m_batchBaker.get(); }
    CMaterial* getSourceClone() const { return m_sourceClone; }
    core::u8 getCloneTechnique() const { return m_cloneTechnique; }
    /// Makes buffer (not held) the append buffer small draws and setMaterial's baker use.
    void setCurrentAppendBuffer(scene::CAppendMeshBuffer* buffer)
    {
        m_currentAppendBuffer = buffer;
    }
    void setStateFlags(core::u32 bits, bool on)
    {
        m_stateFlags = on ? (m_stateFlags | bits) : (m_stateFlags & ~bits);
    }
    void setName(const char* name) { m_name = name; }
    void setVendorName(const char* name) { m_vendorName = name; }
    void setTextureUnitCount(core::u32 count) { m_textureUnitCount = count; }
    /// Enters buffer (not held) into the render-buffer list; a render buffer leaves it with
    /// removeRenderBuffer when destroyed.
    void addRenderBuffer(IRenderBuffer* buffer) { m_renderBuffers.push_back(buffer); }
    void removeRenderBuffer(const IRenderBuffer* buffer) { std::erase(m_renderBuffers, buffer); }
    /// Destroys the debugger switches, so the options can no longer be set from the debugger.
    void destroyTweakable();
    /// Gives back the driver's uses of the dynamic light, scene ambient and fog parameters,
    /// forgets their ids (no dynamic light is left) and empties the values of the parameter
    /// manager the driver made, releasing the lights they hold; definitions and ids of the
    /// manager stay. Nothing before init or for a manager the driver was given.
    void releaseGlobalParameters();

    /// Counters of the current frame, raised by the drivers' draws.
    core::u32 m_primitivesDrawn = 0;
    core::u32 m_drawCalls = 0;
    core::u32 m_drawCalls2D = 0;
    core::u32 m_textureBindings = 0;
    /// The shader the driver last bound; non-owning.
    IShader* m_currentShader = nullptr;

private:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    void replaceBatchBaker(CMaterial* material, core::u8 technique);
    void destroySourceClone();
    void lookUpGlobalParameters();

    core::stringc m_name;
    core::stringc m_vendorName;
    core::u16 m_firstDynamicLightId = 0xFFFF;
    core::u16 m_dynamicLightCount = 0;
    core::u16 m_maxDynamicLights = 0;
    core::u16 m_maxLights = 0;
    boost::intrusive_ptr<CLight> m_defaultLight;
    core::dimension2d<core::s32> m_maxTextureSize;
    core::u32 m_textureUnitCount = 4;
    CFPSCounter m_fpsCounter;
    core::u32 m_options = EDO_TEXTURE_OPTION;
    core::u32 m_features = EDF_TEXTURE_2D;
    core::u32 m_sceneMode = ESM_NONE;
    Array<boost::intrusive_ptr<IRenderTarget>> m_renderTargets;
    IDevice* m_device;
    boost::intrusive_ptr<IShaderManager> m_shaderManager;
    /// The managers in use: each the caller's, or the driver's own below.
    CMaterialRendererManager* m_materialRendererManager;
    CTextureManager* m_textureManager;
    CGlobalMaterialParameterManager* m_globalParameterManager;
    /// The managers the driver made itself because the caller gave none.
    std::unique_ptr<CMaterialRendererManager> m_ownMaterialRendererManager;
    std::unique_ptr<CTextureManager> m_ownTextureManager;
    std::unique_ptr<CGlobalMaterialParameterManager> m_ownGlobalParameterManager;
    CMaterialVertexAttributeMap* m_currentAttributeMap = nullptr;
    CMaterial* m_currentMaterial = nullptr;
    CMaterial* m_lastCommittedMaterial = nullptr;
    core::u8 m_currentTechnique = 255;
    core::u8 m_lastCommittedTechnique = 255;
    core::u16 m_fogColorIds[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    core::u32 m_batchVertexLimit = 1024;
    scene::CAppendMeshBuffer* m_currentAppendBuffer = nullptr;
    Array<boost::intrusive_ptr<scene::CAppendMeshBuffer>> m_appendBuffers;
    core::u32 m_ringIndex = 0;
    Array<boost::intrusive_ptr<IBuffer>> m_processBufferPool;
    boost::intrusive_ptr<CMaterial> m_batchMaterial;
    boost::intrusive_ptr<IBatchBaker> m_batchBaker;
    CMaterial* m_sourceClone = nullptr;
    CMaterial* m_cloneSource = nullptr;
    core::u8 m_cloneTechnique = 255;
    core::u8 m_stencilBits = 0;
    core::u16 m_sceneAmbientLightId = 0xFFFF;
    core::u32 m_stateFlags = 0;
    core::u32 m_orientation = 0;
    boost::intrusive_ptr<CVertexStreams> m_forceCommitStreams;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> m_forceCommitAttributeMaps[ETT_COUNT];
    std::unique_ptr<CVideoDriverTweakable> m_tweakable;
    Array<IRenderBuffer*> m_renderBuffers;
};

}  // namespace ferrix::video
