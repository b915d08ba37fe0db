#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IShaderManager.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// A shader of the null driver: it reads positions only (a named one) and binds nothing. Its
/// hash is its id, taken on first request and again after its attributes are read back.
class CNullShader : public IShader
{
public:
    /// An empty shader: id 0, empty name, mask 0.
    explicit CNullShader(IVideoDriver* driver) : IShader(0, "", driver) {}
    /// A named shader reading the position attribute.
    CNullShader(core::u16 id, const char* name, IVideoDriver* driver) : IShader(id, name, driver)
    {
        m_vertexAttributeMask = 1;
    }

    void bindShader() {}
    core::u32 getHashValue()
    {
        refreshHash();
        return m_hash;
    }
    /// No null shader has code: 0.
    core::u32 getShaderSize()
    {
        refreshHash();
        return m_size;
    }
    void deserializeAttributes(io::IAttributes* in) override
    {
        IShader::deserializeAttributes(in);
        m_hash = m_id;
        m_hashStale = false;
    }

private:
    void refreshHash()
    {
        if (m_hashStale)
        {
            m_hash = m_id;
            m_hashStale = false;
        }
    }

    core::u32 m_hash = 0;
    bool m_hashStale = true;
    core::u32 m_size = 0;
};

/// The shader manager of the null driver: its shaders do nothing.
class CNullShaderManager : public IShaderManager
{
public:
    /// The registered shader of name, else a new one registered under it; null for a null name.
    boost::intrusive_ptr<IShader> createShader(const char* name)
    {
        if (name == nullptr)
        {
            return nullptr;
        }
        if (IShader* shader = getShader(name))
        {
            return shader;
        }
        boost::intrusive_ptr<IShader> shader =
            new (memory::EMH_DEFAULT) CNullShader(getFirstFreeShaderID(), name, getDriver());
        return addShader(shader) ? shader : nullptr;
    }
    boost::intrusive_ptr<IShader> createEmptyShader(const char*) override
    {
        return new (memory::EMH_DEFAULT) CNullShader(getDriver());
    }
};

}  // namespace ferrix::video
