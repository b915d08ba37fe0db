#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::scene
{

/// Triangles of a node for collision queries. A node only holds and releases its selector;
/// the queries belong to the collision subsystem.
class ITriangleSelector : public virtual IReferenceCounted
{
};

}  // namespace ferrix::scene
