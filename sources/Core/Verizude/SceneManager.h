#pragma once

#include "Game/Lights/LightSetManager.h"
#include "Utils/Point3D.h"

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/CSceneManager.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

class SkinnedMeshSceneNodeEx;
class SkyBoxMeshSceneNode;

namespace ferrix::scene
{
class ISceneNode;
}
namespace ferrix::video
{
class CMaterial;
}

/// The passes of registerNodeForCustomRendering: 0 to 7 the engine's lists (camera, light, sky
/// box, automatic, solid, the colour-masked list, the list after it, transparent), 9 and 10 the
/// game's own lists, drawn after everything else with the depth buffer cleared between them.
enum E_SCENE_NODE_CUSTOM_RENDER_PASS : int
{
    CUSTOM_RENDER_PASS_CAMERA = 0,
    CUSTOM_RENDER_PASS_LIGHT = 1,
    CUSTOM_RENDER_PASS_SKY_BOX = 2,
    CUSTOM_RENDER_PASS_AUTOMATIC = 3,
    CUSTOM_RENDER_PASS_SOLID = 4,
    CUSTOM_RENDER_PASS_5 = 5,
    CUSTOM_RENDER_PASS_6 = 6,
    CUSTOM_RENDER_PASS_TRANSPARENT = 7,
    CUSTOM_RENDER_PASS_9 = 9,
    CUSTOM_RENDER_PASS_10 = 10
};

/// The game's scene: the engine's scene manager registering the whole tree only every fourth
/// frame (every frame in a cut scene, and on the two frames after ForceRegister) and redrawing
/// the kept lists in between, with the level's lights as the frame's lights, a colour-masked
/// pass and two custom lists. Also finds materials by name and sets the colour effects of the
/// game's own materials. Created with one reference by the game's engine factory. Main thread
/// only.
class SceneManager : public ferrix::scene::CSceneManager
{
public:
    SceneManager(ferrix::video::IVideoDriver* driver,
                 const boost::intrusive_ptr<ferrix::io::IFileSystem>& fileSystem,
                 ferrix::gui::ICursorControl* cursorControl,
                 ferrix::gui::CGUIEnvironment* guiEnvironment);
    ~SceneManager() override;

    using CSceneManager::drawAll;
    /// One frame: registration by the game's rhythm, then the lists in the game's pass order.
    void drawAll(ferrix::scene::ISceneNode* start = nullptr) override;
    /// Empties the scene, the level's lights and the scene-file, renderer and texture caches,
    /// and turns the fog off.
    void clear() override;

    /// Has the next two frames register the whole tree.
    void ForceRegister();
    /// Empties the engine's render lists (not the custom ones), dropping their materials.
    void clearRenderLists();
    /// Adds node to the skinned meshes prepared between full registrations (not owned; the
    /// next full registration forgets it).
    virtual void registerSkinnedMesh(SkinnedMeshSceneNodeEx* node);
    /// Adds node (not owned) to the list of pass; false for pass 8, a value outside 0 to 10 or
    /// a second camera registration. A layer of 2147483647 means the node's own.
    [[nodiscard]] virtual bool registerNodeForCustomRendering(
        ferrix::scene::ISceneNode* node,
        const boost::intrusive_ptr<ferrix::video::CMaterial>& material, void* renderData,
        E_SCENE_NODE_CUSTOM_RENDER_PASS pass, const ferrix::core::vector3df* position = nullptr,
        ferrix::core::s32 layer = 0x7FFFFFFF);
    /// Draws and empties every list in the custom pass order, clearing the depth buffer before
    /// custom list 9; the colour-masked list stays for the frame path.
    virtual void renderCustomLists(ferrix::video::IVideoDriver* driver);
    /// The custom pass being drawn.
    int getCurrentCustomPass() const { return m_currentCustomPass; }

    /// The scene's light sets and the level's lights.
    LightSetManager& GetLightSetManager() { return m_lightSetManager; }
    /// While true, every frame draws only what that frame registered; false (the default)
    /// keeps the lists for the frames up to the next full registration.
    void SetClearLists(bool clear) { m_clearLists = clear; }

    /// The first material of the mesh nodes under start (start included; mesh, then skinned,
    /// then modular skinned nodes, each depth first) whose name begins with name (prefix) or
    /// equals it; null when start is null or nothing matches.
    static boost::intrusive_ptr<ferrix::video::CMaterial> GetMaterial(
        ferrix::scene::ISceneNode* start, const std::string& name, bool prefix);
    /// The same; null for a null name.
    static boost::intrusive_ptr<ferrix::video::CMaterial> GetMaterial(
        ferrix::scene::ISceneNode* start, const char* name, bool prefix);
    /// Sets "Object_Color", "Object_Saturation" and "Object_Alpha" of a colour-effect material
    /// (renderer "HV_Diffuse", "HV_ColorEffects" or "HV_Xray"; material named "HV_...",
    /// "CE_..." or "XR_..."); a value of -0.5 or less (colour: its x) leaves its parameter as
    /// it is. Other materials and parameters the renderer lacks are left alone.
    static void SetMaterialEffects(ferrix::video::CMaterial* material,
                                   const ferrix::core::vector3d<float>& colour, float saturation,
                                   float alpha);

    /// Copies the "Diffuse" texture of source into target when both renderers have it and
    /// source holds one.
    static void SetMaterialTexture(ferrix::video::CMaterial* target,
                                   const ferrix::video::CMaterial* source);
    /// On a rim-light material (renderer "HV_Diffuse" or "HV_Xray", material "HV_..." or
    /// "XR_..."): "RimLight_Level" unless level is -0.5 or less, and "RimLight" to the texture
    /// "data/3d/textures/" + textureFile unless that is empty or the current one is
    /// "char_rim_light_off.tga".
    void SetMaterialRimLightEffects(ferrix::video::CMaterial* material, float level,
                                    const std::string& textureFile);
    /// The same on every material of the mesh nodes under start (null: the scene root).
    void SetMaterialRimLightEffects(ferrix::scene::ISceneNode* start, float level,
                                    const std::string& textureFile);
    /// Selects the technique of the material's renderer named name; false (nothing changed)
    /// for a null name, a name the renderer lacks or the technique already current.
    static bool ChangeTechnique(const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                                const char* name);
    /// On an "XR_" material: "XR_mask_xray_alpha" with mask, else "XR_draw_xray_alpha" (with
    /// "_fog" when allowFog and the fog is on) for "XR_XRAY..." materials, the technique named ""
    /// for the others.
    void ChangeCustomXrayTechnique(const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                                   bool mask, bool allowFog, bool unused);
    /// On an "SH_" material: "SH_Draw_Shadow" (with "_Fg" when allowFog and the fog is on) for
    /// "SH_SHADOW..." materials, the technique named "" for the others.
    void ChangeCustomShadowProjectionTechnique(
        const boost::intrusive_ptr<ferrix::video::CMaterial>& material, bool allowFog, bool unused);
    /// Turns the fog on with its distances and colour (components 0 to 255, each cut to its low
    /// eight bits) in the driver's fog parameters of index 0.
    void EnableFog(float start, float end, const Point3D<float>& colour,
                   ferrix::scene::ISceneNode* unused);
    /// Turns the fog off; the driver's fog distances move beyond anything drawn, so materials
    /// made to fade into the fog show their own colour. The colour keeps its value.
    void DisableFog(ferrix::scene::ISceneNode* unused);
    /// While the fog is on, moves its distances; the colour stays.
    void UpdateFog(float start, float end, const Point3D<float>& unused);

    // ---- Scene loading and node search ----

    /// Builds the scene file (or, with a node name, the node whose id is the name followed by
    /// "-node", with the file's animator) with the game's scene factory; a level node whose
    /// first child is a "_module" keeps only its "_floor", "_mesh" and "_exit" parts. The
    /// caller receives the creation reference; null (logged with the file's name) when nothing
    /// can be built.
    [[nodiscard]] boost::intrusive_ptr<ferrix::scene::ISceneNode> LoadScene(const char* file,
                                                                            const char* node,
                                                                            bool addToScene,
                                                                            bool resetPosition)
    {
        return LoadScene(*this, file, node, addToScene, resetPosition);
    }
    /// The same into any engine scene (the game's device has the game's).
    [[nodiscard]] static boost::intrusive_ptr<ferrix::scene::ISceneNode> LoadScene(
        ferrix::scene::CSceneManager& scene, const char* file, const char* node, bool addToScene,
        bool resetPosition);
    /// Loads a scene and keeps it loaded until clear.
    void PreloadScene(const char* file, const char* node);
    /// The first mesh of the scene file becomes the scene's one sky box (replacing the last).
    void AddSkyBoxSceneNode(const char* file, const char* node);
    /// Parks node, keeping its world position, under a hidden holder: kept alive, frozen, not
    /// drawn, not animated.
    void AddNodeToMap(ferrix::scene::ISceneNode* node);
    /// The hidden holder of the parked nodes (the level's map), or null before the first one.
    ferrix::scene::ISceneNode* GetMapNode() const { return m_mapHolder.get(); }
    /// The first node, start first and depth first, whose name equals name (or with prefix
    /// begins with it); null when none or start is null.
    static ferrix::scene::ISceneNode* SearchByName(ferrix::scene::ISceneNode* start,
                                                   const std::string& name, bool prefix);
    static ferrix::scene::ISceneNode* SearchByName(ferrix::scene::ISceneNode* start,
                                                   const char* name, bool prefix);
    /// Appends every node of type below and including start (nothing for a null start).
    void SearchByType(ferrix::scene::ISceneNode* start,
                      std::vector<ferrix::scene::ISceneNode*>& result,
                      ferrix::scene::E_SCENE_NODE_TYPE type);
    SkyBoxMeshSceneNode* GetSkyBox() const { return m_skyBox.get(); }

protected:
    /// One frame of drawing from start (null: the whole scene).
    void _drawAll(ferrix::scene::ISceneNode* start);
    /// The registration policy.
    void _registerSceneNodes(ferrix::scene::ISceneNode* start);
    /// Draws the engine's lists in the game's pass order, keeping them unless the clear-lists
    /// flag is set.
    void _renderLists(ferrix::video::IVideoDriver* driver);

private:
    /// Draws list as custom pass, then empties it.
    void renderCustomList(int pass, Array<SDefaultNodeEntry>& list);
    /// Sorts the light list nearest first and cuts it to the driver's dynamic lights.
    void sortAndCutLights(ferrix::video::IVideoDriver* driver);

    LightSetManager m_lightSetManager;
    bool m_clearLists = false;
    int m_framesSinceRegistration = 0;
    int m_registrationPeriod = 4;
    bool m_forceRegistration = false;
    Array<SDefaultNodeEntry> m_customList9;
    Array<SDefaultNodeEntry> m_customList10;
    std::vector<SkinnedMeshSceneNodeEx*> m_registeredSkinnedMeshes;
    int m_currentCustomPass = 0;
    /// The hidden holder of the map's nodes, a child of the root.
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_mapHolder;
    boost::intrusive_ptr<SkyBoxMeshSceneNode> m_skyBox;
    std::vector<boost::intrusive_ptr<ferrix::scene::ISceneNode>> m_preloadedScenes;
};
