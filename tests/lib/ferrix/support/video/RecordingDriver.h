#pragma once

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullDriver.h"

#include <string>
#include <vector>

namespace testing_support
{

/// A null driver that records what reaches it: frame calls, options, clears and 2D quads go to
/// the shared call log; material commits and draws go to their own lists so that frame
/// sequences stay readable. Its screen is 960 × 640 unless told otherwise.
class RecordingDriver : public ferrix::video::CNullDriver
{
public:
    using CallLog = std::vector<std::string>;

    RecordingDriver(CallLog& log, ferrix::IDevice* device,
                    ferrix::video::E_DRIVER_TYPE type = ferrix::video::EDT_NULL,
                    ferrix::core::dimension2d<ferrix::core::s32> screen = {960, 640})
        : CNullDriver(device, screen), m_log(log), m_type(type)
    {
    }

    /// Tests choose the features the driver reports.
    using IVideoDriver::setFeatures;

    bool beginScene() override { return record("beginScene"), IVideoDriver::beginScene(); }
    bool endScene() override { return record("endScene"), IVideoDriver::endScene(); }
    bool beginScene2D() override { return record("beginScene2D"), true; }
    bool endScene2D() override { return record("endScene2D"), true; }
    void setOption(ferrix::core::u32 options, bool on) override
    {
        record("setOption " + std::to_string(options) + (on ? " on" : " off"));
        CNullDriver::setOption(options, on);
    }
    void setClearColor(ferrix::video::SColor color) override
    {
        record("setClearColor " + std::to_string(color.color));
    }
    void clearBuffers(ferrix::core::s32 flags) override
    {
        record("clearBuffers " + std::to_string(flags));
    }
    void setDepthRange(ferrix::core::f32 nearValue, ferrix::core::f32 farValue) override
    {
        record("setDepthRange");
        m_depthRange[0] = nearValue;
        m_depthRange[1] = farValue;
    }
    bool swapBuffers(ferrix::core::s32 flags) override
    {
        return record("swapBuffers " + std::to_string(flags)), true;
    }
    void removeUnused() override
    {
        record("removeUnused");
        CNullDriver::removeUnused();
    }
    ferrix::video::E_DRIVER_TYPE getDriverType() const override { return m_type; }
    /// Reports type from now on, as a driver of that family would.
    void setDriverType(ferrix::video::E_DRIVER_TYPE type) { m_type = type; }
    /// The depth function kept as set; every change is listed in depthFuncs.
    ferrix::video::E_COMPARE_FUNC getDepthFunc() const override { return m_depthFunc; }
    void setDepthFunc(ferrix::video::E_COMPARE_FUNC func) override
    {
        m_depthFunc = func;
        depthFuncs.push_back(func);
    }

    /// "draw2DRectangle <colour of the upper-left corner> <width>x<height>".
    void draw2DRectangle(const ferrix::core::rect<ferrix::core::s32>& dest,
                         const ferrix::core::rect<ferrix::core::s32>& source,
                         const ferrix::video::SColor* colors,
                         const ferrix::core::rect<ferrix::core::s32>* clip) override
    {
        record("draw2DRectangle " + std::to_string(colors != nullptr ? colors[0].color : 0u) + " " +
               std::to_string(dest.getWidth()) + "x" + std::to_string(dest.getHeight()));
        quads.push_back({dest, source, {}, clip != nullptr});
        for (int i = 0; i < 4 && colors != nullptr; ++i)
        {
            quads.back().colors[i] = colors[i];
        }
    }

    using CNullDriver::commitCurrentMaterial;
    /// "<renderer name>/<technique>" of every full material commit.
    void commitCurrentMaterial() override
    {
        const ferrix::video::CMaterial* material = getCurrentMaterial();
        commits.push_back(
            (material->getRenderer() ? material->getRenderer()->getName().c_str() : "") +
            std::string("/") + std::to_string(getCurrentTechnique()));
    }
    /// "renderer <name>" of every renderer re-application.
    void commitMaterialRenderer(ferrix::video::CMaterialRenderer* renderer) override
    {
        commits.push_back(std::string("renderer ") + (renderer ? renderer->getName().c_str() : ""));
    }
    /// "<primitive type> <count>" of every draw; counts it as one draw call.
    bool drawImpl(const boost::intrusive_ptr<const ferrix::video::CVertexStreams>&,
                  const ferrix::video::CPrimitiveStream& primitives,
                  ferrix::video::CDriverBinding**) override
    {
        draws.push_back(std::to_string(primitives.PrimitiveType) + " " +
                        std::to_string(primitives.Count));
        ++m_drawCalls;
        m_primitivesDrawn += primitives.getPrimitiveCount();
        return true;
    }

    /// One 2D quad as the driver received it.
    struct Quad
    {
        ferrix::core::rect<ferrix::core::s32> dest;
        ferrix::core::rect<ferrix::core::s32> source;
        ferrix::video::SColor colors[4];
        bool clipped;
    };

    std::vector<Quad> quads;
    std::vector<std::string> commits;
    std::vector<std::string> draws;
    std::vector<ferrix::video::E_COMPARE_FUNC> depthFuncs;
    float m_depthRange[2] = {-1.0f, -1.0f};

private:
    void record(const std::string& call) { m_log.push_back(call); }

    CallLog& m_log;
    ferrix::video::E_COMPARE_FUNC m_depthFunc = ferrix::video::ECF_LESS;
    ferrix::video::E_DRIVER_TYPE m_type;
};

}  // namespace testing_support
