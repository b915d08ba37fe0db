#include "CColladaHardwareQuatSkinTechnique.h"

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "firstPass.h"

#include <cmath>

namespace ferrix::collada::detail
{

core::dual_quaternion CColladaHardwareQuatSkinTechnique::toDualQuaternion(const core::matrix4& m)
{
    core::quaternion q(m);
    const core::f32 length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (length != 1.0f && length > 0.0f)
    {
        q = q * (1.0f / std::sqrt(length));
    }
    const core::vector3df t = m.getTranslation();
    const core::quaternion d(
        0.5f * (t.x * q.w + t.y * q.z - t.z * q.y), 0.5f * (t.y * q.w + t.z * q.x - t.x * q.z),
        0.5f * (t.z * q.w + t.x * q.y - t.y * q.x), -0.5f * (t.x * q.x + t.y * q.y + t.z * q.z));
    return {q, d};
}

void CColladaHardwareQuatSkinTechnique::prepareCache()
{
    if ((m_cache.DirtyFlags & SSkinCache::ED_DUAL_QUATERNIONS) == 0)
    {
        return;
    }
    prepareJointMatrices();
    m_cache.DualQuaternions.resize(m_cache.JointMatrices.size());
    for (std::size_t j = 0; j < m_cache.JointMatrices.size(); ++j)
    {
        m_cache.DualQuaternions[j] = toDualQuaternion(m_cache.JointMatrices[j]);
    }
    m_cache.DirtyFlags &= ~SSkinCache::ED_DUAL_QUATERNIONS;
}

void CColladaHardwareQuatSkinTechnique::setJointParameters(video::CMaterial& material,
                                                           const video::CMaterialRenderer& renderer)
{
    const core::u16 first = renderer.getParameterID(video::ESPT_BONE_QUATERNIONS);
    const core::u16 second = first != 0xFFFF
                                 ? renderer.getParameterID(video::ESPT_BONE_QUATERNIONS,
                                                           static_cast<core::u16>(first + 1))
                                 : 0xFFFF;
    if (second == 0xFFFF)
    {
        return;
    }
    const bool swapped = renderer.getParameterDef(first).Index == 1;
    const core::u16 real = swapped ? second : first;
    const core::u16 dual = swapped ? first : second;
    for (core::u32 j = 0; j < m_cache.DualQuaternions.size(); ++j)
    {
        const core::quaternion& q = m_cache.DualQuaternions[j].Real;
        const core::quaternion& d = m_cache.DualQuaternions[j].Dual;
        (void)material.setParameter(real, j, core::vector4df(q.x, q.y, q.z, q.w));
        (void)material.setParameter(dual, j, core::vector4df(d.x, d.y, d.z, d.w));
    }
}

bool CColladaHardwareQuatSkinTechnique::checkAvailability(const video::CMaterial* material) const
{
    const video::IShader* shader = getFirstPassShader(material);
    if (shader == nullptr)
    {
        return false;
    }
    const core::u16 first = shader->getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_VERTEX);
    const core::u16 second =
        first != 0xFFFF ? shader->getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_VERTEX,
                                                 static_cast<core::u16>(first + 1))
                        : 0xFFFF;
    return second != 0xFFFF &&
           shader->getParameterDef(video::ESS_VERTEX, first).Index !=
               shader->getParameterDef(video::ESS_VERTEX, second).Index &&
           readsSkinAttributes(material) && holdsJoints(*shader, first) &&
           holdsJoints(*shader, second);
}

}  // namespace ferrix::collada::detail
