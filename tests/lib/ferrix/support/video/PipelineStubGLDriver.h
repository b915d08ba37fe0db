#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "support/video/TestGLDriver.h"
#include "video/CCommonGLDriver.h"
#include "video/CNullShaderManager.h"

#include "platform/HeadlessGLContext.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support
{

/// A shader of the stub pipeline layers: a GL program name (0, or a program the test linked)
/// and the parameter tables the test gives it.
class StubShader : public ferrix::video::IShader
{
public:
    explicit StubShader(ferrix::core::u32 program = 0) : m_program(program) {}

    ferrix::core::u32 getProgram() const { return m_program; }
    /// nonAutomatic plain parameters (and automatic ones before them) in stage 0.
    void setParameterCounts(ferrix::core::u16 automatic, ferrix::core::u16 nonAutomatic)
    {
        ParameterArray parameters(automatic + nonAutomatic);
        setTables({}, std::move(parameters), automatic);
    }

private:
    ferrix::core::u32 m_program;
};

/// What the stub layers record, one text per call: "material F-E" and "global F-E" (binding
/// positions of the range), "automatic", "arrays", "shader", "lights", "matrices" and
/// "matrices changed B".
struct PipelineCallLog
{
    std::vector<std::string> calls;
    /// The attribute map of the last setupArrays, copied.
    std::vector<ferrix::core::u8> lastAttributeMap;
    /// The passes whose binding lists the ranges are given in (positions in the first that holds
    /// the range; relative to the range's start when none does).
    std::vector<const ferrix::video::SRenderPass*> passes;
    /// Called by setupArrays (after recording) when set: lets a test point real arrays.
    std::function<void(const ferrix::video::CVertexStreams&, const ferrix::core::u8*)> onArrays;

    void range(const char* what, const ferrix::video::SShaderParameterBinding* first,
               const ferrix::video::SShaderParameterBinding* end)
    {
        const ferrix::video::SShaderParameterBinding* base = first;
        for (const ferrix::video::SRenderPass* pass : passes)
        {
            const auto* begin = pass->Bindings.data();
            if (first >= begin && end <= begin + pass->Bindings.size())
            {
                base = begin;
                break;
            }
        }
        calls.push_back(std::string(what) + " " + std::to_string(first - base) + "-" +
                        std::to_string(end - base));
    }
    void arrays(const ferrix::video::CVertexStreams& streams, const ferrix::core::u8* map)
    {
        calls.push_back("arrays");
        lastAttributeMap.assign(map, map + ferrix::video::EVA_COUNT);
        if (onArrays)
        {
            onArrays(streams, map);
        }
    }
};

/// The parts of a concrete driver over the CCommonGLDriver template that are not the pipeline
/// layer: transforms stored as given, the mirror restored as it is, nothing presented.
template <class TLayer, class TFunctions>
class StubGLDriverBase : public ferrix::video::CCommonGLDriver<TLayer, TFunctions>
{
    using Base = ferrix::video::CCommonGLDriver<TLayer, TFunctions>;

public:
    StubGLDriverBase()
        : Base(nullptr, new (ferrix::memory::EMH_DEFAULT) ferrix::video::CNullShaderManager())
    {
    }
    ~StubGLDriverBase() override { this->releaseDriverData(); }

    ferrix::video::E_DRIVER_TYPE getDriverType() const override
    {
        return TFunctions::IS_PROGRAMMABLE ? ferrix::video::EDT_OGLES2 : ferrix::video::EDT_OGLES1;
    }
    void setTransform(ferrix::video::E_TRANSFORMATION_STATE state,
                      const ferrix::core::matrix4& matrix) override
    {
        this->storeTransform(state, matrix);
    }
    void restoreShadowState() override { this->restoreRenderState(); }
    ferrix::core::u32 getMaxUserClipPlanes() const override { return 0; }
    using Base::beginDraw;
    using Base::setStateFlags;

    /// The calls the layer received.
    PipelineCallLog log;

protected:
    bool swapBuffersImpl(ferrix::core::s32) override { return true; }
    /// Pass 0's shader becomes current when the material is committed, as the layers do.
    void commitPipeline(ferrix::video::CMaterial&, ferrix::video::SRenderPass& pass) override
    {
        if (pass.Shader && pass.Shader.get() != this->m_currentShader)
        {
            const auto& shader = static_cast<const StubShader&>(*pass.Shader);
            if constexpr (TFunctions::IS_PROGRAMMABLE)
            {
                this->getGLCalls().useProgram(shader.getProgram());
            }
            this->m_currentShader = pass.Shader.get();
        }
    }
};

/// An OpenGL ES 2.0 driver whose programmable layer only records its calls.
class ProgrammableStubGLDriver
    : public StubGLDriverBase<ProgrammableStubGLDriver,
                              ferrix::video::detail::CProgrammableGLFunctionPointerSet>
{
public:
    template <class TSource>
    void commitCurrentMaterialParametersAux(const StubShader&, const TSource&,
                                            const ferrix::video::SShaderParameterBinding* first,
                                            const ferrix::video::SShaderParameterBinding* end)
    {
        log.range(std::is_same_v<TSource, ferrix::video::CMaterial> ? "material" : "global", first,
                  end);
    }
    void commitCurrentMaterialAutomaticParameters(const StubShader&,
                                                  const ferrix::video::CVertexStreams&,
                                                  const ferrix::core::u8*)
    {
        log.calls.push_back("automatic");
    }
    void setupArrays(const StubShader&, const ferrix::video::CVertexStreams& streams,
                     const ferrix::core::u8* attributeMap)
    {
        log.arrays(streams, attributeMap);
    }
};

/// An OpenGL ES 1.1 driver whose fixed-function layer only records its calls; commitMatrices
/// answers pushedMask, and setupArrays takes a scratch array for unit 0 when asked to.
class FixedStubGLDriver : public StubGLDriverBase<FixedStubGLDriver, FixedTestGLFunctions>
{
public:
    void markMatricesChanged(ferrix::core::u16 bits)
    {
        log.calls.push_back("matrices changed " + std::to_string(bits));
    }
    void commitShader(const StubShader&) { log.calls.push_back("shader"); }
    void reloadModelViewForLights(const StubShader&) { log.calls.push_back("lights"); }
    template <class TSource>
    void commitCurrentMaterialParametersAux(const StubShader&, const TSource&,
                                            const ferrix::video::SShaderParameterBinding* first,
                                            const ferrix::video::SShaderParameterBinding* end)
    {
        log.range(std::is_same_v<TSource, ferrix::video::CMaterial> ? "material" : "global", first,
                  end);
    }
    ferrix::core::u32 commitMatrices(const StubShader&, const ferrix::video::CVertexStreams&,
                                     const ferrix::core::u8*)
    {
        log.calls.push_back("matrices");
        return pushedMask;
    }
    void setupArrays(const StubShader&, const ferrix::video::CVertexStreams& streams,
                     const ferrix::core::u8* attributeMap, const ferrix::video::CPrimitiveStream&,
                     ferrix::video::detail::SFixedScratchArrays& scratch)
    {
        log.arrays(streams, attributeMap);
        if (takeScratch)
        {
            scratch.TexCoords[0] =
                static_cast<ferrix::core::vector2df*>(ferrix::core::allocProcessBuffer(64));
        }
    }
    void beginFlatColor(const ferrix::core::f32 (&)[4]) { log.calls.push_back("flat"); }
    void endFlatColor() { log.calls.push_back("unflat"); }

    ferrix::core::u32 pushedMask = 0;
    bool takeScratch = false;
};

/// A draw call a stub driver made, with its indices copied when they were in client memory
/// (no element buffer bound).
struct RecordedDraw
{
    ferrix::video::detail::COpenGLCalls::SDrawCall call;
    std::vector<ferrix::core::u32> indices;
};

/// A headless OpenGL ES context (2.0, or 1.1 for glesVersion 1) with a started stub driver
/// TDriver whose draw calls are recorded. The driver goes before the context.
template <class TDriver>
class StubDriverFixture
{
public:
    struct DriverDeleter
    {
        void operator()(TDriver* driver) const { driver->drop(); }
    };

    StubDriverFixture(int widthPx = 16, int heightPx = 16, int glesVersion = 2)
        : context(platform::HeadlessGLContext::create(glesVersion, widthPx, heightPx))
    {
        if (context)
        {
            driver.reset(new (ferrix::memory::EMH_DEFAULT) TDriver());
            started = driver->genericDriverInit({widthPx, heightPx}, false);
            driver->getGLCalls().setDrawObserver(&StubDriverFixture::record, this);
        }
    }
    ~StubDriverFixture() { driver.reset(); }

    bool ready() const { return context != nullptr && started; }

    std::unique_ptr<platform::HeadlessGLContext> context;
    std::unique_ptr<TDriver, DriverDeleter> driver;
    bool started = false;
    std::vector<RecordedDraw> draws;

private:
    static void record(const ferrix::video::detail::COpenGLCalls::SDrawCall& call, void* self)
    {
        RecordedDraw draw{call, {}};
        GLint elementBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        if (call.Indexed && elementBuffer == 0 && call.Indices != nullptr)
        {
            for (GLsizei i = 0; i < call.Count; ++i)
            {
                if (call.IndexType == GL_UNSIGNED_SHORT)
                {
                    ferrix::core::u16 index = 0;
                    std::memcpy(&index, static_cast<const char*>(call.Indices) + 2 * i, 2);
                    draw.indices.push_back(index);
                }
                else if (call.IndexType == GL_UNSIGNED_BYTE)
                {
                    draw.indices.push_back(static_cast<const ferrix::core::u8*>(call.Indices)[i]);
                }
            }
        }
        static_cast<StubDriverFixture*>(self)->draws.push_back(std::move(draw));
    }
};

}  // namespace testing_support
