#include "ferrix/collada/CModularSkinnedMesh.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/SSkin.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"

#include <cstring>

// The module meshes are skin controllers built against the character's root, so they find
// their joints in its skeleton. A merged buffer (see CModularSkinnedMesh_merge.cpp) draws
// several CPU-skinned modules at once; every other buffer is a module's own, drawn and skinned
// by the module.

namespace ferrix::collada
{

CModularSkinnedMesh::CModularSkinnedMesh(const CColladaDatabase& database,
                                         const SInstanceModularSkin* instance, CRootSceneNode* root,
                                         video::IVideoDriver* driver)
    : ISkinnedMesh(database, nullptr), m_instance(instance), m_root(root), m_driver(driver)
{
    const core::u32 categories = getCategoryCount();
    setModuleCount(categories + (instance != nullptr ? instance->AdditionalSlotCount : 0), false);
    for (core::u32 c = 0; c < categories; ++c)
    {
        const SModularSkinCategory* record = category(c);
        const char* fallback =
            record != nullptr ? getDatabase().getString(record->DefaultModule) : nullptr;
        const core::s32 module = findModule(c, fallback);
        if (module < 0 && fallback != nullptr && fallback[0] != '\0')
        {
            os::Printer::logf(ELL_WARNING, "modular skin: category %s has no default module %s",
                              getCategoryName(c), fallback);
        }
        (void)setCategoryModule(c, module, false);
    }
    updateBuffer();
}

// ---- Selection ----

const SModularSkinCategory* CModularSkinnedMesh::category(core::u32 index) const
{
    const res::File* file = getDatabase().getFile();
    return m_instance != nullptr && file != nullptr && index < m_instance->Categories.Count
               ? file->at(m_instance->Categories, index)
               : nullptr;
}

core::u32 CModularSkinnedMesh::getCategoryCount() const
{
    return m_instance != nullptr ? m_instance->Categories.Count : 0;
}

const char* CModularSkinnedMesh::getCategoryName(core::u32 index) const
{
    const SModularSkinCategory* record = category(index);
    return record != nullptr ? getDatabase().getString(record->Name) : nullptr;
}

core::s32 CModularSkinnedMesh::getCategoryId(const char* name) const
{
    for (core::u32 c = 0; name != nullptr && c < getCategoryCount(); ++c)
    {
        const char* found = getCategoryName(c);
        if (found != nullptr && std::strcmp(found, name) == 0)
        {
            return static_cast<core::s32>(c);
        }
    }
    return -1;
}

core::u32 CModularSkinnedMesh::getCategoryModuleCount(core::u32 index) const
{
    const SModularSkinCategory* record = category(index);
    return record != nullptr ? record->Modules.Count : 0;
}

const char* CModularSkinnedMesh::getModuleName(core::u32 index, core::u32 module) const
{
    const SModularSkinCategory* record = category(index);
    const res::File* file = getDatabase().getFile();
    const SModularSkinCategory::SModule* entry = record != nullptr && module < record->Modules.Count
                                                     ? file->at(record->Modules, module)
                                                     : nullptr;
    const SInstanceRecord* instance = entry != nullptr ? file->get(entry->Instance) : nullptr;
    return instance != nullptr ? getDatabase().getString(instance->Url) : nullptr;
}

core::s32 CModularSkinnedMesh::findModule(core::u32 index, const char* name) const
{
    for (core::u32 m = 0; name != nullptr && m < getCategoryModuleCount(index); ++m)
    {
        const char* found = getModuleName(index, m);
        if (found != nullptr && std::strcmp(found, name) == 0)
        {
            return static_cast<core::s32>(m);
        }
    }
    return -1;
}

core::s32 CModularSkinnedMesh::getModuleId(const char* name) const
{
    for (core::u32 c = 0; c < getCategoryCount(); ++c)
    {
        const core::s32 found = findModule(c, name);
        if (found >= 0)
        {
            return found;
        }
    }
    return -1;
}

core::s32 CModularSkinnedMesh::getCurrentModuleId(core::u32 slot) const
{
    return slot < m_modules.size() ? m_modules[slot].Index : -1;
}

bool CModularSkinnedMesh::setCategoryModule(core::u32 index, core::s32 module, bool update)
{
    return setSlotModule(index, index, module, update);
}

bool CModularSkinnedMesh::setSlotModule(core::u32 slot, core::u32 index, core::s32 module,
                                        bool update)
{
    const SModularSkinCategory* record = category(index);
    if (slot >= m_modules.size() || record == nullptr ||
        (module != -1 && (module < 0 || static_cast<core::u32>(module) >= record->Modules.Count)))
    {
        os::Printer::logf(ELL_ERROR, "modular skin: no module %d in category %u for slot %u",
                          module, index, slot);
        return false;
    }
    SModule& target = m_modules[slot];
    if (target.Index == module && (module == -1 || target.Category == index))
    {
        return true;
    }
    target = SModule{index, -1, nullptr};
    if (module != -1)
    {
        const res::File* file = getDatabase().getFile();
        const SModularSkinCategory::SModule* entry =
            file->at(record->Modules, static_cast<core::u32>(module));
        const SInstanceRecord* instance = entry != nullptr ? file->get(entry->Instance) : nullptr;
        const boost::intrusive_ptr<IMesh> mesh =
            instance != nullptr
                ? getDatabase().constructController(m_driver, instance, m_root, true)
                : nullptr;
        if (mesh && (mesh->getType() == ET_SKINNED || mesh->getType() == ET_MODULAR_SKINNED))
        {
            target = SModule{index, module, static_cast<ISkinnedMesh*>(mesh.get())};
            target.Mesh->setIsSkinningEnabled(m_skinningEnabled);
        }
        else
        {
            os::Printer::logf(ELL_ERROR, "modular skin: module %d of category %s is not a skin",
                              module, getCategoryName(index));
        }
    }
    if (update)
    {
        updateBuffer();
    }
    return true;
}

void CModularSkinnedMesh::setModuleCount(core::u32 count, bool update)
{
    const bool shrank = count < m_modules.size();
    m_modules.resize(count);
    if (update && shrank)
    {
        updateBuffer();
    }
}

// ---- Mesh ----

ISkinnedMesh* CModularSkinnedMesh::moduleOf(core::u32 index, core::u32& buffer) const
{
    if (index >= m_buffers.size() || m_buffers[index].MeshBuffer)
    {
        return nullptr;
    }
    buffer = m_buffers[index].Buffer;
    return m_modules[m_buffers[index].Modules[0]].Mesh.get();
}

void CModularSkinnedMesh::copyPreparedBit(core::u32 index)
{
    if (isMerged(index))
    {
        return;
    }
    core::u32 buffer = 0;
    const ISkinnedMesh* mesh = moduleOf(index, buffer);
    const core::u32 bit = 1u << (index & 31u);
    const bool prepared =
        mesh != nullptr && buffer < 32 && (mesh->getPreparedBufferMask() & (1u << buffer)) != 0;
    m_preparedBufferMask = prepared ? (m_preparedBufferMask | bit) : (m_preparedBufferMask & ~bit);
}

boost::intrusive_ptr<scene::CMeshBuffer> CModularSkinnedMesh::getMeshBuffer(core::u32 index) const
{
    if (isMerged(index))
    {
        return m_buffers[index].MeshBuffer;
    }
    core::u32 buffer = 0;
    const ISkinnedMesh* mesh = moduleOf(index, buffer);
    return mesh != nullptr ? mesh->getMeshBuffer(buffer) : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CModularSkinnedMesh::getMaterial(core::u32 index) const
{
    if (isMerged(index))
    {
        return m_buffers[index].Material;
    }
    core::u32 buffer = 0;
    const ISkinnedMesh* mesh = moduleOf(index, buffer);
    return mesh != nullptr ? mesh->getMaterial(buffer) : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CModularSkinnedMesh::getMaterialVertexAttributeMap(core::u32 index) const
{
    if (isMerged(index))
    {
        return m_buffers[index].AttributeMap;
    }
    core::u32 buffer = 0;
    const ISkinnedMesh* mesh = moduleOf(index, buffer);
    return mesh != nullptr ? mesh->getMaterialVertexAttributeMap(buffer) : nullptr;
}

void CModularSkinnedMesh::setMaterial(
    core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (isMerged(index))
    {
        m_buffers[index].Material = material;
        m_buffers[index].AttributeMap = map;
        return;
    }
    core::u32 buffer = 0;
    if (ISkinnedMesh* mesh = moduleOf(index, buffer))
    {
        mesh->setMaterial(buffer, material, map);
    }
}

bool CModularSkinnedMesh::needOutputBuffer() const
{
    for (const SModule& module : m_modules)
    {
        if (module.Mesh && module.Mesh->needOutputBuffer())
        {
            return true;
        }
    }
    return false;
}

const core::aabbox3df& CModularSkinnedMesh::getBoundingBox() const
{
    if (!m_boxDirty)
    {
        return m_box;
    }
    bool first = true;
    for (const SModule& module : m_modules)
    {
        if (!module.Mesh)
        {
            continue;
        }
        const core::aabbox3df& box = module.Mesh->getBoundingBox();
        if (first)
        {
            m_box = box;
            first = false;
        }
        else
        {
            m_box.addInternalBox(box);
        }
    }
    m_boxDirty = false;
    return m_box;
}

void CModularSkinnedMesh::onAnimate(core::u32 timeMs)
{
    for (const SModule& module : m_modules)
    {
        if (module.Mesh)
        {
            module.Mesh->onAnimate(timeMs);
        }
    }
    m_boxDirty = true;
}

void CModularSkinnedMesh::updateTechnique(core::u32 index)
{
    if (isMerged(index))
    {
        for (const core::u32 slot : m_buffers[index].Modules)
        {
            m_modules[slot].Mesh->updateTechnique(0);
        }
        return;
    }
    core::u32 buffer = 0;
    if (ISkinnedMesh* mesh = moduleOf(index, buffer))
    {
        mesh->updateTechnique(buffer);
    }
}

void CModularSkinnedMesh::skin(core::u32 index)
{
    if (isMerged(index))
    {
        skinMerged(m_buffers[index]);
        return;
    }
    core::u32 buffer = 0;
    if (ISkinnedMesh* mesh = moduleOf(index, buffer))
    {
        mesh->skin(buffer);
    }
}

void CModularSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
    const bool changed = enabled != m_skinningEnabled;
    for (const SModule& module : m_modules)
    {
        if (module.Mesh)
        {
            module.Mesh->setIsSkinningEnabled(enabled);
        }
    }
    ISkinnedMesh::setIsSkinningEnabled(enabled);
    // Merged buffers hold no bind pose: they exist only while skinning is on.
    if (changed)
    {
        updateBuffer();
    }
}

core::u32 CModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                           video::IVideoDriver* driver,
                                                           core::u32 index)
{
    if (isMerged(index))
    {
        SModularBuffer& merged = m_buffers[index];
        const core::u32 outputs = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
        const core::u32 result = driver->getProcessBuffer(
            step == EPBS_REGISTRATION ? video::EPBT_PER_BINDING : video::EPBT_TEMPORARY, 0,
            merged.VertexCount, getFirstPassAttributes(merged.Material.get(), outputs),
            merged.MeshBuffer->Streams, &merged.MeshBuffer->Binding, false);
        if ((result & video::EPBR_FILL) != 0)
        {
            m_preparedBufferMask |= 1u << (index & 31u);
            skinMerged(merged);
        }
        return result;
    }
    core::u32 buffer = 0;
    ISkinnedMesh* mesh = moduleOf(index, buffer);
    if (mesh == nullptr)
    {
        return video::EPBR_NO_BUFFER;
    }
    const core::u32 result = mesh->onPrepareBufferForRendering(step, driver, buffer);
    copyPreparedBit(index);
    return result;
}

void CModularSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index)
{
    if (isMerged(index))
    {
        ISkinnedMesh::releaseProcessBuffer(driver, index);
        return;
    }
    core::u32 buffer = 0;
    if (ISkinnedMesh* mesh = moduleOf(index, buffer))
    {
        mesh->releaseProcessBuffer(driver, buffer);
        copyPreparedBit(index);
    }
}

}  // namespace ferrix::collada
