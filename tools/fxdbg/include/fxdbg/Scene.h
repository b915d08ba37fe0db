#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One scene node of a SCENE_HIERARCHY message, depth first: depth 0 is the root.
struct SceneNodeRecord
{
    std::uint32_t depth = 0;
    std::string uid;
    std::string type;
    std::string name;
    std::int32_t childCount = 0;
};

/// One material renderer of a MATERIAL_RENDERERS message.
struct RendererRecord
{
    std::uint32_t address = 0;
    std::uint32_t references = 0;
    std::uint32_t id = 0;
    std::string name;
};

/// One cached scene file of a RES_FILES message.
struct SceneFileRecord
{
    std::string name;
    bool loaded = false;
    std::uint32_t fileSize = 0;
    std::uint32_t residentSize = 0;
    std::uint32_t references = 0;
};

/// The nodes of a SCENE_HIERARCHY message in depth-first order; false when it is not one or is
/// malformed (a negative child count, more children announced than bytes left, bytes left
/// over).
[[nodiscard]] bool decodeHierarchy(const Message& message, std::vector<SceneNodeRecord>& nodes);
/// The renderers of a MATERIAL_RENDERERS message; false when it is not one or is malformed.
[[nodiscard]] bool decodeRenderers(const Message& message, std::vector<RendererRecord>& renderers);

/// The files of a RES_FILES message; false when it is not one or is malformed.
[[nodiscard]] bool decodeSceneFiles(const Message& message, std::vector<SceneFileRecord>& files);

}  // namespace fxdbg
