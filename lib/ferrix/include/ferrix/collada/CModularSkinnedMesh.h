#pragma once

#include "ferrix/collada/ISkinnedMesh.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::collada
{

class CRootSceneNode;
struct SInstanceModularSkin;
struct SModularSkinCategory;

/// A character assembled from exchangeable modules: one selected skin controller per category
/// (head, torso, weapon hand...), all over the same skeleton, presented as one mesh. Modules
/// skinned on the CPU whose materials draw alike share one merged buffer (as long as its
/// vertices stay addressable by 16-bit indices; past that a new buffer starts); the others
/// draw their own buffers. Slots past the categories (additional slots) start empty. Counted;
/// main thread only.
class CModularSkinnedMesh : public ISkinnedMesh
{
public:
    /// One slot: the category its module comes from, the module's index within it (-1 for
    /// none) and its mesh.
    struct SModule
    {
        core::u32 Category = 0;
        core::s32 Index = -1;
        boost::intrusive_ptr<ISkinnedMesh> Mesh;
    };
    /// One drawn buffer: buffer Buffer of the module in slot Modules[0], or the merged buffer
    /// of the modules in Modules.
    struct SModularBuffer
    {
        /// The merged buffer; null when the buffer draws one module's own.
        boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
        /// Slots in slot order, with the first merged vertex of each.
        std::vector<core::u32> Modules;
        std::vector<core::u32> FirstVertices;
        core::u32 Buffer = 0;
        core::u32 VertexCount = 0;
        core::u32 IndexCount = 0;
        /// The modules are skinned on the CPU into the merged buffer.
        bool NeedsOutput = false;
    };

    /// Most vertices one merged buffer holds: its indices are 16-bit.
    static constexpr core::u32 MAX_MERGED_VERTICES = 0x10000;

    /// Selects every category's default module (built against root with driver) and gathers
    /// the buffers. instance must lie in database's file, which the mesh keeps loaded.
    CModularSkinnedMesh(const CColladaDatabase& database, const SInstanceModularSkin* instance,
                        CRootSceneNode* root, video::IVideoDriver* driver);

    // ---- Selection ----

    core::u32 getCategoryCount() const;
    /// Null when category is not below the count.
    const char* getCategoryName(core::u32 category) const;
    /// Index of the first category named name; -1 when none.
    core::s32 getCategoryId(const char* name) const;
    /// 0 for a category out of range.
    core::u32 getCategoryModuleCount(core::u32 category) const;
    /// The module's name (its controller URL); null when out of range.
    const char* getModuleName(core::u32 category, core::u32 module) const;
    /// Index within its category of the first module named name, the categories searched in
    /// order; -1 when none.
    core::s32 getModuleId(const char* name) const;
    /// Index of the module named name within category; -1 when none.
    core::s32 findModule(core::u32 category, const char* name) const;
    /// The slot's module index; -1 when empty or out of range.
    core::s32 getCurrentModuleId(core::u32 slot) const;
    /// Selects module (-1: none) of category for the category's own slot and, when update is
    /// set, gathers the buffers again. A category or module out of range is refused with a
    /// message: false.
    [[nodiscard]] bool setCategoryModule(core::u32 category, core::s32 module, bool update);
    /// The same for any slot, additional slots included: they take a module of any category
    /// (a second weapon hand, say).
    [[nodiscard]] bool setSlotModule(core::u32 slot, core::u32 category, core::s32 module,
                                     bool update);
    /// Resizes the slots to count; dropped slots release their modules.
    void setModuleCount(core::u32 count, bool update);
    /// Gathers the drawn buffers of the slots' modules again, merging what can be merged.
    void updateBuffer();
    /// True when buffer index is a merged buffer.
    bool isMerged(core::u32 index) const
    {
        return index < m_buffers.size() && m_buffers[index].MeshBuffer != nullptr;
    }
    /// The slots drawn by buffer index (empty when out of range).
    std::vector<core::u32> getBufferModules(core::u32 index) const
    {
        return index < m_buffers.size() ? m_buffers[index].Modules : std::vector<core::u32>();
    }
    /// Slots, categories first.
    core::u32 getModuleCount() const { return static_cast<core::u32>(m_modules.size()); }
    /// The mesh in slot (below the count), or null.
    ISkinnedMesh* getModuleMesh(core::u32 slot) const { return m_modules[slot].Mesh.get(); }

    // ---- Mesh ----

    core::u32 getMeshBufferCount() const override
    {
        return static_cast<core::u32>(m_buffers.size());
    }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    /// Sets the module's buffer.
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    E_TYPE getType() const override { return ET_MODULAR_SKINNED; }
    bool needOutputBuffer() const override;
    /// Every module's box joined; recomputed after the modules moved.
    const core::aabbox3df& getBoundingBox() const override;
    void onAnimate(core::u32 timeMs) override;
    void updateTechnique(core::u32 index) override;
    void skin(core::u32 index) override;
    void setIsSkinningEnabled(bool enabled) override;
    core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                          core::u32 index) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index) override;

private:
    const SModularSkinCategory* category(core::u32 index) const;
    /// The module mesh buffer index draws and its index there; null when out of range.
    ISkinnedMesh* moduleOf(core::u32 index, core::u32& buffer) const;
    /// Mirrors the module's prepared bit for its buffer into bit index of the mask.
    void copyPreparedBit(core::u32 index);
    /// Adds slot's module to an equivalent merged buffer, or starts a buffer for it.
    void addModule(core::u32 slot);
    /// Makes buffer's merged vertex and index storage and copies the modules' data; false,
    /// logged, when it cannot (the buffer then draws its first module alone).
    [[nodiscard]] bool buildMerged(SModularBuffer& buffer);
    /// Skins every module of a merged buffer into its output streams.
    void skinMerged(SModularBuffer& buffer);

    const SInstanceModularSkin* m_instance;
    CRootSceneNode* m_root;
    video::IVideoDriver* m_driver;
    std::vector<SModule> m_modules;
    std::vector<SModularBuffer> m_buffers;
    mutable core::aabbox3df m_box;
    mutable bool m_boxDirty = true;
};

}  // namespace ferrix::collada
