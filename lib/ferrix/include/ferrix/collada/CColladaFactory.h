#pragma once

namespace ferrix::collada
{

/// The overridable maker of everything built from scene files. Builds nothing yet: scene
/// construction asks it for nodes, meshes and materials once that exists.
class CColladaFactory
{
public:
    virtual ~CColladaFactory() = default;
};

}  // namespace ferrix::collada
