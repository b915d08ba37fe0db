#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Module.h"
#include "Utils/Assert.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Dynamic fog: every module may carry a fog colour; the fog at a point blends the colours of the
// modules around it, and modules without a colour get one from the level's list in rings
// around the first module.

namespace
{

/// World units per unit of range and of ring step.
constexpr float FOG_UNIT = 100.0f;
constexpr float MAX_COLOR = 255.0f;

bool HasFogColor(const Module* module)
{
    return !(module->m_fogColor == Module::UNINIT_FOG_COLOR);
}

}  // namespace

Point3D<float> ObjectManager::GetDynamicFogColorAtPos(const Point3D<float>& position,
                                                      float range) const
{
    const float reach = range * FOG_UNIT;
    Point3D<float> color;
    for (const Module* module : m_modules)
    {
        const float distance = (module->GetPosition() - position).length();
        if (HasFogColor(module) && distance <= reach && reach > 0)
        {
            color = color + module->m_fogColor * ((reach - distance) / reach);
        }
    }
    color.x = std::min(color.x, MAX_COLOR);
    color.y = std::min(color.y, MAX_COLOR);
    color.z = std::min(color.z, MAX_COLOR);
    return color;
}

void ObjectManager::InitModulesFogColor(const std::vector<Point3D<float>>& colors, int step)
{
    if (step <= 0)
    {
        ReportAssertFailure("step > 0", __FILE__, __LINE__);
        return;
    }
    if (colors.empty() || m_modules.empty())
    {
        return;
    }
    std::vector<Point3D<float>> shuffled = colors;
    for (std::size_t i = 1; i < shuffled.size(); ++i)
    {
        std::swap(shuffled[i], shuffled[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    }
    const Point3D<float> origin = m_modules.front()->GetPosition();
    SortModuleByDistance(origin);
    const int band = step * static_cast<int>(FOG_UNIT);
    for (Module* module : m_modules)
    {
        if (!HasFogColor(module))
        {
            const int distance = static_cast<int>((module->GetPosition() - origin).length());
            module->m_fogColor =
                shuffled[static_cast<std::size_t>(distance / band) % shuffled.size()];
        }
    }
}

void ObjectManager::SortModuleByDistance(const Point3D<float>& origin)
{
    m_modules.sort(
        [&origin](const Module* a, const Module* b)
        { return (a->GetPosition() - origin).length() < (b->GetPosition() - origin).length(); });
}
