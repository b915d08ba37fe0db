// A material renderer written as an attribute set: its name, default values and techniques.
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "parameterAttributes.h"

#include <cstdio>

namespace ferrix::video
{

void CMaterialRenderer::serializeAttributes(io::IAttributes* out,
                                            const io::SAttributeReadWriteOptions* options) const
{
    out->addString("Name", m_name.c_str());

    // Textures are a material's own; the defaults hold plain values and lights only.
    detail::SParameterReferences references;
    references.Light = [this](core::u16 id, core::u32 index) -> boost::intrusive_ptr<CLight>
    {
        const auto& lights = getLightDefaults(id);
        return index < lights.size() ? lights[index] : nullptr;
    };
    out->push("Parameter Defaults");
    detail::writeParameterAttributes(out, *this, getParameterValues(), references);
    out->pop();

    out->push("Techniques");
    for (const STechnique& technique : m_techniques)
    {
        out->push(technique.Name.c_str());
        for (std::size_t i = 0; i < technique.Passes.size(); ++i)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "Pass %u", static_cast<unsigned>(i));
            out->push(name);
            technique.Passes[i].serializeAttributes(out, options);
            out->pop();
        }
        out->pop();
    }
    out->pop();
}

}  // namespace ferrix::video
