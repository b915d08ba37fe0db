#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{

class CRootSceneNode;
struct SCoronas;

/// Node type of coronas ('c', 'r', 'n', 's').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_CORONAS =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('c', 'r', 'n', 's'));

/// A light corona: one textured quad facing the viewer over the node's place on screen, drawn
/// without depth test and spun about the view axis by an angle growing with the camera's
/// distance. One reference held by the creator; main thread only.
class CCoronasSceneNode : public scene::ISceneNode
{
public:
    /// Vertex layout: position, texture coordinate 0, normal (floats), colour 0 (bytes).
    struct SVertex
    {
        core::f32 Position[3];
        core::f32 TexCoord[2];
        core::f32 Normal[3];
        core::u8 Color[4];
    };
    static_assert(sizeof(SVertex) == 36);

    /// The corona of record (a record of database's file) drawn by driver; root not held.
    CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                      const SCoronas* record, CRootSceneNode* root);

    /// Registers itself for the automatic pass with its material; always true.
    bool onRegisterSceneNode() override;
    /// Places the quad for the active camera; draws it unless renderData is null.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_CORONAS; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override
    {
        return index == 0 ? m_material : nullptr;
    }
    core::u32 getMaterialCount() const override { return 1; }
    /// "Width", "Height" and "VColor" (the first vertex's colour).
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back; the size goes through setSize.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// Half-extent factors of the quad; a 0 becomes 1.
    virtual void setSize(core::f32 width, core::f32 height);
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
    {
        m_material = material;
    }
    core::f32 getWidth() const { return m_width; }
    core::f32 getHeight() const { return m_height; }
    /// The spin angle of the last render, in radians.
    core::f32 getSpinAngle() const { return m_angle; }
    const SVertex* getVertices() const { return m_vertices; }

private:
    CColladaDatabase m_database;
    core::f32 m_spinRate;
    core::f32 m_spinOffset;
    core::f32 m_width = 1.0f;
    core::f32 m_height = 1.0f;
    core::f32 m_angle = 0.0f;
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    boost::intrusive_ptr<video::CMaterial> m_material;
    SVertex m_vertices[4];
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
};

}  // namespace ferrix::collada
