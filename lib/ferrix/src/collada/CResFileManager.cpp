#include "ferrix/collada/CResFileManager.h"

#include "collada/checkSceneFile.h"
#include "ferrix/IDevice.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/resolveAnimation.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/CZipReader.h"

#include <cstring>
#include <utility>
#include <vector>

namespace ferrix::collada
{

CResFileManager* CResFileManager::Inst = nullptr;
CResFactory CResFileManager::DefaultResFactory;

namespace
{

constexpr char QUANTIZED_MEMBER[] = "little_endian_quantized.bdae";
constexpr char NOT_QUANTIZED_MEMBER[] = "little_endian_not_quantized.bdae";

/// Clears a flag for a scope and restores it after.
struct SFlagClear
{
    explicit SFlagClear(core::u8& flag) : m_flag(flag), m_saved(flag) { flag = 0; }
    ~SFlagClear() { m_flag = m_saved; }
    SFlagClear(const SFlagClear&) = delete;
    SFlagClear& operator=(const SFlagClear&) = delete;

    core::u8& m_flag;
    core::u8 m_saved;
};

}  // namespace

CResFileManager::CResFileManager(IDevice* device) : IReferenceCounted(1), m_device(device)
{
    Inst = this;
}

CResFileManager::~CResFileManager()
{
    // Files may hold their dependencies, which are cached too: dropping in any order is safe.
    m_files.clear();
    if (Inst == this)
    {
        Inst = nullptr;
    }
}

std::string CResFileManager::getKey(const char* name) const
{
    io::CFileSystem* fileSystem = m_device != nullptr ? m_device->getFileSystem() : nullptr;
    if (fileSystem == nullptr)
    {
        return name;
    }
    const core::stringc path = fileSystem->getAbsolutePath(core::stringc(name));
    return std::string(path.c_str());
}

CResFile* CResFileManager::find(const char* name) const
{
    const auto found = name != nullptr ? m_files.find(getKey(name)) : m_files.end();
    return found != m_files.end() ? found->second.get() : nullptr;
}

CResFile* CResFileManager::get(const char* name, bool load)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    SFlagClear noUnload(AutoUnload);
    const std::string key = getKey(name);
    const auto found = m_files.find(key);
    if (found != m_files.end())
    {
        return found->second.get();
    }
    if (!load)
    {
        return nullptr;
    }
    if (m_loading.count(key) != 0)
    {
        os::Printer::log("scene file names itself as its dependency", name, ELL_ERROR);
        return nullptr;
    }
    io::CFileSystem* fileSystem = m_device != nullptr ? m_device->getFileSystem() : nullptr;
    const boost::intrusive_ptr<io::IReadFile> file =
        fileSystem != nullptr ? fileSystem->createAndOpenFile(name) : io::createReadFile(name);
    if (file == nullptr)
    {
        os::Printer::log("- Error - File not found   -", name, ELL_ERROR);
        return nullptr;
    }
    return insert(key, file.get());
}

CResFile* CResFileManager::get(const CResFile& other, const char* name, bool load)
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    // Named beside the other file first, then as given.
    const std::string path(other.getName());
    const std::size_t slash = path.find_last_of("/\\");
    const std::string beside = slash != std::string::npos ? path.substr(0, slash + 1) + name : name;
    CResFile* found = get(beside.c_str(), load);
    if (found == nullptr && beside != name)
    {
        found = get(name, load);
    }
    return found;
}

CResFile* CResFileManager::get(io::IReadFile* file, bool load)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    SFlagClear noUnload(AutoUnload);
    const std::string key = getKey(file->getFileName());
    const auto found = m_files.find(key);
    if (found != m_files.end())
    {
        return found->second.get();
    }
    if (!load || m_loading.count(key) != 0)
    {
        return nullptr;
    }
    return insert(key, file);
}

CResFile* CResFileManager::insert(const std::string& key, io::IReadFile* file)
{
    const boost::intrusive_ptr<io::IReadFile> readFile = getReadFile(file);
    if (!readFile)
    {
        return nullptr;
    }
    m_loading[key] = true;
    boost::intrusive_ptr<CResFile> loaded =
        adopt(new (memory::EMH_DEFAULT) CResFile(key.c_str(), readFile.get()));
    m_loading.erase(key);
    if (!loaded->isLoaded())
    {
        // Refused files are neither cached nor post-processed.
        return nullptr;
    }
    if (loaded->getRoot() == nullptr || !checkLibraries(loaded->getFile(), *loaded->getRoot()))
    {
        return nullptr;
    }
    CResFile* cached = loaded.get();
    m_files[key] = std::move(loaded);
    if (cached->getFile().getBase() == 0 && !postLoadProcess(*cached, readFile.get()))
    {
        m_files.erase(key);
        return nullptr;
    }
    return cached;
}

CResFile* CResFileManager::load(const char* name, bool loadNothing, PostLoadCallback callback)
{
    (void)callback;
    return loadNothing ? nullptr : get(name, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool loadNothing, PostLoadCallback callback)
{
    (void)callback;
    return loadNothing ? nullptr : get(file, true);
}

core::u8 CResFileManager::unload(const char* name, bool force)
{
    const auto found = name != nullptr ? m_files.find(getKey(name)) : m_files.end();
    if (found == m_files.end())
    {
        return 3;
    }
    // The cache's own reference is the last one unless someone else still holds the file.
    if (found->second->getReferenceCount() <= 1)
    {
        m_files.erase(found);
        return 0;
    }
    if (!force)
    {
        return 2;
    }
    m_files.erase(found);
    return 1;
}

core::u32 CResFileManager::unloadAll()
{
    std::vector<std::string> keys;
    for (const auto& entry : m_files)
    {
        keys.push_back(entry.first);
    }
    core::u32 destroyed = 0;
    for (const std::string& key : keys)
    {
        destroyed += unload(key.c_str(), false) == 0 ? 1 : 0;
    }
    return destroyed;
}

// ---- Post-processing ----

bool CResFileManager::postLoadProcess(CResFile& file, io::IReadFile* readFile)
{
    CColladaDatabase database(&file, &CColladaDatabase::DefaultFactory);
    const char* version = database.getVersion();
    const bool mismatch = version == nullptr || std::strcmp(version, FORMAT_VERSION) != 0;
    if (mismatch && StrictVersionCheck != 0)
    {
        os::Printer::logf(ELL_ERROR, "%s: scene file version %s refused, expected %s",
                          file.getName(), version != nullptr ? version : "(none)", FORMAT_VERSION);
        return false;
    }
    if (mismatch)
    {
        os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
        os::Printer::log("- Expected versions : 0,0,0,777", ELL_WARNING);
        os::Printer::log(file.getName(), ELL_WARNING);
        os::Printer::log(version != nullptr ? version : "", ELL_WARNING);
        os::Printer::log("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING);
        os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_WARNING);
        os::Printer::log("------------------------------------------------------", ELL_WARNING);
    }
    const core::u32 count = file.getRoot()->Animations.Count;
    std::vector<const animation_track::ITrack*> tracks(count, nullptr);
    for (core::u32 i = 0; i < count; ++i)
    {
        const SAnimation* animation = database.getAnimation(static_cast<int>(i));
        tracks[i] = CColladaDatabase::getAnimationTrackEx(file.getFile(), animation);
        if (tracks[i] != nullptr &&
            !checkAnimationKeys(file.getFile(), *file.getRoot(), *animation))
        {
            tracks[i] = nullptr;
        }
    }
    file.setAnimationTracks(std::move(tracks));
    fetchTextures(file, readFile, false);
    resolveMaterialEffects(file, database);
    resolveMorphTargets(file);
    file.setPostProcessed();
    return true;
}

void CResFileManager::resolveMorphTargets(CResFile& file)
{
    const res::File& image = file.getFile();
    const SCollada& root = *file.getRoot();
    for (core::u32 i = 0; i < root.Controllers.Count; ++i)
    {
        const SController* controller = image.at(root.Controllers, i);
        const SMorph* morph = controller != nullptr && controller->Kind == 1
                                  ? image.get(pointer<SMorph>{controller->Data.Word})
                                  : nullptr;
        if (morph == nullptr)
        {
            continue;
        }
        if (!image.fits(morph->Targets))
        {
            const char* id = image.getString(controller->Id);
            os::Printer::logf(ELL_ERROR, "%s: morph %s: target count %u runs past the file",
                              file.getName(), id != nullptr ? id : "?", morph->Targets.Count);
            continue;
        }
        std::vector<const SGeometry*> targets(morph->Targets.Count, nullptr);
        for (core::u32 t = 0; t < morph->Targets.Count; ++t)
        {
            const core::u32* index = image.at(morph->Targets, t);
            targets[t] = index != nullptr ? image.at(root.Geometries, *index) : nullptr;
            if (targets[t] == nullptr)
            {
                const char* id = image.getString(controller->Id);
                os::Printer::logf(ELL_WARNING, "%s: morph %s: target %u names no geometry",
                                  file.getName(), id != nullptr ? id : "?", t);
            }
        }
        file.setMorphTargets(controller, std::move(targets));
    }
}

void CResFileManager::resolveMaterialEffects(CResFile& file, const CColladaDatabase& database)
{
    const res::File& image = file.getFile();
    const SCollada& root = *file.getRoot();
    for (core::u32 i = 0; i < root.Materials.Count; ++i)
    {
        const SMaterial* material = image.at(root.Materials, i);
        if (material == nullptr)
        {
            continue;
        }
        const core::s32 index = material->EffectIndex;
        if (index >= 0)
        {
            const SEffect* effect = image.at(root.Effects, static_cast<core::u32>(index));
            if (effect == nullptr)
            {
                os::Printer::logf(ELL_WARNING, "%s: material %u names effect %d of %u",
                                  file.getName(), i, index, root.Effects.Count);
            }
            file.setMaterialEffect(i, effect, nullptr);
            continue;
        }
        const char* effectFile = image.getString(material->EffectFile);
        const char* url = image.getString(material->EffectUrl);
        if (index != -1 || effectFile == nullptr || effectFile[0] == '\0')
        {
            continue;
        }
        CResFile* other = get(file, effectFile, true);
        if (other == nullptr)
        {
            os::Printer::logf(ELL_ERROR, "File : [%s] not found", effectFile);
            continue;
        }
        const CColladaDatabase otherDatabase(other, database.getFactory());
        file.setMaterialEffect(
            i, otherDatabase.getEffect(url != nullptr && url[0] == '#' ? url + 1 : url), other);
    }
}

// ---- Zip wrapper and textures ----

boost::intrusive_ptr<io::IReadFile> CResFileManager::getReadFile(io::IReadFile* file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    if (DetectZipArchives == 0 || !io::CZipReader::isValid(file))
    {
        if (StopZipDetectionOnPlainFile != 0)
        {
            DetectZipArchives = 0;
        }
        return file;
    }
    (void)file->seek(0, false);
    const boost::intrusive_ptr<io::CZipReader> zip =
        adopt(new (memory::EMH_DEFAULT) io::CZipReader(file, true, true));
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const bool quantized = driver != nullptr && (driver->getDriverType() & 0x7) != 0;
    core::s32 member = quantized ? zip->findFile(QUANTIZED_MEMBER) : -1;
    if (member < 0)
    {
        member = zip->findFile(NOT_QUANTIZED_MEMBER);
    }
    if (member < 0)
    {
        os::Printer::log("zip archive holds no scene file", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    return zip->openFile(member);
}

void CResFileManager::fetchTextures(CResFile& file, io::IReadFile* readFile, bool all)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    video::CTextureManager* textures = driver != nullptr ? driver->getTextureManager() : nullptr;
    io::CFileSystem* fileSystem = m_device != nullptr ? m_device->getFileSystem() : nullptr;
    if (textures == nullptr || Factory == nullptr)
    {
        return;
    }
    const std::string directory =
        fileSystem != nullptr ? fileSystem->getFileDir(core::stringc(file.getName())).c_str() : "";
    const SCollada& root = *file.getRoot();
    for (core::u32 i = 0; i < root.Images.Count; ++i)
    {
        const SImage* image = file.getFile().at(root.Images, i);
        if (image == nullptr || (!all && image->Kind != 0))
        {
            continue;
        }
        // A missing texture is the image's own business: only errors are told.
        const ELOG_LEVEL level = os::Printer::getLogLevel();
        os::Printer::setLogLevel(ELL_ERROR);
        file.setImageTexture(i, Factory->getTexture(&file, directory, readFile, textures, image));
        os::Printer::setLogLevel(level);
    }
}

void CResFileManager::updateExternalResources(CResFile& file, io::IReadFile* readFile)
{
    fetchTextures(file, readFile, true);
}

}  // namespace ferrix::collada
