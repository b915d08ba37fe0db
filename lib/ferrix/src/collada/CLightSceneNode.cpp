#include "ferrix/collada/CLightSceneNode.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const SLight* record)
    : m_database(database), m_record(record)
{
    video::CLight& light = *getLight();
    const core::f32 scale = m_record->Intensity / 255.0f;
    const video::SColorf colour(m_record->Color[0] * scale, m_record->Color[1] * scale,
                                m_record->Color[2] * scale, m_record->Color[3] * scale);
    const video::SColorf black(0.0f, 0.0f, 0.0f, 0.0f);
    const res::File* file = m_database.getFile();
    const core::f32* parameters = file != nullptr
                                      ? static_cast<const core::f32*>(file->resolve(
                                            m_record->Parameters.Word, 5 * sizeof(core::f32), 4))
                                      : nullptr;
    light.SpecularColor = colour;
    switch (m_record->Kind)
    {
        case 0:
            light.Type = video::ELT_AMBIENT;
            light.AmbientColor = colour;
            light.DiffuseColor = black;
            light.SpecularColor = black;
            break;
        case 1:
        case 2:
            light.Type = m_record->Kind == 1 ? video::ELT_POINT : video::ELT_SPOT;
            light.DiffuseColor = colour;
            if (parameters != nullptr)
            {
                light.Attenuation = core::vector3df(parameters[0], parameters[1], parameters[2]);
                if (m_record->Kind == 2)
                {
                    light.OuterCone = parameters[3];
                    light.Falloff = parameters[4];
                }
            }
            break;
        case 3:
            light.Type = video::ELT_DIRECTIONAL;
            light.DiffuseColor = colour;
            break;
        default:
            break;
    }
    doLightRecalc();
}

const char* CLightSceneNode::getUID() const
{
    const char* id = m_database.getString(m_record->Id);
    return id != nullptr ? id : "";
}

}  // namespace ferrix::collada
