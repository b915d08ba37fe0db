#include "video/glPrimitiveDraw.h"

#include "support/video/DrawTestScene.h"
#include "support/video/PipelineStubGLDriver.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;
using namespace testing_support::draw_scene;
using ferrix::core::u16;
using ferrix::core::u32;
using testing_support::ProgrammableStubGLDriver;
using testing_support::RecordedDraw;
using testing_support::StubDriverFixture;
using Draws = std::vector<std::string>;

std::string modeName(GLenum mode)
{
    switch (mode)
    {
        case GL_POINTS:
            return "POINTS";
        case GL_LINES:
            return "LINES";
        case GL_LINE_LOOP:
            return "LINE_LOOP";
        case GL_LINE_STRIP:
            return "LINE_STRIP";
        case GL_TRIANGLES:
            return "TRIANGLES";
        case GL_TRIANGLE_STRIP:
            return "TRIANGLE_STRIP";
        case GL_TRIANGLE_FAN:
            return "TRIANGLE_FAN";
        default:
            return std::to_string(mode);
    }
}

/// "A mode first count" for glDrawArrays; "E mode count @offset" for glDrawElements from a GL
/// buffer and "E mode count [indices]" from client memory.
std::string describe(const RecordedDraw& draw)
{
    const auto& c = draw.call;
    if (!c.Indexed)
    {
        return "A " + modeName(c.Mode) + " " + std::to_string(c.First) + " " +
               std::to_string(c.Count);
    }
    std::string text = "E " + modeName(c.Mode) + " " + std::to_string(c.Count) + " ";
    if (draw.indices.empty())
    {
        return text + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(c.Indices));
    }
    text += "[";
    for (std::size_t i = 0; i < draw.indices.size(); ++i)
    {
        text += (i > 0 ? "," : "") + std::to_string(draw.indices[i]);
    }
    return text + "]";
}

struct Case
{
    const char* name;
    E_PRIMITIVE_TYPE type;
    E_POLYGON_MODE mode;
    /// Unindexed: vertices first to end − 1.
    u32 first;
    u32 end;
    /// Indexed when not empty: 16-bit indices in a buffer of usage, from offset bytes on.
    std::vector<u16> indices;
    E_BUFFER_USAGE usage;
    u32 offset;
    Draws expected;
};

TEST(glPrimitiveDrawTest, QuadsAndPolygonModesAreEmulated)
{
    const std::vector<u16> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"unindexed quads",
         EPT_QUADS,
         EPM_FILL,
         10,
         18,
         {},
         EBU_STATIC,
         0,
         {"E TRIANGLES 12 [10,11,13,13,11,12,14,15,17,17,15,16]"}},
        {"unindexed quad strip",
         EPT_QUAD_STRIP,
         EPM_FILL,
         3,
         9,
         {},
         EBU_STATIC,
         0,
         {"E TRIANGLES 12 [3,4,6,6,4,5,5,6,8,8,6,7]"}},
        {"unindexed fan",
         EPT_TRIANGLE_FAN,
         EPM_FILL,
         1,
         6,
         {},
         EBU_STATIC,
         0,
         {"A TRIANGLE_FAN 1 5"}},
        {"line mode strip",
         EPT_TRIANGLE_STRIP,
         EPM_LINE,
         2,
         7,
         {},
         EBU_STATIC,
         0,
         {"A LINE_LOOP 2 3", "A LINE_LOOP 3 3", "A LINE_LOOP 4 3"}},
        {"line mode triangles",
         EPT_TRIANGLES,
         EPM_LINE,
         2,
         8,
         {},
         EBU_STATIC,
         0,
         {"A LINE_LOOP 2 3", "A LINE_LOOP 5 3"}},
        {"line mode lines", EPT_LINES, EPM_LINE, 0, 4, {}, EBU_STATIC, 0, {"A LINES 0 4"}},
        {"point mode", EPT_TRIANGLES, EPM_POINT, 1, 7, {}, EBU_STATIC, 0, {"A POINTS 1 6"}},
        {"indexed quads in a GL buffer",
         EPT_QUADS,
         EPM_FILL,
         0,
         0,
         eight,
         EBU_STATIC,
         0,
         {"E TRIANGLE_STRIP 4 @0", "E TRIANGLE_STRIP 4 @8"}},
        {"indexed quads past an offset",
         EPT_QUADS,
         EPM_FILL,
         0,
         0,
         {9, 9, 0, 1, 2, 3, 4, 5, 6, 7},
         EBU_STATIC,
         4,
         {"E TRIANGLE_STRIP 4 @4", "E TRIANGLE_STRIP 4 @12"}},
        {"indexed quads in client memory",
         EPT_QUADS,
         EPM_FILL,
         0,
         0,
         eight,
         EBU_CLIENT_MEMORY,
         0,
         {"E TRIANGLE_STRIP 4 [0,1,2,3]", "E TRIANGLE_STRIP 4 [4,5,6,7]"}},
        {"line mode indexed lines",
         EPT_LINES,
         EPM_LINE,
         0,
         0,
         {0, 1, 2, 3},
         EBU_STATIC,
         0,
         {"E LINES 4 @0"}},
        {"line mode indexed triangles",
         EPT_TRIANGLES,
         EPM_LINE,
         0,
         0,
         {0, 1, 2, 2, 1, 3},
         EBU_STATIC,
         0,
         {"E LINE_LOOP 3 @0", "E LINE_LOOP 3 @6"}},
        {"line mode indexed quad strip",
         EPT_QUAD_STRIP,
         EPM_LINE,
         0,
         0,
         {0, 1, 2, 3, 4, 5},
         EBU_STATIC,
         0,
         {"E LINE_LOOP 4 @0", "E LINE_LOOP 4 @4"}},
        {"point mode indexed strip",
         EPT_TRIANGLE_STRIP,
         EPM_POINT,
         0,
         0,
         {0, 1, 2, 3, 4},
         EBU_STATIC,
         0,
         {"E POINTS 5 @0"}},
    };
    StubDriverFixture<ProgrammableStubGLDriver> f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    std::vector<float> positions(20 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);
    const auto material = makeMaterial({makePass(makeShader())});
    for (const Case& c : cases)
    {
        d.setMaterial(material, 0, nullptr);
        d.setPolygonModeFront(c.mode);
        std::vector<u16> indices = c.indices;
        const CPrimitiveStream primitives =
            indices.empty() ? CPrimitiveStream(c.type, c.first, c.end)
                            : makeIndexed(d, c.type, indices, c.usage, c.offset);
        f.draws.clear();
        EXPECT_TRUE(d.drawImpl(streams, primitives, nullptr)) << c.name;
        Draws drawn;
        for (const RecordedDraw& draw : f.draws)
        {
            drawn.push_back(describe(draw));
        }
        EXPECT_EQ(drawn, c.expected) << c.name;
    }
}

TEST(glPrimitiveDrawTest, PolygonModesOfUnknownTypesDrawNothing)
{
    StubDriverFixture<ProgrammableStubGLDriver> f;
    ASSERT_TRUE(f.ready());
    std::vector<u16> indices = {0, 1, 2};
    CPrimitiveStream primitives = makeIndexed(*f.driver, EPT_TRIANGLES, indices, EBU_STATIC);
    primitives.PrimitiveType = 9;
    EXPECT_TRUE(detail::drawIndexedSoftPolygonMode(*f.driver, primitives, EPM_LINE, nullptr));
    primitives.IndexBuffer.reset();
    EXPECT_TRUE(detail::drawUnindexedSoftPolygonMode(*f.driver, primitives, EPM_LINE));
    EXPECT_TRUE(f.draws.empty());
}

}  // namespace
