#include "scene/CDefaultSceneNodeFactory.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/EVertexAttribute.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CDummyTransformationSceneNode.h"
#include "scene/CMeshSceneNode.h"
#include "scene/CParticleSystemSceneNode.h"
#include "scene/CSkyBoxSceneNode.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/CTextSceneNode.h"

#include <cstring>

namespace ferrix::scene
{

namespace
{

struct SNodeType
{
    E_SCENE_NODE_TYPE Type;
    const char* Name;
};

constexpr E_SCENE_NODE_TYPE code(const char (&text)[5])
{
    return static_cast<E_SCENE_NODE_TYPE>(
        makeSceneNodeTypeCode(text[0], text[1], text[2], text[3]));
}

constexpr SNodeType NODE_TYPES[] = {
    {code("cube"), "cube"},
    {code("sphr"), "sphere"},
    {code("text"), "text"},
    {code("terr"), "terrain"},
    {code("sky_"), "skyBox"},
    {code("shdw"), "shadowVolume"},
    {ESNT_MESH, "mesh"},
    {ESNT_LIGHT, "light"},
    {ESNT_EMPTY, "empty"},
    {code("dmmy"), "dummyTransformation"},
    {ESNT_CAMERA, "camera"},
    {ESNT_BILLBOARD, "billBoard"},
    {code("amsh"), "animatedMesh"},
    {code("ptcl"), "particleSystem"},
    {code("camM"), "cameraMaya"},
    {code("camF"), "cameraFPS"},
};
constexpr core::u32 NODE_TYPE_COUNT = sizeof(NODE_TYPES) / sizeof(NODE_TYPES[0]);

/// Position, texture coordinates 0, normal and colour 0.
constexpr core::u32 SHAPE_ATTRIBUTES = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) |
                                       (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);

}  // namespace

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(
    CSceneManager* manager, gui::ICursorControl* cursor,
    const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
    : Manager(manager), CursorControl(cursor), FileSystem(fileSystem)
{
}

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::createCamera(
    E_SCENE_NODE_ANIMATOR_TYPE animatorType)
{
    auto camera = adopt(new (memory::EMH_DEFAULT) CCameraSceneNode(
        -1, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 100.0f), false));
    if (animatorType != ESNAT_UNKNOWN)
    {
        CDefaultSceneNodeAnimatorFactory animators(Manager, CursorControl);
        (void)animators.createSceneNodeAnimator(animatorType, camera.get());
    }
    Manager->setActiveCamera(camera.get());
    return camera;
}

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::create(E_SCENE_NODE_TYPE type)
{
    const core::vector3df origin(0.0f, 0.0f, 0.0f);
    const core::vector3df unit(1.0f, 1.0f, 1.0f);
    video::IVideoDriver* driver = Manager->getVideoDriver();
    const bool needsDriver = type == code("cube") || type == code("sphr") || type == ESNT_BILLBOARD;
    if (needsDriver && driver == nullptr)
    {
        os::Printer::log("scene node factory: no video driver to build the buffers of",
                         getCreateableSceneNodeTypeName(type), ELL_ERROR);
        return nullptr;
    }
    if (type == code("cube") || type == code("sphr"))
    {
        boost::intrusive_ptr<IMesh> mesh =
            type == code("cube") ? createCubeMesh(SHAPE_ATTRIBUTES, driver, 1.0f)
                                 : createSphereMesh(SHAPE_ATTRIBUTES, driver, 5.0f, 16, 16);
        return adopt(new (memory::EMH_DEFAULT)
                         CMeshSceneNode(mesh, -1, origin, core::quaternion(), unit));
    }
    switch (static_cast<core::u32>(type))
    {
        case ESNT_MESH:
            return adopt(new (memory::EMH_DEFAULT)
                             CMeshSceneNode(nullptr, -1, origin, core::quaternion(), unit));
        case ESNT_LIGHT:
            return adopt(new (memory::EMH_DEFAULT) CLightSceneNode(true));
        case ESNT_EMPTY:
            return adopt(new (memory::EMH_DEFAULT) CEmptySceneNode(-1));
        case ESNT_CAMERA:
            return createCamera(ESNAT_UNKNOWN);
        case code("camM"):
            return createCamera(ESNAT_CAMERA_MAYA);
        case code("camF"):
            return createCamera(ESNAT_CAMERA_FPS);
        case ESNT_BILLBOARD:
            return adopt(new (memory::EMH_DEFAULT) CBillboardSceneNode(
                driver, -1, origin, {0.0f, 0.0f}, video::SColor(0xFFFFFFFFu),
                video::SColor(0xFFFFFFFFu)));
        case code("text"):
            return adopt(new (memory::EMH_DEFAULT)
                             CTextSceneNode(-1, nullptr, Manager->getSceneCollisionManager(),
                                            origin, L"example", video::SColor(100, 255, 255, 255)));
        case code("dmmy"):
            return adopt(new (memory::EMH_DEFAULT) CDummyTransformationSceneNode(-1));
        case code("amsh"):
            return adopt(new (memory::EMH_DEFAULT)
                             CAnimatedMeshSceneNode(nullptr, -1, origin, core::quaternion(), unit));
        case code("sky_"):
            return adopt(new (memory::EMH_DEFAULT) CSkyBoxSceneNode(
                driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1));
        case code("terr"):
            return adopt(new (memory::EMH_DEFAULT)
                             CTerrainSceneNode(FileSystem, -1, 1u << video::EVA_TEXCOORD0, 17,
                                               ETPS_17, origin, core::quaternion(), unit));
        case code("ptcl"):
            return adopt(new (memory::EMH_DEFAULT)
                             CParticleSystemSceneNode(false, -1, origin, origin, unit));
        case code("shdw"):
            // Listed for the type names, but shadow volumes are made for a mesh by its node.
            return nullptr;
        default:
            if (const char* name = getCreateableSceneNodeTypeName(type))
            {
                os::Printer::log("scene node factory: this engine build cannot make", name,
                                 ELL_WARNING);
            }
            return nullptr;
    }
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent)
{
    if (Manager == nullptr)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<ISceneNode> node = create(type);
    if (!node)
    {
        return nullptr;
    }
    (parent != nullptr ? parent : Manager->getRootSceneNode())->addChild(node.get());
    return node.get();
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
    for (const SNodeType& entry : NODE_TYPES)
    {
        if (typeName != nullptr && std::strcmp(entry.Name, typeName) == 0)
        {
            return addSceneNode(entry.Type, parent);
        }
    }
    return addSceneNode(ESNT_UNKNOWN, parent);
}

core::u32 CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const
{
    return NODE_TYPE_COUNT;
}

E_SCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(core::u32 index) const
{
    return index < NODE_TYPE_COUNT ? NODE_TYPES[index].Type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(core::u32 index) const
{
    return index < NODE_TYPE_COUNT ? NODE_TYPES[index].Name : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
    for (const SNodeType& entry : NODE_TYPES)
    {
        if (entry.Type == type)
        {
            return entry.Name;
        }
    }
    return nullptr;
}

}  // namespace ferrix::scene
