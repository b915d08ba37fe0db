#include "ferrix/video/ICodeShaderManager.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

namespace
{

/// Set once the missing configuration file has been reported: it is reported once per run.
bool s_missingConfigReported = false;

}  // namespace

ICodeShaderManager::~ICodeShaderManager() = default;

core::u32 ICodeShaderManager::removeUnusedShaders()
{
    const core::u32 removed = IShaderManager::removeUnusedShaders();
    for (core::u16 id : m_codes.getIdsByName())
    {
        (void)m_codes.remove(id, false);
    }
    return removed;
}

char* ICodeShaderManager::makeShaderCodeName(const char* a, const char* b, const char* c,
                                             core::u32* length) const
{
    const char* config = getAdditionalConfig();
    const char* parts[4] = {a ? a : "", b ? b : "", c ? c : "", config ? config : ""};
    std::size_t total = 0;
    for (const char* part : parts)
    {
        total += std::strlen(part);
    }
    const bool excess = core::isProcessBufferHeapExcessEnabled();
    core::setProcessBufferHeapExcessEnabled(true);
    char* name = static_cast<char*>(core::allocProcessBuffer(static_cast<core::s32>(total + 1)));
    core::setProcessBufferHeapExcessEnabled(excess);
    if (name == nullptr)
    {
        return nullptr;
    }
    char* cursor = name;
    for (const char* part : parts)
    {
        const std::size_t partLength = std::strlen(part);
        std::memcpy(cursor, part, partLength);
        cursor += partLength;
    }
    *cursor = '\0';
    if (length != nullptr)
    {
        *length = static_cast<core::u32>(total);
    }
    return name;
}

boost::intrusive_ptr<IShaderCode> ICodeShaderManager::getShaderCode(const char* name) const
{
    return m_codes.get(m_codes.getId(name));
}

bool ICodeShaderManager::addShaderCode(const boost::intrusive_ptr<IShaderCode>& code)
{
    return code && m_codes.insert(code->getName(), code) != CodeCollection::INVALID_ID;
}

void ICodeShaderManager::initAdditionalConfig(const char* fileName)
{
    if (m_additionalConfigLength != -1 || fileName == nullptr)
    {
        return;
    }
    io::IFileSystem* fileSystem = getFileSystem();
    const boost::intrusive_ptr<io::IReadFile> file =
        fileSystem != nullptr ? fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        if (!s_missingConfigReported)
        {
            s_missingConfigReported = true;
            os::Printer::logf(
                ELL_WARNING, "%s not found; if you do not need one, create an empty one", fileName);
        }
        return;
    }
    const long size = file->getSize();
    m_additionalConfig.assign(size > 0 ? static_cast<std::size_t>(size) : 0u, '\0');
    const core::s32 read =
        size > 0 ? file->read(m_additionalConfig.data(), static_cast<core::u32>(size)) : 0;
    // A short read keeps what arrived.
    m_additionalConfig.resize(read > 0 ? static_cast<std::size_t>(read) : 0u);
    std::replace(m_additionalConfig.begin(), m_additionalConfig.end(), '^', '\n');
    m_additionalConfigLength = static_cast<core::s32>(m_additionalConfig.size());
}

}  // namespace ferrix::video
