#include "video/CCommonGLDriver_draw.h"

#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CVertexAttributeMap.h"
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
using ferrix::core::u8;
using testing_support::FixedStubGLDriver;
using testing_support::ProgrammableStubGLDriver;
using testing_support::StubDriverFixture;
using DrawCalls = std::vector<std::string>;
using Fixture = StubDriverFixture<ProgrammableStubGLDriver>;

/// Makes options the debugger's render options for the scope.
class ScopedRenderOptions
{
public:
    explicit ScopedRenderOptions(ferrix::debugger::SRenderOptions& options)
        : m_previous(ferrix::debugger::CDebugger::RenderOptions)
    {
        ferrix::debugger::CDebugger::RenderOptions = &options;
    }
    ~ScopedRenderOptions() { ferrix::debugger::CDebugger::RenderOptions = m_previous; }

private:
    ferrix::debugger::SRenderOptions* m_previous;
};

u32 glCalls(ProgrammableStubGLDriver& driver, detail::E_GL_CALL call)
{
    return driver.getGLCalls().getCallCount(call);
}

/// Forgets what the driver recorded so far.
template <class TFixture>
void resetRecords(TFixture& f)
{
    f.driver->log.calls.clear();
    f.driver->getGLCalls().resetCounts();
    f.draws.clear();
}

TEST(CCommonGLDriver_drawTest, EveryPassCommitsThroughTheLayerAndDraws)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    PassState additive;
    additive.set(PassState::EF_BLEND, true);
    additive.setBlendFunc(EBF_ONE, EBF_ONE);
    const auto material = makeMaterial({makePass(makeShader()), makePass(makeShader(), additive)});
    CMaterialRenderer& renderer = *material->getRenderer();
    d.log.passes = {renderer.getRenderPass(0, 0), renderer.getRenderPass(0, 1)};
    std::vector<float> positions(9 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);

    d.setMaterial(material, 0, nullptr);
    resetRecords(f);
    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 9), nullptr));
    const DrawCalls perDraw = {"material 1-2", "global 2-4", "automatic", "arrays"};
    DrawCalls expected = perDraw;
    expected.push_back("material 0-1");
    expected.insert(expected.end(), perDraw.begin(), perDraw.end());
    EXPECT_EQ(d.log.calls, expected);
    EXPECT_EQ(glCalls(d, detail::EGC_USE_PROGRAM), 1u);
    EXPECT_EQ(glCalls(d, detail::EGC_DRAW_ARRAYS), 2u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));  // the second pass's state
    EXPECT_EQ(d.getStateFlags() & IVideoDriver::ESF_IN_DRAW, 0u);

    // Set again, the material draws its first pass with the first pass's shader, not with the
    // shader the second pass left current.
    d.setMaterial(material, 0, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    resetRecords(f);
    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 9), nullptr));
    expected.insert(expected.begin(), "material 0-1");
    EXPECT_EQ(d.log.calls, expected);
    EXPECT_EQ(glCalls(d, detail::EGC_USE_PROGRAM), 2u);
}

TEST(CCommonGLDriver_drawTest, ATechniqueWithoutPassesCountsAndBindsButDrawsNothing)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({});
    d.setMaterial(material, 0, nullptr);
    std::vector<float> positions(4 * 3, 0.0f);
    std::vector<u16> indices = {0, 1, 2, 2, 1, 3};
    const CPrimitiveStream primitives = makeIndexed(d, EPT_TRIANGLES, indices, EBU_STATIC);

    ASSERT_TRUE(d.beginScene());
    EXPECT_TRUE(d.drawImpl(makeStreams(d, positions), primitives, nullptr));
    ASSERT_TRUE(d.endScene());
    EXPECT_EQ(d.getDrawCallCount(), 1u);
    EXPECT_EQ(d.getPrimitiveCountDrawn(0), 2u);
    EXPECT_NE(primitives.IndexBuffer->getFlags() & IBuffer::EF_HAS_DRIVER_OBJECT, 0);
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_NE(bound, 0);
    EXPECT_TRUE(d.log.calls.empty());
    EXPECT_TRUE(f.draws.empty());
}

TEST(CCommonGLDriver_drawTest, SkipDrawCommitsEverythingButMakesNoDrawCall)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({makePass(makeShader()), makePass(makeShader())});
    d.setMaterial(material, 0, nullptr);
    std::vector<float> positions(3 * 3, 0.0f);
    resetRecords(f);
    ferrix::debugger::SRenderOptions options;
    options.SkipDraw = 1;
    const ScopedRenderOptions scope(options);

    EXPECT_TRUE(
        d.drawImpl(makeStreams(d, positions), CPrimitiveStream(EPT_TRIANGLES, 0, 3), nullptr));
    EXPECT_EQ(d.log.calls.size(), 9u);
    EXPECT_TRUE(f.draws.empty());
}

TEST(CCommonGLDriver_drawTest, VisualisationModesBlendWithAConstantRed)
{
    struct Case
    {
        u32 mode;
        GLint source;
        E_BLEND_FACTOR sourceFactor;
        E_POLYGON_MODE polygonMode;
    };
    const Case cases[] = {{1, GL_ZERO, EBF_ZERO, EPM_FILL},
                          {2, GL_ONE, EBF_ONE, EPM_FILL},
                          {3, GL_ZERO, EBF_ZERO, EPM_LINE}};
    for (const Case& c : cases)
    {
        Fixture f;
        ASSERT_TRUE(f.ready());
        ProgrammableStubGLDriver& d = *f.driver;
        const auto material = makeMaterial({makePass(makeShader())});
        d.setMaterial(material, 0, nullptr);
        std::vector<float> positions(3 * 3, 0.0f);
        ferrix::debugger::SRenderOptions options;
        options.RenderMode = c.mode;
        const ScopedRenderOptions scope(options);

        EXPECT_TRUE(
            d.drawImpl(makeStreams(d, positions), CPrimitiveStream(EPT_TRIANGLES, 0, 3), nullptr));
        GLint source = -1;
        GLint destination = -1;
        GLfloat color[4] = {};
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        glGetFloatv(GL_BLEND_COLOR, color);
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << c.mode;
        EXPECT_EQ(source, c.source) << c.mode;
        EXPECT_EQ(destination, GL_CONSTANT_COLOR) << c.mode;
        EXPECT_NEAR(color[0], 0.8f, 1e-6f) << c.mode;
        EXPECT_EQ(color[1] + color[2] + color[3], 0.0f) << c.mode;
        E_BLEND_FACTOR sourceFactor = EBF_ZERO;
        E_BLEND_FACTOR destinationFactor = EBF_ZERO;
        d.getBlendFunc(sourceFactor, destinationFactor);
        EXPECT_EQ(sourceFactor, c.sourceFactor) << c.mode;
        EXPECT_EQ(destinationFactor, EBF_CONSTANT_COLOR) << c.mode;
        EXPECT_EQ(d.getBlendColor().color, SColor(0, 204, 0, 0).color) << c.mode;
        EXPECT_EQ(d.getPolygonModeFront(), c.polygonMode) << c.mode;
        EXPECT_EQ(d.getPolygonModeBack(), c.polygonMode) << c.mode;
    }
}

TEST(CCommonGLDriver_drawTest, WireframeVisualisationLastsUntilAPassIsApplied)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({makePass(makeShader())});
    d.setMaterial(material, 0, nullptr);
    std::vector<float> positions(6 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);
    const CPrimitiveStream triangles(EPT_TRIANGLES, 0, 6);
    ferrix::debugger::SRenderOptions options;
    options.RenderMode = 3;
    const ScopedRenderOptions scope(options);

    EXPECT_TRUE(d.drawImpl(streams, triangles, nullptr));
    options.RenderMode = 0;
    EXPECT_TRUE(d.drawImpl(streams, triangles, nullptr));
    ASSERT_EQ(f.draws.size(), 4u);
    for (const auto& draw : f.draws)
    {
        EXPECT_EQ(draw.call.Mode, static_cast<GLenum>(GL_LINE_LOOP));
    }

    f.draws.clear();
    d.setMaterial(material, 0, nullptr);
    EXPECT_TRUE(d.drawImpl(streams, triangles, nullptr));
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].call.Mode, static_cast<GLenum>(GL_TRIANGLES));
}

TEST(CCommonGLDriver_drawTest, AnIndexBufferIsUploadedWhenChangedAndBoundOnlyWhenItDiffers)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({makePass(makeShader())});
    d.setMaterial(material, 0, nullptr);
    std::vector<float> positions(4 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);
    std::vector<u16> indices = {9, 9, 0, 1, 2, 2, 1, 3};
    const CPrimitiveStream primitives = makeIndexed(d, EPT_TRIANGLES, indices, EBU_STATIC, 4);
    resetRecords(f);

    EXPECT_TRUE(d.drawImpl(streams, primitives, nullptr));
    EXPECT_TRUE(d.drawImpl(streams, primitives, nullptr));
    EXPECT_EQ(glCalls(d, detail::EGC_BUFFER_DATA), 1u);
    EXPECT_EQ(glCalls(d, detail::EGC_BIND_BUFFER), 1u);
    ASSERT_EQ(f.draws.size(), 2u);
    EXPECT_TRUE(f.draws[0].call.Indexed);
    EXPECT_EQ(f.draws[0].call.Mode, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(f.draws[0].call.Count, 6);
    EXPECT_EQ(f.draws[0].call.IndexType, static_cast<GLenum>(GL_UNSIGNED_SHORT));
    EXPECT_EQ(f.draws[0].call.Indices, reinterpret_cast<const void*>(4));

    void* bytes = primitives.IndexBuffer->map(EBMA_WRITE_LOCAL);
    ASSERT_NE(bytes, nullptr);
    primitives.IndexBuffer->unmap();
    EXPECT_TRUE(d.drawImpl(streams, primitives, nullptr));
    EXPECT_EQ(glCalls(d, detail::EGC_BUFFER_DATA), 2u);

    // A client-memory index buffer draws from its local copy with no element buffer bound.
    const CPrimitiveStream client = makeIndexed(d, EPT_TRIANGLES, indices, EBU_CLIENT_MEMORY, 4);
    f.draws.clear();
    EXPECT_TRUE(d.drawImpl(streams, client, nullptr));
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].call.Indices, indices.data() + 2);
    EXPECT_EQ(f.draws[0].indices, (std::vector<u32>{0, 1, 2, 2, 1, 3}));
}

TEST(CCommonGLDriver_drawTest, DrawsWithoutShaderOrIndicesAreRefused)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    std::vector<float> positions(4 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);

    const auto unshaded = makeMaterial({makePass(nullptr)});
    d.setMaterial(unshaded, 0, nullptr);
    EXPECT_FALSE(d.drawImpl(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 3), nullptr));

    // An index buffer in client memory without bytes has nothing GL could read.
    const auto shaded = makeMaterial({makePass(makeShader())});
    d.setMaterial(shaded, 0, nullptr);
    CPrimitiveStream empty(EPT_TRIANGLES,
                           d.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 0, nullptr, false), 0,
                           EIT_16BIT);
    empty.Count = 3;
    EXPECT_FALSE(d.drawImpl(streams, empty, nullptr));
    EXPECT_TRUE(f.draws.empty());
}

TEST(CCommonGLDriver_drawTest, PassesTakeTheMaterialAttributeMapOrOneBuiltFromTheStreams)
{
    Fixture f;
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({makePass(makeShader())});
    const boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(1u << EVA_COLOR0);
    streams->setVertexCount(3);

    d.setMaterial(material, 0, nullptr);
    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_POINTS, 0, 3), nullptr));
    std::vector<u8> expected(EVA_COUNT, 255);
    expected[EVA_POSITION] = 0;
    expected[EVA_COLOR0] = 1;
    EXPECT_EQ(d.log.lastAttributeMap, expected);

    boost::intrusive_ptr<CVertexAttributeMap> map =
        new (ferrix::memory::EMH_DEFAULT) CVertexAttributeMap(nullptr);
    map->Map[EVA_NORMAL] = 1;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> maps =
        new (ferrix::memory::EMH_DEFAULT) CMaterialVertexAttributeMap(1);
    maps->set(0, map);
    d.setMaterial(material, 0, maps);
    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_POINTS, 0, 3), nullptr));
    std::fill(expected.begin(), expected.end(), 255);
    expected[EVA_NORMAL] = 1;
    EXPECT_EQ(d.log.lastAttributeMap, expected);
}

/// A program that draws its positions in opaque red.
GLuint linkRedProgram()
{
    const char* vertexSource =
        "attribute vec4 position;\n"
        "void main() { gl_Position = position; }\n";
    const char* fragmentSource =
        "precision mediump float;\n"
        "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    const auto compile = [](GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

TEST(CCommonGLDriver_drawTest, AQuadDrawnWithAProgramReachesTheFramebuffer)
{
    Fixture f(8, 8);
    ASSERT_TRUE(f.ready());
    ProgrammableStubGLDriver& d = *f.driver;
    const GLuint program = linkRedProgram();
    ASSERT_NE(program, 0u);
    // The stub layer points attribute 0 at the positions, as the real layer would.
    d.log.onArrays = [](const CVertexStreams& streams, const u8* attributeMap)
    {
        const SVertexStream& stream = streams.begin()[attributeMap[EVA_POSITION]];
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(
            0, 3, GL_FLOAT, GL_FALSE, stream.Stride,
            static_cast<const u8*>(stream.Buffer->getLocalCopy()) + stream.Offset);
        glEnableVertexAttribArray(0);
    };
    const auto material = makeMaterial({makePass(makeShader(program))});
    d.setMaterial(material, 0, nullptr);
    d.clearBuffers(-1);
    // The left half of the viewport, as one unindexed quad.
    std::vector<float> positions = {-1, -1, 0, -1, 1, 0, 0, 1, 0, 0, -1, 0};

    EXPECT_TRUE(d.drawImpl(makeStreams(d, positions), CPrimitiveStream(EPT_QUADS, 0, 4), nullptr));
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(f.context->readPixels(rgba));
    const auto pixel = [&](int x, int y) { return &rgba[static_cast<std::size_t>(y * 8 + x) * 4]; };
    EXPECT_EQ(pixel(1, 4)[0], 255);
    EXPECT_EQ(pixel(1, 4)[3], 255);
    EXPECT_EQ(pixel(6, 4)[0], 0);
    glDisableVertexAttribArray(0);
    glDeleteProgram(program);
}

TEST(CCommonGLDriver_drawTest, TheFixedPipelineCommitsMatricesAndPopsWhatItPushed)
{
    StubDriverFixture<FixedStubGLDriver> f(16, 16, 1);
    ASSERT_TRUE(f.ready());
    FixedStubGLDriver& d = *f.driver;
    const auto material = makeMaterial({makePass(makeShader())});
    d.log.passes = {material->getRenderer()->getRenderPass(0, 0)};
    d.setMaterial(material, 0, nullptr);
    std::vector<float> positions(3 * 3, 0.0f);
    const auto streams = makeStreams(d, positions);
    d.pushedMask = 0x5;  // the model-view matrix and the texture matrix of unit 1
    d.takeScratch = true;
    resetRecords(f);

    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 3), nullptr));
    const DrawCalls expected = {"matrices changed 7", "lights",   "material 1-2",
                                "global 2-4",         "matrices", "arrays"};
    EXPECT_EQ(d.log.calls, expected);
    EXPECT_EQ(d.getGLCalls().getCallCount(detail::EGC_ACTIVE_TEXTURE), 1u);
    EXPECT_EQ(d.getGLCalls().getCallCount(detail::EGC_POP_MATRIX), 2u);
    EXPECT_EQ(d.getGLCalls().getCallCount(detail::EGC_MATRIX_MODE), 1u);
    EXPECT_EQ(d.getGLCalls().getCallCount(detail::EGC_DRAW_ARRAYS), 1u);

    // Once in 3D mode the matrices are the layer's own business.
    resetRecords(f);
    EXPECT_TRUE(d.drawImpl(streams, CPrimitiveStream(EPT_TRIANGLES, 0, 3), nullptr));
    EXPECT_EQ(d.log.calls.front(), "lights");
}

}  // namespace
