#pragma once

#include "ferrix/core/SIDedCollection.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/renderPassState.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace ferrix::video
{

class IVideoDriver;

/// The built-in material types.
enum E_MATERIAL_TYPE
{
    EMT_UNLIT_NON_TEXTURED = 0,
    EMT_UNLIT_NON_TEXTURED_BLEND,
    EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR,
    EMT_UNLIT_NON_TEXTURED_NO_DEPTH,
    EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH = 4,
    EMT_TODO = 5,
    EMT_UNLIT_TEXTURED_BLEND = 6,
    EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH = 7,
    EMT_UNLIT_TEXTURED_ADDITIVE_BLEND_NO_DEPTH_NO_CULLING,
    EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING,
    EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH = 10,
    EMT_UNLIT_TEXTURED_NO_DEPTH = 11,
    EMT_UNLIT_CUBE_MAP_NO_DEPTH,
    EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER,
    EMT_UNLIT_MULTI_TEXTURED_BLEND,
    EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES,
    EMT_FORCE_COMMIT_TEXTURE = 16,
    EMT_COUNT = 17
};

/// The display names of the built-in types in value order, then a null entry.
const char* const* getStringsInternal(E_MATERIAL_TYPE*);

namespace detail::materialrenderermanager
{

/// What the registry keeps beside each renderer.
struct SProperties
{
    /// The shared instance of getMaterialInstance; empty until asked for.
    boost::intrusive_ptr<CMaterial> Instance;
    /// The built-in type the renderer stands for; EMT_COUNT for an ordinary renderer.
    core::u16 BuiltInType = EMT_COUNT;
};

struct SCreationState;
struct SPassBuild;
struct SParameterBuild;

}  // namespace detail::materialrenderermanager

/// The handle of a technique or parameter of the renderer under construction; valid (non-null)
/// only until that renderer is ended.
struct STemporaryID
{
    const void* Record = nullptr;
    bool isValid() const { return Record != nullptr; }
};

/// The registry of the renderers of one driver, under 16-bit ids and unique names, and the only
/// way a renderer is built: begin a renderer, per technique begin it, add passes and end it,
/// declare and bind parameters, end the renderer. Made by the driver and deleted with it; main
/// thread only, one renderer under construction at a time.
class CMaterialRendererManager
{
public:
    using Collection =
        core::detail::SIDedCollection<boost::intrusive_ptr<CMaterialRenderer>, core::u16,
                                      detail::materialrenderermanager::SProperties>;
    /// The longest renderer or technique name the unique-name generator makes.
    static constexpr core::u32 MAX_NAME_LENGTH = 1015;
    /// The most techniques one renderer holds.
    static constexpr core::u32 MAX_TECHNIQUES = 32;

    /// For driver (not held).
    explicit CMaterialRendererManager(IVideoDriver* driver);
    /// Drops every renderer; those still held elsewhere forget the driver.
    ~CMaterialRendererManager();
    CMaterialRendererManager(const CMaterialRendererManager&) = delete;
    CMaterialRendererManager& operator=(const CMaterialRendererManager&) = delete;

    // ---- Registry ----

    /// The renderer of id, or null (also for an id beyond the entries).
    CMaterialRenderer* getRenderer(core::u16 id) const { return m_renderers.get(id).get(); }
    /// The id of the renderer named name; 0xFFFF when there is none.
    core::u16 getId(const char* name) const { return m_renderers.getId(name); }
    /// Number of renderers held.
    core::u32 getRendererCount() const { return m_renderers.size(); }
    /// Unregisters id; without force only while the registry holds the renderer alone. False
    /// when refused or id is empty.
    [[nodiscard]] bool remove(core::u16 id, bool force);
    /// Removes, in name order, the renderers (only unreferenced ones unless force); returns how
    /// many.
    core::u32 removeAll(bool force);
    /// Releases every batch baker and clears the driver's batching state.
    void removeAllBatchBaker();

    // ---- Built-in types and shared instances ----

    /// The id of the built-in renderer of type, made on first request together with every
    /// other missing one from the effects of DEFAULT_EFFECTS_FILE; 0xFFFF when the type has
    /// none. Where that file cannot be loaded, the built-in types are described in code
    /// (logged once per manager).
    core::u16 createMaterialRenderer(E_MATERIAL_TYPE type);
    /// The scene file holding one effect per built-in type name.
    static constexpr const char* DEFAULT_EFFECTS_FILE = "./DefaultEffects.bdae";
    /// A new material of the built-in type; null when the type has no renderer.
    boost::intrusive_ptr<CMaterial> createMaterialInstance(E_MATERIAL_TYPE type);
    /// The id of the built-in lit renderer "Lit": a diffuse colour lit by the scene ambient
    /// light and the driver's dynamic lights, made on first request; 0xFFFF when it cannot be
    /// built on this driver.
    core::u16 createLitMaterialRenderer();
    /// The shared material of renderer id, made on first request; with reset first brought back
    /// to the renderer's defaults. Null for 0xFFFF or an empty id.
    boost::intrusive_ptr<CMaterial> getMaterialInstance(core::u16 id, bool reset);
    /// Drops the shared instance of id when only the registry and that instance hold the
    /// renderer and nobody else holds the instance.
    void clearUnusedInstance(core::u16 id);
    /// clearUnusedInstance for every renderer, in name order.
    void clearUnusedInstances();

    // ---- Construction ----

    /// Starts a renderer named name (null: "MaterialRenderer"), made unique unless exactName.
    /// False (logged) while another is under construction, when no unique name exists, or with
    /// exactName when the name is taken: endMaterialRenderer then returns that renderer's id.
    [[nodiscard]] bool beginMaterialRenderer(const char* name, bool exactName);
    /// Starts a technique named name (null: "Technique"), made unique unless exactName. False
    /// (logged) outside a renderer, inside a technique, past MAX_TECHNIQUES or for a taken
    /// exact or empty name.
    [[nodiscard]] bool beginTechnique(const char* name, bool exactName);
    /// Adds a pass of shader and state to the technique begun. A null shader adds the pink
    /// wireframe pass instead and returns false; false (logged) outside a technique.
    [[nodiscard]] bool addRenderPass(const boost::intrusive_ptr<IShader>& shader,
                                     const detail::renderpass::SRenderState& state);
    /// Ends the technique begun; with autoBind binds every unbound shader parameter of its
    /// passes (lights beyond materialLightCount go to the driver's dynamic lights). Invalid for
    /// a technique without passes (dropped silently) or none begun (logged).
    STemporaryID endTechnique(bool autoBind, core::u16 materialLightCount);
    /// Declares a material parameter; ESPT_UNKNOWN, ESPVT_UNKNOWN and 0xFFFFFFFF ask for the
    /// semantic, value type and array size to be deduced from the first binding. An existing
    /// name gives its parameter, or with reportDuplicate an invalid handle (logged); a forbidden
    /// semantic or mismatched sampler type an invalid handle (logged).
    STemporaryID addParameterInternal(const char* name, core::u16 semantic, core::u8 valueType,
                                      core::u32 arraySize, bool reportDuplicate);
    /// The parameter declared under name, or an invalid handle.
    STemporaryID getParameterIDInternal(const char* name) const;
    /// The definition behind a parameter handle while its renderer is under construction.
    const SShaderParameterDef* getParameterDef(STemporaryID parameter) const;
    /// The ended technique named name of the renderer under construction, or an invalid handle.
    STemporaryID getTechniqueID(const char* name) const;
    /// Binds parameter to shader parameter id of stage of pass of technique. False (logged) on
    /// a bad pass or id or a semantic, value type or array size the uniform does not accept.
    [[nodiscard]] bool bindParameter(STemporaryID parameter, core::u16 subtype,
                                     STemporaryID technique, core::u8 pass, core::u16 id,
                                     E_SHADER_STAGE stage);
    /// Binds the driver's global parameter globalId likewise.
    [[nodiscard]] bool bindGlobalParameter(core::u16 globalId, core::u16 subtype,
                                           STemporaryID technique, core::u8 pass, core::u16 id,
                                           E_SHADER_STAGE stage);
    /// Binds globalId with its own semantic as the subtype, or for a light global with the
    /// semantic of the uniform it feeds (the light's position, colour...). False as above.
    [[nodiscard]] bool bindGlobalParameter(core::u16 globalId, STemporaryID technique,
                                           core::u8 pass, core::u16 id, E_SHADER_STAGE stage);
    /// Finishes the renderer: deduces open parameter types, binds what is left, lays out the
    /// parameters and registers the renderer. Returns its id (the existing one after a refused
    /// exact-name begin); 0xFFFF when nothing was under construction.
    core::u16 endMaterialRenderer();
    /// The renderer named name; made with one technique "invalid" of the pink wireframe pass
    /// unless it exists. Null when it cannot be registered.
    boost::intrusive_ptr<CMaterialRenderer> createPinkWireFrameMaterialRenderer(const char* name);

private:
    using SCreationState = detail::materialrenderermanager::SCreationState;
    using SPassBuild = detail::materialrenderermanager::SPassBuild;
    using SParameterBuild = detail::materialrenderermanager::SParameterBuild;

    void clearCreationState();
    bool addPinkWireFramePass();
    boost::intrusive_ptr<IShader> createPinkWireFrameShader();
    bool bindCore(const SShaderParameterDef& def, SParameterBuild* local, core::u16 globalId,
                  core::u16 subtype, SPassBuild& pass, core::u16 id, core::u8 stage);
    core::u16 autoAddAndBind(SPassBuild& pass, core::u16 id, core::u8 stage, core::u16 lightCounter,
                             core::u16 materialLightCount);
    SPassBuild* findPass(STemporaryID technique, core::u8 pass);
    core::u16 registerRenderer();
    /// Builds every missing built-in renderer from DEFAULT_EFFECTS_FILE; false when the file
    /// cannot be loaded.
    bool createBuiltInsFromEffects();
    void setBuiltIn(E_MATERIAL_TYPE type, core::u16 id);

    Collection m_renderers;
    IVideoDriver* m_driver;
    core::u16 m_builtIn[EMT_COUNT];
    core::u16 m_lit = 0xFFFF;
    std::unique_ptr<SCreationState> m_creation;
    core::u16 m_pendingExistingId = 0xFFFF;
    /// Set while DEFAULT_EFFECTS_FILE loads and for good when it cannot be loaded or the driver
    /// has no effect profile: built-ins are then described in code. The built-ins a loaded file
    /// gives no renderer for on this driver come from code too.
    bool m_noDefaultEffects = false;
};

}  // namespace ferrix::video
