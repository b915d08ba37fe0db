// A module's level files are chosen once, by one draw of the game's random sequence, so that
// every device of an online game (which shares the seed) builds the same level.
#include "Game/Objects/Module.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/States/GSLevel.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace
{

/// The weights of the alternatives are percentages of one roll.
constexpr int ROLL_RANGE = 100;

std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         comma = text.find(',', start))
    {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

/// The weights of "alt_prob", one per alternative file, each an integer from 0 to 100, followed
/// by the rest of 100 (never below 0) for the main pair; false for any other list.
bool ReadWeights(const std::string& text, std::size_t alternatives, std::vector<int>& weights)
{
    weights.clear();
    int sum = 0;
    for (const std::string& part : SplitAtCommas(text))
    {
        const std::size_t first = part.find_first_not_of(" \t");
        const std::size_t last = part.find_last_not_of(" \t");
        int value = -1;
        const char* end = part.data() + (last == std::string::npos ? 0 : last + 1);
        const auto read = first == std::string::npos
                              ? std::from_chars_result{end, std::errc::invalid_argument}
                              : std::from_chars(part.data() + first, end, value);
        if (read.ec != std::errc() || read.ptr != end || value < 0 || value > ROLL_RANGE)
        {
            return false;
        }
        weights.push_back(value);
        // Each weight is at most 100 and the list is no longer than the alternatives.
        sum += value;
        if (weights.size() > alternatives)
        {
            return false;
        }
    }
    if (weights.size() != alternatives)
    {
        return false;
    }
    weights.push_back(std::max(0, ROLL_RANGE - sum));
    return true;
}

}  // namespace

Module::Module() : Decor(GO_MODULE), m_moduleId(s_moduleId++)
{
    m_levelSave = true;
}

Module::~Module()
{
    if (RoomZone* zone = GetRoomZone())
    {
        zone->SetModule(nullptr);
    }
}

void Module::DeclareProperties()
{
    Decor::DeclareProperties();
    AddProperty("mgp", m_mgp, std::string());
    AddProperty("mvp", m_mvp, std::string());
    AddProperty("alt_mgp", m_altMgp, std::string());
    AddProperty("alt_mvp", m_altMvp, std::string());
    AddProperty("alt_prob", m_altProb, std::string());
    AddProperty("fog_color", m_fogColor, UNINIT_FOG_COLOR);
}

RoomZone* Module::GetRoomZone() const
{
    ObjectBase* zone = m_roomZone.GetObject(false);
    return zone != nullptr && zone->GetType() == GO_ROOM_ZONE ? static_cast<RoomZone*>(zone)
                                                              : nullptr;
}

// ---- Initialisation ----

void Module::InitPost()
{
    Decor::InitPost();
    ObjectManager* manager = ObjectManager::GetInstance();
    if (!m_visualObject || m_visualObject->GetSceneNode() == nullptr || manager == nullptr)
    {
        return;
    }
    // The model's own box where the node stands (the node follows the object). The object's box
    // is not it: it is centred on the object, so a model not built around its origin (a room
    // block whose ground starts at its entrance) would get a room off its ground.
    ferrix::scene::ISceneNode* node = m_visualObject->GetSceneNode();
    node->updateAbsolutePosition(false);
    const ferrix::core::aabbox3d<float> box = node->getTransformedBoundingBox();
    char name[32];
    std::snprintf(name, sizeof(name), "generated_roomzone_%04d", s_generatedRoomZones++);
    const ObjectHandle handle = manager->Spawn("RoomZone", name, false, false);
    ObjectBase* spawned = handle.GetObject(false);
    if (spawned != nullptr && spawned->GetType() == GO_ROOM_ZONE)
    {
        auto* zone = static_cast<RoomZone*>(spawned);
        m_roomZone = handle;
        zone->InitWithBoundingBox(box);
        zone->SetModule(this);
    }
}

void Module::_ChooseXmls(std::string& mgp, std::string& mvp) const
{
    mgp = m_mgp;
    mvp = m_mvp;
    if (m_altMgp.empty() || m_altMvp.empty())
    {
        return;
    }
    std::vector<std::string> first = SplitAtCommas(m_altMgp);
    std::vector<std::string> second = SplitAtCommas(m_altMvp);
    if (first.size() != second.size())
    {
        // Pairs would be read past the end of the shorter list.
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Module %s: alt_mgp and alt_mvp list different numbers of files",
                                  m_name.c_str());
        return;
    }
    first.push_back(m_mgp);
    second.push_back(m_mvp);
    std::vector<int> weights;
    if (!m_altProb.empty())
    {
        if (!ReadWeights(m_altProb, first.size() - 1, weights))
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "Module %s: alt_prob \"%s\" is not one weight from 0 to 100 "
                                      "for each alternative; the main files are used",
                                      m_name.c_str(), m_altProb.c_str());
            return;
        }
    }
    else
    {
        weights.assign(first.size(), ROLL_RANGE / static_cast<int>(first.size()));
    }
    const int roll = static_cast<int>(Random::Draw(false) % ROLL_RANGE);
    int running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        running += weights[i];
        if (running > roll)
        {
            mgp = first[i];
            mvp = second[i];
            return;
        }
    }
}

void Module::LoadModule()
{
    Level* level = GSLevel::s_level;
    if (level == nullptr)
    {
        ReportAssertFailure("lvl", __FILE__, __LINE__);
        return;
    }
    level->SetObjectModuleId(m_moduleId);
    level->m_placementOffset = m_position;
    std::string mgp;
    std::string mvp;
    _ChooseXmls(mgp, mvp);
    for (const std::string* file : {&mgp, &mvp})
    {
        if (!file->empty())
        {
            while (!level->LoadFile(file->c_str(), "Module"))
            {
            }
        }
    }
    level->m_placementOffset = Point3D<float>();
    level->SetObjectModuleId(-1);
}

// ---- Saved state ----

void Module::Serialize(IStreamBase* stream)
{
    GameObject::Serialize(stream);
    if (!StreamReader::write(stream, static_cast<std::uint8_t>(m_visited ? 1 : 0)))
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

void Module::Deserialize(IStreamBase* stream)
{
    GameObject::Deserialize(stream);
    std::uint8_t visited = 0;
    if (!StreamReader::read(stream, visited))
    {
        ReportAssertFailure("bytesRead == sizeof(T)", __FILE__, __LINE__);
    }
    m_visited = visited != 0;
    if (RoomZone* zone = GetRoomZone())
    {
        zone->SetVisited(m_visited);
    }
}
