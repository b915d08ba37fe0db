#pragma once

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class ISceneNode;
}  // namespace ferrix::scene

/// The one place game code loads the scene of a game object and preloads a character's model:
/// both go to the device's game scene manager, with no cache of their own. Main thread only.
class AssetManager
{
public:
    static AssetManager* GetAssetManager();

    /// The device scene manager's LoadScene of file (node names the part, null for the whole
    /// scene; positions reset exactly when a node is named); null without a game scene
    /// manager or when nothing loads. The last two arguments have no effect.
    [[nodiscard]] boost::intrusive_ptr<ferrix::scene::ISceneNode> loadSceneNode(const char* file,
                                                                                const char* node,
                                                                                bool unused,
                                                                                int unusedHint);
    /// The device scene manager's PreloadScene.
    void preloadSceneNode(const char* file, const char* node, bool unused, int unusedHint);
};
