// A material written as an attribute set: its names, the scene file its renderer's effect comes
// from, its base technique and its parameter values.
#include "collada/CKeepLoaded.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/CMaterial.h"
#include "parameterAttributes.h"

namespace ferrix::video
{

namespace
{

// The name of the first cached scene file holding an effect called effectId, or the empty text.
// The look-up opens a database on each file; it must leave the cache as it found it, so no file
// is unloaded when its database goes.
const char* findSceneFileOfEffect(const char* effectId)
{
    collada::CResFileManager* manager = collada::CResFileManager::Inst;
    if (manager == nullptr || effectId == nullptr || *effectId == '\0')
    {
        return "";
    }
    const collada::CKeepLoaded keep;
    for (const auto& [key, file] : manager->getFiles())
    {
        const collada::CColladaDatabase database(file.get(),
                                                 &collada::CColladaDatabase::DefaultFactory);
        if (database.getEffect(effectId) != nullptr)
        {
            return file->getName();
        }
    }
    return "";
}

}  // namespace

void CMaterial::serializeAttributes(io::IAttributes* out,
                                    const io::SAttributeReadWriteOptions* /*options*/) const
{
    out->addString("Name", m_name.c_str());
    const char* rendererName = m_renderer ? m_renderer->getName().c_str() : "";
    out->addString("Material Renderer", rendererName);
    out->addString("BDAE File", findSceneFileOfEffect(rendererName));

    // The literal table lives for this call only: a null-terminated list of technique names.
    const core::u8 techniqueCount = m_renderer ? m_renderer->getTechniqueCount() : 0;
    Array<const char*> techniques;
    techniques.reserve(techniqueCount + 1u);
    for (core::u8 t = 0; t < techniqueCount; ++t)
    {
        techniques.push_back(m_renderer->getTechniqueName(t));
    }
    techniques.push_back(nullptr);
    out->addEnum("BaseTechnique", m_technique, techniques.data());

    out->push("Parameters");
    if (m_renderer)
    {
        detail::SParameterReferences references;
        references.Texture = [this](core::u16 id, core::u32 index)
        {
            boost::intrusive_ptr<ITexture> texture;
            (void)getParameter(id, index, texture);
            return texture;
        };
        references.Light = [this](core::u16 id, core::u32 index)
        {
            boost::intrusive_ptr<CLight> light;
            (void)getParameter(id, index, light);
            return light;
        };
        detail::writeParameterAttributes(out, *m_renderer, m_parameterValues.Bytes, references);
    }
    out->pop();
}

}  // namespace ferrix::video
