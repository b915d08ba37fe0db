#include "ferrix/video/CFixedGLShaderManager.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CFixedGLShader.h"
#include "video/CFixedGLBaker.h"

#include <cstdio>
#include <cstring>

namespace ferrix::video
{

boost::intrusive_ptr<IShader> CFixedGLShaderManager::createShader(
    const char* name, const SFixedGLShaderVertexState& vertexState,
    const SFixedGLShaderFragmentState& fragmentState)
{
    const bool named = name != nullptr && name[0] != '\0';
    if (named)
    {
        if (IShader* shader = getShader(name))
        {
            return shader;
        }
    }
    SFixedGLShaderVertexState* vertex =
        &m_vertexStates.try_emplace(vertexState.Word, vertexState).first->second;
    FragmentKey key;
    key.first = fragmentState.getHash();
    std::memcpy(key.second.data(), &fragmentState, key.second.size());
    SFixedGLShaderFragmentState* fragment =
        &m_fragmentStates.try_emplace(key, fragmentState).first->second;

    // Equal state pairs share canonical records, so their addresses name the configuration.
    char ownName[48];
    std::snprintf(ownName, sizeof(ownName), "%lx_%lx", reinterpret_cast<unsigned long>(vertex),
                  reinterpret_cast<unsigned long>(fragment));
    if (IShader* shader = getShader(ownName))
    {
        return shader;
    }
    boost::intrusive_ptr<IShader> shader = new (memory::EMH_DEFAULT)
        CFixedGLShader(getFirstFreeShaderID(), ownName, vertex, fragment, getDriver());
    if (!addShader(shader) || (named && !addShader(name, shader)))
    {
        os::Printer::log("Fixed-function shader: no free shader id for", named ? name : ownName,
                         ELL_ERROR);
        return nullptr;
    }
    return shader;
}

boost::intrusive_ptr<IShader> CFixedGLShaderManager::createEmptyShader(const char* name)
{
    return new (memory::EMH_DEFAULT) CFixedGLShader(getFirstFreeShaderID(), name, getDriver());
}

boost::intrusive_ptr<IBatchBaker> CFixedGLShaderManager::createBatchBaker(IShader* shader)
{
    const auto* fixed = dynamic_cast<const CFixedGLShader*>(shader);
    if (fixed == nullptr)
    {
        return nullptr;
    }
    if (fixed->getVertexState().getLightCount() == 0)
    {
        return new (memory::EMH_DEFAULT) CFixedGLNoLightBaker(fixed);
    }
    return new (memory::EMH_DEFAULT) CFixedGLLightBaker(fixed);
}

}  // namespace ferrix::video
