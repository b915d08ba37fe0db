#pragma once

#include "ferrix/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace io
{
class IReadFile;
}  // namespace io

namespace scene
{

class IAnimatedMesh;
class ISceneNode;

/// Turns an open file into a mesh or a scene. The scene manager holds its loaders with one
/// reference each and asks the last added first. Main thread only.
class IMeshLoader : public IReferenceCounted
{
public:
    /// Whether the loader reads files of this (lower-cased) name.
    virtual bool isALoadableFileExtension(const char* fileName) const = 0;
    /// The file's mesh, or null when the file gives no mesh.
    [[nodiscard]] virtual boost::intrusive_ptr<IAnimatedMesh> createMesh(io::IReadFile* file) = 0;
    /// Builds the file's scene into the scene tree and returns its top node (held by the tree
    /// as well), or null when the file gives no scene.
    [[nodiscard]] virtual boost::intrusive_ptr<ISceneNode> createScene(io::IReadFile* file) = 0;
};

}  // namespace scene
}  // namespace ferrix
