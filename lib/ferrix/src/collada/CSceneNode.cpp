#include "ferrix/collada/CSceneNode.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

bool isMeshLikeNodeType(scene::E_SCENE_NODE_TYPE type)
{
    return type == ESNT_COLLADA_MESH || type == ESNT_COLLADA_SKINNED_MESH ||
           type == ESNT_COLLADA_MODULAR_SKINNED_MESH;
}

CSceneNode::CSceneNode(const CColladaDatabase& database, const SNode* record)
    : scene::CEmptySceneNode(-1), m_database(database), m_record(record)
{
    if (m_record != nullptr)
    {
        setName(m_database.getString(m_record->Name));
        applyRecordTransform();
    }
}

void CSceneNode::applyRecordTransform()
{
    const SNode& r = *m_record;
    setPosition(core::vector3df(r.Position[0], r.Position[1], r.Position[2]));
    setRotation(core::quaternion(r.Rotation[0], r.Rotation[1], r.Rotation[2], r.Rotation[3]));
    setScale(core::vector3df(r.Scale[0], r.Scale[1], r.Scale[2]));
}

const char* CSceneNode::getUID() const
{
    const char* id = m_record != nullptr ? m_database.getString(m_record->Id) : nullptr;
    return id != nullptr ? id : "";
}

const char* CSceneNode::getScopeID() const
{
    const char* id = m_record != nullptr ? m_database.getString(m_record->ScopeId) : nullptr;
    return id != nullptr ? id : "";
}

const void* CSceneNode::getUserProperty() const
{
    const res::File* file = m_database.getFile();
    return m_record != nullptr && file != nullptr
               ? file->resolve(m_record->Extra.Word, sizeof(core::u32), alignof(core::u32))
               : nullptr;
}

const char* CSceneNode::getUserPropertyStr() const
{
    const res::File* file = m_database.getFile();
    const auto* extra = m_record != nullptr && file != nullptr
                            ? file->get(pointer<pointer<char>>{m_record->Extra.Word})
                            : nullptr;
    return extra != nullptr ? file->getString(*extra) : nullptr;
}

void CSceneNode::resetTransform(bool recursive)
{
    if (m_record != nullptr)
    {
        applyRecordTransform();
    }
    if (recursive)
    {
        for (scene::ISceneNode& child : getChildren())
        {
            child.resetTransform(true);
        }
    }
}

void CSceneNode::computeBoundingBox()
{
    bool found = false;
    core::aabbox3df box;
    for (scene::ISceneNode& child : getChildren())
    {
        const scene::E_SCENE_NODE_TYPE type = child.getType();
        const bool collada = type == ESNT_COLLADA_NODE;
        if (!collada && !isMeshLikeNodeType(type))
        {
            continue;
        }
        if (collada)
        {
            static_cast<CSceneNode&>(child).computeBoundingBox();
        }
        core::aabbox3df childBox = child.getBoundingBox();
        child.getRelativeTransformation().transformBoxEx(childBox);
        if (found)
        {
            box.addInternalBox(childBox);
        }
        else
        {
            box = childBox;
            found = true;
        }
    }
    if (found)
    {
        setBoundingBox(box);
    }
}

bool CSceneNode::computeBoundingBox(core::aabbox3df& box) const
{
    bool found = false;
    for (const scene::ISceneNode& child : getChildren())
    {
        const scene::E_SCENE_NODE_TYPE type = child.getType();
        core::aabbox3df contribution{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        if (isMeshLikeNodeType(type))
        {
            contribution = child.getTransformedBoundingBox();
        }
        else if (type != ESNT_COLLADA_NODE ||
                 !static_cast<const CSceneNode&>(child).computeBoundingBox(contribution))
        {
            continue;
        }
        if (found)
        {
            box.addInternalBox(contribution);
        }
        else
        {
            box = contribution;
            found = true;
        }
    }
    return found;
}

}  // namespace ferrix::collada
