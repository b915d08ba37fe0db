// The built-in material types from the effects file: one effect per type name, built by the
// scene database through its factory like any effect of a scene file.
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/createMaterialRenderer.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterialRendererManager.h"

#include <cstring>

namespace ferrix::video
{

bool CMaterialRendererManager::createBuiltInsFromEffects()
{
    if (m_driver == nullptr || !collada::hasEffectProfile(*m_driver))
    {
        return false;
    }
    // A driver made without a device has no scene file manager: one serves this load alone,
    // reading from the disk.
    boost::intrusive_ptr<collada::CResFileManager> ownManager;
    if (collada::CResFileManager::Inst == nullptr)
    {
        ownManager = adopt(new (memory::EMH_DEFAULT) collada::CResFileManager(nullptr));
    }
    const collada::CColladaDatabase database(DEFAULT_EFFECTS_FILE,
                                             &collada::CColladaDatabase::DefaultFactory);
    if (database.getRoot() == nullptr)
    {
        os::Printer::log(DEFAULT_EFFECTS_FILE,
                         "cannot be loaded: built-in materials are described in code", ELL_WARNING);
        return false;
    }
    const char* const* names = getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
    for (core::u32 type = 0; type < EMT_COUNT; ++type)
    {
        const collada::SEffect* effect = database.getEffect(names[type]);
        // A look the file gives no technique for on this pipeline stays described in code.
        if (m_builtIn[type] != 0xFFFF || type == EMT_TODO ||
            (effect != nullptr && !collada::hasTechniqueFor(*m_driver, *effect)))
        {
            continue;
        }
        const boost::intrusive_ptr<CMaterialRenderer> renderer =
            database.constructEffect(m_driver, names[type], nullptr);
        if (renderer)
        {
            setBuiltIn(static_cast<E_MATERIAL_TYPE>(type),
                       m_renderers.getId(renderer->getName().c_str()));
        }
    }
    return true;
}

}  // namespace ferrix::video
