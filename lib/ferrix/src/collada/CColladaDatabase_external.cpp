#include "CKeepLoaded.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

// Geometries and materials that instances take from other scene files. The other file is
// looked for beside this one first. Whatever is built from it holds a database on it (meshes
// through their own database, materials through the root's cache entry), so the file stays
// cached exactly as long as something built from it lives; AutoUnload is cleared only while
// the temporary databases of the lookup exist.

namespace ferrix::collada
{

namespace
{

const char* urlId(const char* url)
{
    return url != nullptr && url[0] == '#' ? url + 1 : url;
}

}  // namespace

CResFile* CColladaDatabase::getExternalFile(const char* name) const
{
    CResFileManager* manager = CResFileManager::Inst;
    CResFile* file = manager != nullptr && getResFile() != nullptr && name != nullptr
                         ? manager->get(*getResFile(), name, true)
                         : nullptr;
    if (file == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "File not found: %s (named by %s)",
                          name != nullptr ? name : "?",
                          getResFile() != nullptr ? getResFile()->getName() : "?");
    }
    return file;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
                                                                const char* id) const
{
    unsigned int mask = EFM_GEOMETRIES;
    const void* record = id != nullptr && getFile() != nullptr ? find(id, mask) : nullptr;
    return constructGeometry(driver, static_cast<const SGeometry*>(record));
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
                                                                const char* file,
                                                                const char* id) const
{
    const CKeepLoaded keep;
    CResFile* external = getExternalFile(file);
    if (external == nullptr)
    {
        return nullptr;
    }
    const CColladaDatabase database(external, m_factory);
    unsigned int mask = EFM_GEOMETRIES;
    const auto* geometry =
        static_cast<const SGeometry*>(id != nullptr ? database.find(id, mask) : nullptr);
    if (geometry == nullptr || geometry->Kind != 0)
    {
        os::Printer::logf(ELL_ERROR, "Geometry not found: %s in %s", id != nullptr ? id : "?",
                          file);
        return nullptr;
    }
    return m_factory->createGeometry(database, driver, geometry);
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::getInstanceMaterial(
    video::IVideoDriver* driver, const SInstanceMaterial* bound, CRootSceneNode& root) const
{
    const char* file = bound != nullptr ? getString(bound->ExternalFile) : nullptr;
    if (bound != nullptr && (file == nullptr || file[0] == '\0'))
    {
        const SMaterial* record = getFile()->at(getRoot()->Materials, bound->MaterialIndex);
        if (record == nullptr)
        {
            os::Printer::logf(ELL_WARNING, "%s: material %u not found", getResFile()->getName(),
                              bound->MaterialIndex);
        }
        return root.getMaterial(record, driver);
    }
    const CKeepLoaded keep;
    CResFile* external = bound != nullptr ? getExternalFile(file) : nullptr;
    if (external == nullptr)
    {
        return nullptr;
    }
    const CColladaDatabase database(external, m_factory);
    const char* id = urlId(getString(bound->Url));
    unsigned int mask = EFM_MATERIALS;
    const auto* record =
        static_cast<const SMaterial*>(id != nullptr ? database.find(id, mask) : nullptr);
    if (record == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "Material not found: %s in %s", id != nullptr ? id : "?",
                          file);
        return nullptr;
    }
    return root.getMaterial(database, record, driver);
}

}  // namespace ferrix::collada
