#include "ferrix/video/IShaderManager.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CGenericBaker.h"

#include <algorithm>

namespace ferrix::video
{

IShaderManager::IShaderManager() : IReferenceCounted(0) {}

IShaderManager::~IShaderManager() = default;

void IShaderManager::init(IVideoDriver* driver, bool addRootPath)
{
    m_driver = driver;
    io::IFileSystem* fileSystem = getFileSystem();
    if (fileSystem != nullptr)
    {
        m_rootPath = fileSystem->getWorkingDirectory();
    }
    if (addRootPath)
    {
        addShaderSearchPath(m_rootPath.c_str(), false);
    }
}

io::IFileSystem* IShaderManager::getFileSystem() const
{
    IDevice* device = m_driver != nullptr ? m_driver->getDevice() : nullptr;
    return device != nullptr ? device->getFileSystem() : nullptr;
}

core::u32 IShaderManager::removeUnusedShaders()
{
    core::u32 removed = 0;
    for (core::u16 id : m_shaders.getIdsByName())
    {
        if (m_shaders.remove(id, false))
        {
            ++removed;
        }
    }
    return removed;
}

void IShaderManager::clearDriverSpecificResources()
{
    for (core::u16 id : m_shaders.getIdsByName())
    {
        m_shaders.get(id)->releaseDriverSpecificResources();
    }
}

boost::intrusive_ptr<IBatchBaker> IShaderManager::createBatchBaker(IShader* shader)
{
    return shader != nullptr ? new (memory::EMH_DEFAULT) CGenericBaker(shader) : nullptr;
}

void IShaderManager::addShaderSearchPath(const char* path, bool atFront)
{
    if (path == nullptr ||
        std::find(m_searchPaths.begin(), m_searchPaths.end(), path) != m_searchPaths.end())
    {
        return;
    }
    m_searchPaths.insert(atFront ? m_searchPaths.begin() : m_searchPaths.end(),
                         core::stringc(path));
}

bool IShaderManager::addShader(const char* name, const boost::intrusive_ptr<IShader>& shader)
{
    return m_shaders.insert(name, shader) != ShaderCollection::INVALID_ID;
}

bool IShaderManager::addShader(const boost::intrusive_ptr<IShader>& shader)
{
    return shader && addShader(shader->getName(), shader);
}

IShader* IShaderManager::getShader(const char* name) const
{
    return m_shaders.get(m_shaders.getId(name)).get();
}

boost::intrusive_ptr<IBatchBaker> IShaderManager::getBatchBaker(core::u16 id)
{
    detail::shadermanager::SShaderProperties* properties = m_shaders.getProperties(id);
    if (properties == nullptr)
    {
        return nullptr;
    }
    if (!properties->BatchBaker)
    {
        properties->BatchBaker = createBatchBaker(m_shaders.get(id).get());
    }
    return properties->BatchBaker;
}

void IShaderManager::removeBatchBaker(core::u16 id)
{
    detail::shadermanager::SShaderProperties* properties = m_shaders.getProperties(id);
    if (properties != nullptr)
    {
        properties->BatchBaker = nullptr;
    }
}

}  // namespace ferrix::video
