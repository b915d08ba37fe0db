#pragma once

#include "ferrix/video/CPrimitiveStream.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace ferrix::video
{
class CMaterial;
class CMaterialRenderer;
class CVertexStreams;
class IBuffer;
class ITexture;
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{

class player_context;

/// One flash vertex as the engine's interleaved streams read it (24 bytes).
struct Vertex
{
    float m_u = 0.0f;
    float m_v = 0.0f;
    std::uint8_t m_r = 255;
    std::uint8_t m_g = 255;
    std::uint8_t m_b = 255;
    std::uint8_t m_a = 255;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};
static_assert(sizeof(Vertex) == 24, "the vertex streams assume 24-byte vertices");

/// Collects the transformed triangles of consecutive flash draws into one vertex buffer and
/// one 16-bit index buffer and hands them to the video driver in as few draws as possible. A
/// batch has one texture, one primitive type and one material: a change of any of them draws
/// (flushes) it first. It also owns the blend-mode materials and the stencil mask states.
/// Main thread only.
class BufferedRenderer
{
public:
    /// A blend-mode material, the ids of its renderer's texture and colour parameters
    /// (0xFFFF: none) and the id of the technique that draws its colour fills (255: none, the
    /// material's own draws them), named as its own with FILL_SUFFIX.
    struct MaterialData
    {
        boost::intrusive_ptr<ferrix::video::CMaterialRenderer> m_renderer;
        boost::intrusive_ptr<ferrix::video::CMaterial> m_material;
        std::uint16_t m_texture_param = 0xFFFF;
        std::uint16_t m_color_param = 0xFFFF;
        std::uint8_t m_fill_technique = 255;
    };

    /// A blend-mode technique's twin for colour fills: the same, except that its code takes
    /// the blank texture's texel as read rather than reading it.
    static constexpr const char* FILL_SUFFIX = "_fill";

    /// Slots are indexed by SWF blend mode; these two serve masks and the wire frame.
    static constexpr int SLOT_COUNT = 17;
    static constexpr int MASK_SLOT = 15;
    static constexpr int WIRE_SLOT = 16;

    /// Mask states on the stencil buffer, each tested against a reference value: none (no
    /// stencil test), submitting a mask (colourless, adds one where the stencil holds the
    /// reference), drawing inside a mask (where the stencil holds the reference) and taking a
    /// mask back (colourless, takes one away where the stencil holds the reference).
    enum mask_state
    {
        MASK_NONE = 0,
        MASK_SUBMIT = 1,
        MASK_INSIDE = 2,
        MASK_UNDO = 3
    };

    /// buffer_mode values: rewind after each flush, or keep drawn vertices until reset.
    enum buffer_mode
    {
        BUFFER_REWIND = 0,
        BUFFER_KEEP = 1
    };

    /// Buffers on driver (held) with room for 1024 vertices.
    explicit BufferedRenderer(ferrix::video::IVideoDriver* driver);
    ~BufferedRenderer();
    BufferedRenderer(const BufferedRenderer&) = delete;
    BufferedRenderer& operator=(const BufferedRenderer&) = delete;

    /// Grows the arrays to n vertices and 2n indices; their contents are not kept.
    void ensureBufferCapacity(int n);
    /// Appends n vertices as a triangle strip (stitched to the batch's strips by repeated
    /// vertices) or as a plain triangle list.
    void queueBuffer(const Vertex* vertices, int n, ferrix::video::E_PRIMITIVE_TYPE type);
    /// Appends n vertices and k indices into them as a triangle list.
    void queueIndexedTriangles(const Vertex* vertices, int n, const std::uint16_t* indices, int k);
    /// Makes texture (may be null) current, drawing the batch first when it changes. blank says
    /// that it is the renderer's blank texture (alpha only, every texel opaque): the batch is
    /// then drawn by its material's fill technique, with the render state of its own.
    /// An opaque colour fill (every vertex's alpha full) in normal blending is drawn without
    /// blending, which gives the same pixels.
    void setTexture(ferrix::video::ITexture* texture, bool blank = false);
    /// Draws the batch; nothing when it is empty.
    void flush();
    /// Empties the buffer and puts slot 0's material back to its normal state.
    void reset();
    /// One of the mask_state values, tested against the stencil value reference, on the
    /// current slot's material; other states change nothing.
    void applyMaskState(int state, std::uint8_t reference);
    /// A material on renderer for slot with technique name selected; false (logged, material
    /// kept on its default technique) when the renderer has no such technique.
    bool createBlendModeMaterial(
        const boost::intrusive_ptr<ferrix::video::CMaterialRenderer>& renderer, int slot,
        const char* technique);
    /// The wire-frame material set to lines of width 1 without blending or depth test.
    ferrix::video::CMaterial* getWireMaterial();
    /// Forgets the current texture and every slot's texture parameter.
    void clearTextures();

    /// The material the current blend mode draws with (slot 0's when its slot is empty).
    MaterialData& currentSlot();
    /// Makes material (slot's, or the wire-frame one) sample texture: the texture parameter,
    /// and the colour added to it, white for an alpha-only texture so that it tints.
    void applyTexture(const MaterialData& slot, ferrix::video::CMaterial* material,
                      ferrix::video::ITexture* texture);
    void setBlendMode(int slot) { m_blend_mode = slot; }
    int getBlendMode() const { return m_blend_mode; }
    void setWireFrame(bool on) { m_wire_frame = on; }
    /// The context whose glyph atlases are unlocked before each draw (not owned; may be null).
    void setContext(player_context* context) { m_context = context; }
    void setBufferMode(int mode) { m_buffer_mode = mode; }
    MaterialData& slot(int index) { return m_slots[index]; }

    /// The vertices written so far, the batch's first one and its primitives.
    int getVertexCount() const { return m_count; }
    int getBase() const { return m_base; }
    int getCapacity() const { return m_capacity; }
    const Vertex* getVertices() const { return m_vertices; }
    const std::uint16_t* getIndices() const { return m_indices; }
    const ferrix::video::CPrimitiveStream& getPrimitives() const { return m_primitives; }

private:
    void append(const Vertex& vertex);
    /// Every vertex of the batch has a full alpha.
    bool isOpaque() const;

    int m_buffer_mode = BUFFER_REWIND;
    bool m_wire_frame = false;
    int m_base = 0;
    int m_capacity = 0;
    int m_count = 0;
    boost::intrusive_ptr<ferrix::video::CVertexStreams> m_streams;
    boost::intrusive_ptr<ferrix::video::IBuffer> m_vertex_buffer;
    ferrix::video::CPrimitiveStream m_primitives;
    // The client-memory buffers read these arrays at each draw.
    std::vector<Vertex> m_vertex_storage;
    std::vector<std::uint16_t> m_index_storage;
    Vertex* m_vertices = nullptr;
    std::uint16_t* m_indices = nullptr;
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver;
    MaterialData m_slots[SLOT_COUNT];
    boost::intrusive_ptr<ferrix::video::ITexture> m_texture;
    bool m_texture_blank = false;
    player_context* m_context = nullptr;
    int m_blend_mode = 0;
};

/// Lays streams out over buffer as flash vertices from vertex firstVertex on: position,
/// texture coordinates and colour.
void layOutFlashStreams(ferrix::video::CVertexStreams& streams,
                        const boost::intrusive_ptr<ferrix::video::IBuffer>& buffer,
                        int firstVertex);

}  // namespace quire
