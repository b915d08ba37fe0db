#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstring>
#include <string>

namespace ferrix::collada
{

/// The OpenGL ES 1.1 profile of the effect builder: a pass stores its pipeline states in place,
/// and a bind finds its shader parameter by semantic, stage and occurrence.
struct SProfileGLESTraits
{
    using Pass = SPassGLES;
    using Bind = SBindGLES;

    static const SEffectProfile& section(const SEffect& effect) { return effect.Gles1; }

    /// The shader of the pass's states through the driver's fixed-function shader manager;
    /// null when the driver has none. The stored texture flags are derived again, so that a
    /// file cannot make a unit read a texture its environment does not use.
    static boost::intrusive_ptr<video::IShader> makeShader(video::IVideoDriver* driver,
                                                           const res::File&, const Pass& pass)
    {
        auto* manager = dynamic_cast<video::CFixedGLShaderManager*>(driver->getShaderManager());
        if (manager == nullptr)
        {
            return nullptr;
        }
        video::SFixedGLShaderVertexState vertex;
        vertex.Word = pass.VertexState;
        video::SFixedGLShaderFragmentState fragment;
        static_assert(sizeof(fragment) == sizeof(pass.FragmentState));
        std::memcpy(&fragment, pass.FragmentState, sizeof(fragment));
        for (video::SFixedGLShaderTexEnv& env : fragment.TexEnv)
        {
            env.updateTextureFlags();
        }
        return manager->createShader("", vertex, fragment);
    }

    /// Every pass has states, so every pass has a shader.
    static bool namesCode(const res::File&, const Pass&) { return true; }

    /// The occurrence-th parameter of the bind's semantic in its stage; 0xFFFF when there is
    /// none.
    static core::u16 findParameter(const video::IShader& shader, const res::File&, const Bind& bind)
    {
        const auto semantic = static_cast<video::E_SHADER_PARAMETER_TYPE>(bind.Semantic);
        core::u16 found = shader.getParameterID(semantic, bind.Stage, 0);
        for (core::u16 skip = 0; skip < bind.Occurrence && found != 0xFFFF; ++skip)
        {
            found = shader.getParameterID(semantic, bind.Stage, static_cast<core::u16>(found + 1));
        }
        return found;
    }

    static std::string symbol(const res::File&, const Bind& bind)
    {
        const char* const* names =
            video::getStringsInternal(static_cast<video::E_SHADER_PARAMETER_TYPE*>(nullptr));
        return bind.Semantic < video::ESPT_COUNT ? names[bind.Semantic] : "unknown";
    }
};

}  // namespace ferrix::collada
