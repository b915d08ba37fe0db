#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/scene/CLightSceneNode.h"

namespace ferrix::collada
{

struct SLight;

/// A light of a light record: its kind, colour times intensity, attenuation and cone.
/// One reference held by the creator.
class CLightSceneNode : public scene::CLightSceneNode
{
public:
    CLightSceneNode(const CColladaDatabase& database, const SLight* record);

    /// The record's id.
    const char* getUID() const override;

private:
    CColladaDatabase m_database;
    const SLight* m_record;
};

}  // namespace ferrix::collada
