#pragma once

#include "ferrix/core/SIDedCollection.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IShaderCode.h"
#include "ferrix/video/IShaderManager.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// The base of the managers whose shaders are compiled from source code: a collection of
/// codes by name and the project's additional configuration text ("glsl.config"), which goes
/// into every code's source and name.
class ICodeShaderManager : public IShaderManager
{
public:
    using CodeCollection =
        core::detail::SIDedCollection<boost::intrusive_ptr<IShaderCode>, core::u16>;

    ICodeShaderManager() = default;
    ~ICodeShaderManager() override;

    /// The base's removal, then every code only the manager holds; returns the shaders removed.
    core::u32 removeUnusedShaders() override;

    /// a, b and c (null is empty) followed by the configuration text when one has been read, in
    /// a process buffer the caller releases (releaseProcessBuffer); *length (when given) gets
    /// the length without the terminator. Null when no buffer can be had.
    char* makeShaderCodeName(const char* a, const char* b, const char* c,
                             core::u32* length = nullptr) const;
    /// The registered code of name; null when there is none.
    boost::intrusive_ptr<IShaderCode> getShaderCode(const char* name) const;
    /// Registers code under its own name; false when the name is taken or code is null.
    [[nodiscard]] bool addShaderCode(const boost::intrusive_ptr<IShaderCode>& code);
    /// Reads fileName (through the file system) as the configuration text, each '^' becoming a
    /// line feed, while none has been read. A missing file is warned about once per run and
    /// tried again on the next call.
    void initAdditionalConfig(const char* fileName);
    /// The configuration text; null when none has been read.
    const char* getAdditionalConfig() const
    {
        return m_additionalConfigLength >= 0 ? m_additionalConfig.c_str() : nullptr;
    }
    /// Its length; -1 when not read yet.
    core::s32 getAdditionalConfigLength() const { return m_additionalConfigLength; }

protected:
    CodeCollection m_codes;
    core::stringc m_additionalConfig;
    core::s32 m_additionalConfigLength = -1;
};

}  // namespace ferrix::video
