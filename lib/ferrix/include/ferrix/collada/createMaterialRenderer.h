#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/core/types.h"
#include "ferrix/video/renderPassState.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class CMaterial;
class CMaterialRenderer;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CColladaDatabase;
class CRootSceneNode;
struct SEffectList;

/// The pass render state a stored render-state block describes; every field the block does not
/// hold starts from zero bits.
video::detail::renderpass::SRenderState renderStateFromBlock(const SRenderStatesBlock& block);

/// True when effects can become renderers for driver's type (fixed-function, GLSL or null).
bool hasEffectProfile(const video::IVideoDriver& driver);

/// True when effect has a technique in the section driver's profile reads.
bool hasTechniqueFor(const video::IVideoDriver& driver, const SEffect& effect);

/// The renderer built from the effects of list for driver's profile (fixed-function, GLSL or
/// null) and registered under name; the registered one when name exists. Null (logged) when
/// the list is empty, the driver type has no profile or nothing could be built.
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver, const char* name,
    const SEffectList& list, CRootSceneNode* root);

/// Writes the stored value of param (a record of database's file) as the default of
/// renderer's parameter index. False (logged) when too few elements are stored or the types
/// do not match.
[[nodiscard]] bool setMaterialParameter(const CColladaDatabase& database,
                                        video::CMaterialRenderer* renderer, core::u16 index,
                                        const SNewParam& param, CRootSceneNode* root);

/// A new material of renderer named by the material record, with its stored parameter values
/// and technique; null for a null renderer.
boost::intrusive_ptr<video::CMaterial> createMaterial(
    const CColladaDatabase& database, video::IVideoDriver* driver,
    const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const SMaterial* material,
    CRootSceneNode* root);

}  // namespace ferrix::collada
