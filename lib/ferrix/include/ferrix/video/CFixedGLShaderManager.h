#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IShaderManager.h"
#include "ferrix/video/SFixedGLShaderState.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <map>
#include <utility>

namespace ferrix::video
{

/// The shader manager of the fixed-function driver. It keeps one canonical copy of every
/// distinct vertex and fragment state (living as long as the manager), so that equal
/// configurations share one shader and the driver can spot an unchanged state by identity.
/// Main thread only.
class CFixedGLShaderManager : public IShaderManager
{
public:
    /// The shader of the two states: the registered shader of name when name is not empty and
    /// taken; else the one already made for equal states; else a new shader registered under a
    /// name made from its canonical states and, when name is not empty, also under name. Null
    /// (logged) when no id is free.
    boost::intrusive_ptr<IShader> createShader(const char* name,
                                               const SFixedGLShaderVertexState& vertexState,
                                               const SFixedGLShaderFragmentState& fragmentState);
    /// A new CFixedGLShader with the first free id, name and default states; not registered.
    boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;
    /// A no-light baker for a shader without lights, else a light baker; null for a shader that
    /// is not a fixed-function one.
    boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader* shader) override;

    /// Number of distinct vertex and fragment states met so far.
    core::u32 getVertexStateCount() const { return static_cast<core::u32>(m_vertexStates.size()); }
    core::u32 getFragmentStateCount() const
    {
        return static_cast<core::u32>(m_fragmentStates.size());
    }

private:
    using FragmentKey =
        std::pair<core::u32, std::array<core::u8, sizeof(SFixedGLShaderFragmentState)>>;

    /// Keyed by the state's value when it was first met; the mapped record is the canonical
    /// copy shaders point at (its node never moves).
    std::map<core::u32, SFixedGLShaderVertexState> m_vertexStates;
    std::map<FragmentKey, SFixedGLShaderFragmentState> m_fragmentStates;
};

}  // namespace ferrix::video
