#include "Modules/PathFinding/PFObject.h"

#include "Modules/PathFinding/PFFloor.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

PFObject::~PFObject()
{
    PFWorld& world = Singleton<PFWorld>::s_inst;
    world.DropPath(*this);
    world.InitObstacle(*this, false, 0.0f, 0.0f);
}

bool PFObject::CanPathOn(const PFFloor* floor) const
{
    if (floor == nullptr)
    {
        return false;
    }
    return floor->m_type == 0 || (floor->m_type & m_abilities) == floor->m_type;
}

bool PFObject::IsOverAHole() const
{
    return m_floor != nullptr && (m_floor->m_type & PFFloor::TYPE_HOLE) != 0;
}

bool PFObject::IsInWater() const
{
    return m_floor != nullptr && (m_floor->m_type & PFFloor::TYPE_WATER) != 0;
}
