#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/SIDedCollection.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IBatchBaker.h"
#include "ferrix/video/IShader.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{
class IFileSystem;
}  // namespace ferrix::io

namespace ferrix::video
{

class IVideoDriver;

namespace detail::shadermanager
{

/// What a shader manager keeps beside each registered shader.
struct SShaderProperties
{
    /// The shader's batch baker, made on first request; may be null.
    boost::intrusive_ptr<IBatchBaker> BatchBaker;
};

}  // namespace detail::shadermanager

/// Makes and keeps the shaders of one driver, registered under 16-bit ids and unique names so
/// that a second request for a shader returns the registered object. Held by the driver, which
/// drops it; main thread only.
class IShaderManager : public IReferenceCounted
{
public:
    using ShaderCollection =
        core::detail::SIDedCollection<boost::intrusive_ptr<IShader>, core::u16,
                                      detail::shadermanager::SShaderProperties>;

    /// Count 0, no shaders, no search paths, root path ".".
    IShaderManager();
    /// Drops every registered shader and its baker.
    ~IShaderManager() override;

    /// Binds the manager to driver (not held); the root path becomes the working directory of
    /// the driver's file system and, with addRootPath, is appended as a search path.
    virtual void init(IVideoDriver* driver, bool addRootPath);
    /// Unregisters, in name order, every shader that only the manager holds; returns how many.
    virtual core::u32 removeUnusedShaders();
    /// Asks every registered shader, in name order, to free its graphics-library objects.
    virtual void clearDriverSpecificResources();
    /// A new anonymous shader of the manager's kind (id 0, empty name, no tables), not
    /// registered; name is not used.
    virtual boost::intrusive_ptr<IShader> createEmptyShader(const char* name) = 0;
    /// A new baker for shader (not held): the generic baker, which batches by the values a
    /// material feeds the shader; null for a null shader.
    virtual boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader* shader);
    /// The file system code files are read through: the driver's device's; null when the
    /// driver has no device.
    virtual io::IFileSystem* getFileSystem() const;

    /// Adds path to the search paths (at the front or the back); nothing when it is listed.
    void addShaderSearchPath(const char* path, bool atFront);
    const std::vector<core::stringc, core::SAllocator<core::stringc>>& getShaderSearchPaths() const
    {
        return m_searchPaths;
    }
    const char* getRootPath() const { return m_rootPath.c_str(); }

    /// Registers shader under a copy of name; false when the name is taken, no id is free or
    /// shader is null.
    [[nodiscard]] bool addShader(const char* name, const boost::intrusive_ptr<IShader>& shader);
    /// Registers shader under its own name; as above.
    [[nodiscard]] bool addShader(const boost::intrusive_ptr<IShader>& shader);
    /// The registered shader of name or id; null when there is none.
    IShader* getShader(const char* name) const;
    IShader* getShader(core::u16 id) const { return m_shaders.get(id).get(); }
    /// The id of name; 0xFFFF when it is not registered.
    core::u16 getShaderID(const char* name) const { return m_shaders.getId(name); }
    /// The id the next registered shader takes; 0xFFFF when none is free.
    core::u16 getFirstFreeShaderID() const { return m_shaders.getFirstFreeId(); }
    core::u16 getShaderCount() const { return m_shaders.size(); }
    /// Unregisters id; without force only while the manager is the only holder. False when
    /// refused or id is empty.
    [[nodiscard]] bool removeShader(core::u16 id, bool force)
    {
        return m_shaders.remove(id, force);
    }
    /// The baker kept for id, made with createBatchBaker on first request; null for an empty id.
    boost::intrusive_ptr<IBatchBaker> getBatchBaker(core::u16 id);
    /// Drops the baker kept for id, if any.
    void removeBatchBaker(core::u16 id);

    /// The driver given to init; null before.
    IVideoDriver* getDriver() const { return m_driver; }

protected:
    ShaderCollection m_shaders;
    IVideoDriver* m_driver = nullptr;
    std::vector<core::stringc, core::SAllocator<core::stringc>> m_searchPaths;
    core::stringc m_rootPath = ".";
};

}  // namespace ferrix::video
