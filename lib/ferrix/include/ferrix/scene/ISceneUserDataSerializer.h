#pragma once

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace io
{
class IAttributes;
}  // namespace io

namespace scene
{

class ISceneNode;

/// Lets a caller of loadScene and saveScene keep data of its own with each node.
class ISceneUserDataSerializer
{
public:
    virtual ~ISceneUserDataSerializer() = default;

    /// Called once a node's element has been read completely.
    virtual void onNodeLoaded(ISceneNode* node) = 0;
    /// Called with the attributes (owned by the caller) of a node's "userData" element.
    virtual void onUserDataRead(ISceneNode* node, io::IAttributes* userData) = 0;
    /// A new attribute set to save as the node's "userData", or null for none.
    [[nodiscard]] virtual boost::intrusive_ptr<io::IAttributes> createUserDataAttributes(
        ISceneNode* node) = 0;
};

}  // namespace scene
}  // namespace ferrix
