#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/collada/CResFactory.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <string>

namespace ferrix
{
class IDevice;
}  // namespace ferrix

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::collada
{

class CAnimationStreamingManager;
class CColladaDatabase;
class CResFactory;
class CResFile;
struct SCollada;

/// The owner of loaded scene files: opens them through the device's file system (or the disk
/// without a device), keeps them cached by absolute path and post-processes main files once.
/// One per device, reachable as Inst while it lives. Count 1 at construction. Main thread only.
class CResFileManager : public IReferenceCounted
{
public:
    /// Called after a load; unused by the engine.
    using PostLoadCallback = void (*)(const char*, const SCollada*);

    /// The manager of device (not held, may be null); becomes Inst.
    explicit CResFileManager(IDevice* device);
    /// Drops the cache's reference on every file; stops being Inst when it is.
    ~CResFileManager() override;

    /// The device it was made for; non-owning.
    IDevice* getDevice() const { return m_device; }
    /// The streaming manager the animators of its files read their keys through and its files
    /// drop their cached keys from; non-owning, null when none is given. The owner (the
    /// device) clears it before the streaming manager goes.
    CAnimationStreamingManager* getAnimationStreamingManager() const { return m_streaming; }
    void setAnimationStreamingManager(CAnimationStreamingManager* streaming)
    {
        m_streaming = streaming;
    }

    /// The cached file for name, loading it when absent and load is set; null when it cannot be
    /// opened or is refused (never cached then). No reference is added for the caller.
    [[nodiscard]] CResFile* get(const char* name, bool load);
    /// The same for an open file (not held), keyed by its name.
    [[nodiscard]] CResFile* get(io::IReadFile* file, bool load);
    /// The file name names relative to other: looked for beside other first, then as given.
    [[nodiscard]] CResFile* get(const CResFile& other, const char* name, bool load);
    /// Null when loadNothing is set, else get(name, true). The callback is not called.
    [[nodiscard]] CResFile* load(const char* name, bool loadNothing,
                                 PostLoadCallback callback = nullptr);
    /// Null when loadNothing is set, else get(file, true).
    [[nodiscard]] CResFile* load(io::IReadFile* file, bool loadNothing,
                                 PostLoadCallback callback = nullptr);
    /// 0 unloaded and destroyed, 1 removed while held elsewhere (force), 2 in use and kept,
    /// 3 not cached.
    core::u8 unload(const char* name, bool force);
    /// Unloads every file not held elsewhere; returns how many were destroyed.
    core::u32 unloadAll();
    /// The cached file for name, or null; never loads.
    CResFile* find(const char* name) const;
    /// The cached files by absolute path.
    const std::map<std::string, boost::intrusive_ptr<CResFile>>& getFiles() const
    {
        return m_files;
    }

    /// While set, releasing the last database on a file unloads it.
    core::u8 AutoUnload = 1;
    /// While set, textures are asked for under the image record's id.
    core::u8 ImageIdsAsTextureNames = 0;
    /// While set, every file is tested for the zip wrapper.
    core::u8 DetectZipArchives = 1;
    /// While set, the first file that is not a zip archive clears DetectZipArchives.
    core::u8 StopZipDetectionOnPlainFile = 1;
    /// The texture lookup; DefaultResFactory unless a game installs its own (not owned).
    CResFactory* Factory = &DefaultResFactory;
    static CResFactory DefaultResFactory;

    /// file itself (referenced), or its member "little_endian_quantized.bdae" (fixed-function
    /// drivers, when present) or "little_endian_not_quantized.bdae" when file is a zip
    /// archive. Null (logged) for a zip archive holding neither.
    [[nodiscard]] boost::intrusive_ptr<io::IReadFile> getReadFile(io::IReadFile* file);
    /// Fetches the texture of every image of file again, replacing the previous ones.
    void updateExternalResources(CResFile& file, io::IReadFile* readFile);

    /// While set, a main file of another format version is refused (logged) instead of loaded
    /// with a warning.
    core::u8 StrictVersionCheck = 0;

    /// The single instance, or null; not owned here.
    static CResFileManager* Inst;

private:
    std::string getKey(const char* name) const;
    CResFile* insert(const std::string& key, io::IReadFile* file);
    /// False when the file is refused.
    [[nodiscard]] bool postLoadProcess(CResFile& file, io::IReadFile* readFile);
    /// Asks Factory for the texture of each image (all, or those not skipped) of file.
    void fetchTextures(CResFile& file, io::IReadFile* readFile, bool all);
    /// Resolves the effect of every material of file, loading the files that hold external
    /// effects; file holds those files while it lives.
    void resolveMaterialEffects(CResFile& file, const CColladaDatabase& database);
    /// Resolves the target geometry indices of every morph controller (see CResFile).
    static void resolveMorphTargets(CResFile& file);

    IDevice* m_device;
    CAnimationStreamingManager* m_streaming = nullptr;
    std::map<std::string, boost::intrusive_ptr<CResFile>> m_files;
    /// Keys being loaded: a file naming itself as its dependency must not load again.
    std::map<std::string, bool> m_loading;
};

}  // namespace ferrix::collada
