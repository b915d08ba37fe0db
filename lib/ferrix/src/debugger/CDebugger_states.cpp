// The render states in force at a recorded event, as attribute documents: the driver's frame
// state (reply 136), the passes of the current material's technique (137), the material's own
// values (138) and the dynamic lights (146), after the event-states header (147).
#include "CPacketWriteFile.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/io/IXMLWriter.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/driverRenderState.h"
#include "io/CAttributes.h"
#include "io/CXMLAttributesWriter.h"

#include <cstdio>

namespace ferrix::debugger
{
namespace
{

void addDriverState(io::IAttributes& out, const video::IVideoDriver& driver)
{
    video::detail::driver::SRenderState state;
    using State = video::detail::driver::SRenderState;
    state.Word0 = (0xFu << State::COLOR_MASK_SHIFT) | State::DITHER_BIT | State::STENCIL_MASK_BITS;
    driver.getRenderState(state);
    const core::u32 mask = state.getColorMaskBits();
    out.addBool("RedMask", (mask & 1u) != 0);
    out.addBool("GreenMask", (mask & 2u) != 0);
    out.addBool("BlueMask", (mask & 4u) != 0);
    out.addBool("AlphaMask", (mask & 8u) != 0);
    out.addColor("ClearColor", state.ClearColor);
    out.addFloat("ClearDepth", state.ClearDepth);
    out.addFloat("DepthRangeNear", state.DepthNear);
    out.addFloat("DepthRangeFar", state.DepthFar);
    out.addBool("DitherEnable", state.getDitherEnable());
    out.addBool("ScissorEnable", state.getScissorEnable());
    out.addRect("Scissor", state.Scissor);
    out.addInt("StencilMask", state.getStencilMask());
    out.addInt("ClearStencil", state.getClearStencil());
}

}  // namespace

void CDebugger::sendAttributes(core::u32 type, io::IAttributes& attributes)
{
    beginReply(type);
    CPacketWriteFile file(m_writer);
    const boost::intrusive_ptr<io::IXMLWriter> xml = io::createXMLWriter(&file);
    if (xml != nullptr)
    {
        io::CXMLAttributesWriter writer(xml.get(), true, nullptr);
        (void)writer.write(&attributes);
    }
    sendReply();
}

void CDebugger::sendEventStates(core::u32 index)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    beginReply(EDMT_EVENT_STATES);
    m_writer.write(index);
    sendReply();

    const auto fresh = [driver]
    { return adopt<io::IAttributes>(new (memory::EMH_DEFAULT) io::CAttributes(driver)); };
    auto attributes = fresh();
    addDriverState(*attributes, *driver);
    sendAttributes(EDMT_DRIVER_STATE, *attributes);

    video::CMaterial* material = driver->getCurrentMaterial();
    video::CMaterialRenderer* renderer =
        material != nullptr ? material->getRenderer().get() : nullptr;
    if (renderer != nullptr)
    {
        attributes = fresh();
        const core::u8 technique = material->getTechnique();
        attributes->push(renderer->getTechniqueName(technique));
        for (core::u8 pass = 0; pass < renderer->getPassCount(technique); ++pass)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "Pass %u", static_cast<unsigned>(pass));
            attributes->push(name);
            renderer->getRenderPass(technique, pass)
                ->serializeAttributes(attributes.get(), &m_attributeOptions);
            attributes->pop();
        }
        attributes->pop();
        sendAttributes(EDMT_MATERIAL_RENDERER_STATE, *attributes);
    }
    if (material != nullptr)
    {
        attributes = fresh();
        material->serializeAttributes(attributes.get(), &m_attributeOptions);
        sendAttributes(EDMT_MATERIAL_STATE, *attributes);
    }

    attributes = fresh();
    for (core::u16 i = 0; i < driver->getDynamicLightCount(); ++i)
    {
        const boost::intrusive_ptr<video::CLight>& light = driver->getDynamicLight(i);
        attributes->push("Light ", i);
        if (light != nullptr)
        {
            light->serializeAttributes(attributes.get());
        }
        attributes->pop();
    }
    sendAttributes(EDMT_LIGHTS_STATE, *attributes);
}

}  // namespace ferrix::debugger
