#include "ferrix/collada/CColladaDatabase.h"

#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <vector>

// Lookups walk the libraries in file order through the file's checked accessors: an item or
// string that does not lie inside the image is skipped as if it were absent.

namespace ferrix::collada
{

CColladaFactory CColladaDatabase::DefaultFactory;

namespace
{

constexpr SChannel::Type MATERIAL_PARAMETER_CHANNEL = 86;

CResFile* loadByName(const char* fileName)
{
    CResFileManager* manager = CResFileManager::Inst;
    return manager != nullptr ? manager->load(fileName, false) : nullptr;
}

CResFile* loadOpenFile(io::IReadFile* file)
{
    CResFileManager* manager = CResFileManager::Inst;
    return manager != nullptr ? manager->load(file, false) : nullptr;
}

}  // namespace

// ---- Life ----

CColladaDatabase::CColladaDatabase(const char* fileName, CColladaFactory* factory)
    : m_file(loadByName(fileName)), m_factory(factory)
{
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, CColladaFactory* factory)
    : m_file(loadOpenFile(file)), m_factory(factory)
{
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory)
    : m_file(file), m_factory(factory)
{
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : m_file(other.m_file), m_factory(other.m_factory)
{
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
    if (this != &other)
    {
        release();
        m_file = other.m_file;
        m_factory = other.m_factory;
    }
    return *this;
}

CColladaDatabase::~CColladaDatabase()
{
    release();
}

void CColladaDatabase::release()
{
    CResFile* file = m_file.detach();
    if (file == nullptr)
    {
        return;
    }
    const std::string name = file->getName();
    if (file->drop())
    {
        return;
    }
    CResFileManager* manager = CResFileManager::Inst;
    if (file->getReferenceCount() == 1 && manager != nullptr && manager->AutoUnload != 0 &&
        manager->find(name.c_str()) == file)
    {
        (void)manager->unload(name.c_str(), false);
    }
}

// ---- Access ----

const res::File* CColladaDatabase::getFile() const
{
    return m_file != nullptr ? &m_file->getFile() : nullptr;
}

const SCollada* CColladaDatabase::getRoot() const
{
    return m_file != nullptr ? m_file->getRoot() : nullptr;
}

const char* CColladaDatabase::getString(pointer<char> p) const
{
    return m_file != nullptr ? m_file->getFile().getString(p) : nullptr;
}

const char* CColladaDatabase::getVersion() const
{
    const SCollada* root = getRoot();
    return root != nullptr ? getString(root->Version) : nullptr;
}

namespace
{

template <class T>
const T* itemAt(const CColladaDatabase& database, const vector<T> SCollada::*library, int index,
                const char* what)
{
    const SCollada* root = database.getRoot();
    if (root == nullptr)
    {
        return nullptr;
    }
    const T* item = index >= 0
                        ? database.getFile()->at(root->*library, static_cast<core::u32>(index))
                        : nullptr;
    if (item == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "scene file has no %s at index %d: %s", what, index,
                          database.getResFile()->getName());
    }
    return item;
}

/// The first item of library whose id is id.
template <class T>
const T* findById(const CColladaDatabase& database, const vector<T>& library, const char* id)
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const res::File& file = *database.getFile();
    const T* items = file.array(library);
    for (core::u32 i = 0; items != nullptr && i < library.Count; ++i)
    {
        const char* itemId = file.getString(items[i].Id);
        if (itemId != nullptr && std::strcmp(itemId, id) == 0)
        {
            return &items[i];
        }
    }
    return nullptr;
}

}  // namespace

const SAnimation* CColladaDatabase::getAnimation(int index) const
{
    return itemAt(*this, &SCollada::Animations, index, "animation");
}

const SGeometry* CColladaDatabase::getGeometry(int index) const
{
    return itemAt(*this, &SCollada::Geometries, index, "geometry");
}

const SController* CColladaDatabase::getController(int index) const
{
    return itemAt(*this, &SCollada::Controllers, index, "controller");
}

const SEmitter* CColladaDatabase::getEmitter(int index) const
{
    return itemAt(*this, &SCollada::Emitters, index, "emitter");
}

const SAnimationClip* CColladaDatabase::getAnimationClip(int index) const
{
    return itemAt(*this, &SCollada::AnimationClips, index, "animation clip");
}

const SMaterial* CColladaDatabase::getMaterial(int index) const
{
    return itemAt(*this, &SCollada::Materials, index, "material");
}

const SImage* CColladaDatabase::getImage(int index) const
{
    return itemAt(*this, &SCollada::Images, index, "image");
}

const SLibraryAnimationClips* CColladaDatabase::getAnimationClipLibrary() const
{
    const SCollada* root = getRoot();
    return root != nullptr ? &root->AnimationClips : nullptr;
}

const SAnimationSegment* CColladaDatabase::getAnimationSegment(int time) const
{
    const SCollada* root = getRoot();
    const vector<SAnimationSegment>* list =
        root != nullptr ? getFile()->get(root->AnimationSegments) : nullptr;
    const SAnimationSegment* segments = list != nullptr ? getFile()->array(*list) : nullptr;
    if (segments == nullptr)
    {
        return nullptr;
    }
    for (core::u32 i = 0; i < list->Count; ++i)
    {
        if (segments[i].Start <= time && time < segments[i].End)
        {
            return &segments[i];
        }
    }
    return &segments[list->Count - 1];
}

SAnimationClip CColladaDatabase::getWholeRangeClip() const
{
    SAnimationClip range{};
    const SCollada* root = getRoot();
    if (root == nullptr)
    {
        return range;
    }
    const res::File& file = *getFile();
    range.Start = std::numeric_limits<core::s32>::max();
    range.End = std::numeric_limits<core::s32>::min();
    for (core::u32 i = 0; i < root->AnimationClips.Count; ++i)
    {
        if (const SAnimationClip* clip = file.at(root->AnimationClips, i))
        {
            range.Start = std::min(range.Start, clip->Start);
            range.End = std::max(range.End, clip->End);
        }
    }
    const vector<SAnimationSegment>* segments = file.get(root->AnimationSegments);
    for (core::u32 i = 0; segments != nullptr && i < segments->Count; ++i)
    {
        if (const SAnimationSegment* segment = file.at(*segments, i))
        {
            range.Start = std::min(range.Start, segment->Start);
            // End is exclusive; the file may give any value, the lowest included.
            range.End =
                std::max(range.End,
                         static_cast<core::s32>(std::max<core::s64>(
                             core::s64{segment->End} - 1, std::numeric_limits<core::s32>::min())));
        }
    }
    if (range.Start > range.End)
    {
        range.Start = range.End = 0;
    }
    return range;
}

const SChannel* CColladaDatabase::getChannel(const SAnimation* animation) const
{
    return animation != nullptr && m_file != nullptr ? getFile()->at(animation->Channels, 0)
                                                     : nullptr;
}

// ---- By id ----

const SEffect* CColladaDatabase::getEffect(const char* id) const
{
    const SCollada* root = getRoot();
    return root != nullptr ? findById(*this, root->Effects, id) : nullptr;
}

const SAnimation* CColladaDatabase::getAnimation(const char* id) const
{
    const SCollada* root = getRoot();
    return root != nullptr ? findById(*this, root->Animations, id) : nullptr;
}

namespace
{

/// Whether a channel of type found may stand for a request of type wanted.
bool blendable(SChannel::Type wanted, SChannel::Type found, core::u32 wantedSub, core::u32 foundSub)
{
    const auto in = [](SChannel::Type type, SChannel::Type first, SChannel::Type last)
    { return type >= first && type <= last; };
    if (in(wanted, 1, 4))
    {
        return in(found, 1, 4);
    }
    if (wanted == 5 || wanted == 9)
    {
        return found == 5 || found == 9;
    }
    if (in(wanted, 87, 91) || wanted == 256)
    {
        return in(found, 87, 91);
    }
    return found == wanted && (foundSub & 0xff) == (wantedSub & 0xff);
}

}  // namespace

const SAnimation* CColladaDatabase::getAnimation(const char* target, SChannel::Type type,
                                                 unsigned char subIndex) const
{
    const SCollada* root = getRoot();
    if (root == nullptr || target == nullptr)
    {
        return nullptr;
    }
    const SAnimation* animations = getFile()->array(root->Animations);
    for (core::u32 i = 0; animations != nullptr && i < root->Animations.Count; ++i)
    {
        const SAnimation* animation = &animations[i];
        const SChannel* channel = getChannel(animation);
        const char* channelTarget = channel != nullptr ? getString(channel->Target) : nullptr;
        if (channelTarget != nullptr &&
            blendable(type, channel->ChannelType, subIndex, channel->SubType) &&
            std::strcmp(channelTarget, target) == 0)
        {
            return animation;
        }
    }
    return nullptr;
}

const SAnimation* CColladaDatabase::getAnimation(const char* target, SChannel::Type type,
                                                 const char* reference) const
{
    const SCollada* root = getRoot();
    if (root == nullptr || target == nullptr || reference == nullptr)
    {
        return nullptr;
    }
    const SAnimation* animations = getFile()->array(root->Animations);
    for (core::u32 i = 0; animations != nullptr && i < root->Animations.Count; ++i)
    {
        const SAnimation* animation = &animations[i];
        const SChannel* channel = getChannel(animation);
        if (channel == nullptr || channel->ChannelType != type)
        {
            continue;
        }
        const char* channelReference = getString(pointer<char>{channel->SubType});
        const char* channelTarget = getString(channel->Target);
        if (channelReference != nullptr && channelTarget != nullptr &&
            strcasecmp(channelReference, reference) == 0 && std::strcmp(channelTarget, target) == 0)
        {
            return animation;
        }
    }
    return nullptr;
}

const SAnimation* CColladaDatabase::getBlendableAnimation(const res::File& channelFile,
                                                          const SChannel* channel) const
{
    const char* target = channel != nullptr ? channelFile.getString(channel->Target) : nullptr;
    if (target == nullptr)
    {
        return nullptr;
    }
    // A material channel's sub-type is the address of its parameter name, meaningful only in
    // its own file: the name itself is compared.
    if (channel->ChannelType == MATERIAL_PARAMETER_CHANNEL)
    {
        const char* parameter = channelFile.getString(pointer<char>{channel->SubType});
        return parameter != nullptr ? getAnimation(target, channel->ChannelType, parameter)
                                    : nullptr;
    }
    return getAnimation(target, channel->ChannelType,
                        static_cast<unsigned char>(channel->SubType & 0xff));
}

const void* CColladaDatabase::find(const char* id, unsigned int& mask) const
{
    const SCollada* root = getRoot();
    if (root == nullptr || id == nullptr)
    {
        return nullptr;
    }
    const void* found = nullptr;
    const auto search = [&](unsigned int bit, auto library)
    {
        if (found == nullptr && (mask & bit) != 0)
        {
            found = findById(*this, library, id);
            if (found != nullptr)
            {
                mask = bit;
            }
        }
    };
    search(EFM_ANIMATIONS, root->Animations);
    search(EFM_ANIMATION_CLIPS, root->AnimationClips);
    search(EFM_IMAGES, root->Images);
    search(EFM_EFFECTS, root->Effects);
    search(EFM_MATERIALS, root->Materials);
    search(EFM_GEOMETRIES, root->Geometries);
    search(EFM_CONTROLLERS, root->Controllers);
    search(EFM_VISUAL_SCENES, root->VisualScenes);
    return found;
}

const SNode* CColladaDatabase::getNode(const char* id) const
{
    const SCollada* root = getRoot();
    const SVisualScene* scene = root != nullptr ? getFile()->at(root->VisualScenes, 0) : nullptr;
    if (scene == nullptr || id == nullptr)
    {
        return nullptr;
    }
    for (core::u32 i = 0; i < scene->Nodes.Count; ++i)
    {
        const SNode* top = getFile()->at(scene->Nodes, i);
        const SNode* found = top != nullptr ? getNode(id, *top) : nullptr;
        if (found != nullptr)
        {
            return found;
        }
    }
    return nullptr;
}

const SNode* CColladaDatabase::getNode(const char* id, const SNode& node) const
{
    // Depth first with an explicit stack, so a deep or cyclic hierarchy cannot exhaust the
    // call stack; a node is visited at most as often as the file has room for nodes.
    const res::File& file = *getFile();
    const core::u64 limit = file.getImageSize() / sizeof(SNode) + 1;
    std::vector<const SNode*> pending{&node};
    core::u64 pushed = 1;
    while (!pending.empty())
    {
        const SNode* current = pending.back();
        pending.pop_back();
        const char* currentId = file.getString(current->Id);
        if (currentId != nullptr && std::strcmp(currentId, id) == 0)
        {
            return current;
        }
        const SNode* children = file.array(current->Children);
        for (core::u32 i = current->Children.Count; children != nullptr && i-- > 0;)
        {
            if (++pushed > limit)
            {
                os::Printer::log("scene file node hierarchy has a cycle", m_file->getName(),
                                 ELL_ERROR);
                return nullptr;
            }
            pending.push_back(&children[i]);
        }
    }
    return nullptr;
}

const animation_track::ITrack* CColladaDatabase::getAnimationTrack(int index) const
{
    return m_file != nullptr && index >= 0
               ? m_file->getAnimationTrack(static_cast<core::u32>(index))
               : nullptr;
}

}  // namespace ferrix::collada
