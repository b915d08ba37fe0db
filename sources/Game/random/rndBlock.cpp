// Block files come from the bundle and are read as untrusted: sizes are bounded before the tile
// map grows to them, an exit lies on a side of one of the block's own cells, and the counts the
// linking multiplies (exits, link types, links) are capped with one log line naming the file.
#include "Game/random/rndBlock.h"

#include "Core/Verizude/FileSystemBase.h"
#include "Data/tinyxml/TinyXmlAdditions.h"
#include "Utils/Assert.h"
#include "Utils/IStreamBase.h"

#include "ferrix/os/Printer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace rnd
{

const Direction Direction::sDirections[5] = {{0, "north", 0, -1},
                                             {1, "east", 1, 0},
                                             {2, "south", 0, 1},
                                             {3, "west", -1, 0},
                                             {4, "none", 0, 0}};

namespace
{

/// Block files nest their objects two levels deep; anything far deeper is refused unparsed, as
/// is an element of more attributes than any object has (the parser compares each attribute with
/// all before it).
constexpr std::size_t MAX_ELEMENT_DEPTH = 16;
constexpr std::size_t MAX_ATTRIBUTES_PER_ELEMENT = 256;

/// The number at text (blanks first allowed); 0 and false when none reads.
bool ReadFloat(const char*& text, float& value)
{
    char* end = nullptr;
    const float read = std::strtof(text, &end);
    if (end == text || !std::isfinite(read))
    {
        return false;
    }
    value = read;
    text = end;
    return true;
}

/// The cell index from a position measured from the block's low edge: ceil(offset / unit) - 1,
/// kept on the block's own cells.
std::int32_t CellOf(float offset, float unit, std::int32_t cells)
{
    const double cell = std::ceil(static_cast<double>(offset) / unit) - 1.0;
    return static_cast<std::int32_t>(std::clamp(cell, 0.0, static_cast<double>(cells - 1)));
}

}  // namespace

std::string Lowered(std::string text)
{
    ToLowerCase(text.data(), 0, -1);
    return text;
}

bool ReadXmlFile(IStreamBase& stream, const std::string& path, TiXmlDocument& document)
{
    std::string text(stream.size(), '\0');
    if (stream.read(text.data(), stream.size()) != text.size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: cannot read %s", path.c_str());
        return false;
    }
    const XmlShape shape = MeasureXml(text.data(), text.size());
    if (shape.deepest > MAX_ELEMENT_DEPTH)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: %s is refused: elements nested deeper "
                                  "than %zu",
                                  path.c_str(), MAX_ELEMENT_DEPTH);
        return false;
    }
    if (shape.mostAttributes > MAX_ATTRIBUTES_PER_ELEMENT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: %s is refused: an element has more than %zu attributes",
                                  path.c_str(), MAX_ATTRIBUTES_PER_ELEMENT);
        return false;
    }
    if (!LoadFromBuffer(document, text.data(), text.size(), TIXML_ENCODING_UNKNOWN))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: %s is refused: XML error at line %d: %s",
                                  path.c_str(), document.ErrorRow(), document.ErrorDesc());
        return false;
    }
    return true;
}

// ---- Exits ----

bool Exit::LoadFromXml(const TiXmlElement& element, Block& owner, std::int32_t exitIndex)
{
    std::string text;
    if (const char* linkType = element.Attribute("linktype"))
    {
        for (const char* c = linkType; *c != '\0'; ++c)
        {
            if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            {
                text.push_back(*c);
            }
        }
    }
    linkTypes.clear();
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); linkTypes.size() <= MAX_LINK_TYPES;
         comma = text.find(',', start))
    {
        linkTypes.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    const char* directionText = element.Attribute("direction");
    if (linkTypes.size() > MAX_LINK_TYPES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: block %s line %d: more than %zu link "
                                  "types; not an exit",
                                  owner.m_name.c_str(), element.Row(), MAX_LINK_TYPES);
        return false;
    }
    if (directionText == nullptr || linkTypes.back().empty() || linkTypes.back() == "0")
    {
        return false;
    }
    direction = &Direction::sDirections[DIRECTION_NONE];
    for (std::int32_t id = 0; id < DIRECTION_NONE; ++id)
    {
        if (strcasecmp(directionText, Direction::sDirections[id].name) == 0)
        {
            direction = &Direction::sDirections[id];
        }
    }
    float position[3] = {0.0f, 0.0f, 0.0f};
    const char* cursor = element.Attribute("position");
    for (int i = 0; i < 3 && cursor != nullptr; ++i)
    {
        // Each number is followed by one separator character; one that does not read stays 0.
        if (!ReadFloat(cursor, position[i]) || *cursor == '\0')
        {
            break;
        }
        ++cursor;
    }
    column = CellOf(position[0] + owner.m_blockWidth * owner.m_unitWidth / 2, owner.m_unitWidth,
                    owner.m_blockWidth);
    row = CellOf(owner.m_blockHeight * owner.m_unitHeight / 2 - position[1], owner.m_unitHeight,
                 owner.m_blockHeight);
    height = position[2];
    block = &owner;
    index = exitIndex;
    links.clear();
    return true;
}

// ---- Map ----

bool Block::PlaceInMap(Array2d<Tile*>& map, Tile* tile, std::int32_t x, std::int32_t y) const
{
    for (std::int32_t j = 0; j < m_blockHeight; ++j)
    {
        for (std::int32_t i = 0; i < m_blockWidth; ++i)
        {
            Tile*& cell = map(x + i, y + j);
            if (cell != nullptr)
            {
                ReportAssertFailure("cell == 0", __FILE__, __LINE__);
                continue;
            }
            cell = tile;
        }
    }
    return true;
}

bool Block::RemoveFromMap(Array2d<Tile*>& map, const Tile* tile, std::int32_t x,
                          std::int32_t y) const
{
    for (std::int32_t j = 0; j < m_blockHeight; ++j)
    {
        for (std::int32_t i = 0; i < m_blockWidth; ++i)
        {
            Tile*& cell = map(x + i, y + j);
            if (cell != tile)
            {
                ReportAssertFailure("cell == tile", __FILE__, __LINE__);
                continue;
            }
            cell = nullptr;
        }
    }
    return true;
}

bool Block::FitsInMap(Array2d<Tile*>& map, std::int32_t x, std::int32_t y) const
{
    for (std::int32_t i = 0; i < m_blockWidth; ++i)
    {
        for (std::int32_t j = 0; j < m_blockHeight; ++j)
        {
            if (map(x + i, y + j) != nullptr)
            {
                return false;
            }
        }
    }
    return true;
}

// ---- Linking ----

void Block::LinkToOtherBlocks(const BlockMap& blocks)
{
    // Exit by exit: each exit's links still come in the order block, partner exit, link type
    // of the exit, link type of the partner.
    for (Exit& e : m_exits)
    {
        bool overflow = false;
        for (const auto& [name, other] : blocks)
        {
            for (const Exit& f : other->m_exits)
            {
                if (e.direction->id != DIRECTION_OPPOSITES[f.direction->id])
                {
                    continue;
                }
                for (const std::string& s : e.linkTypes)
                {
                    for (const std::string& t : f.linkTypes)
                    {
                        if (s.empty() || s != t)
                        {
                            continue;
                        }
                        if (e.links.size() < Exit::MAX_LINKS)
                        {
                            e.links.push_back(&f);
                        }
                        else
                        {
                            overflow = true;
                        }
                    }
                }
            }
        }
        if (overflow)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "rnd: block %s exit %d: more than %zu links; the rest are "
                                      "left out",
                                      m_name.c_str(), e.index, Exit::MAX_LINKS);
        }
    }
}

// ---- Block files ----

std::unique_ptr<MgxBlock> MgxBlock::FromFilename(FileOpener opener, const std::string& folder,
                                                 const std::string& target,
                                                 const std::string& fileName)
{
    const std::string path = folder + "/mgx/" + fileName;
    std::unique_ptr<IStreamBase> stream = opener != nullptr ? opener(path.c_str()) : nullptr;
    if (stream == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: block file %s not found", path.c_str());
        return nullptr;
    }
    auto block = std::make_unique<MgxBlock>();
    std::string name = fileName;
    const std::size_t suffix = name.rfind(".mgx");
    if (suffix != std::string::npos)
    {
        name.erase(suffix, 4);
    }
    block->m_name = Lowered(name);
    block->m_folder = folder;
    block->m_target = target;
    if (!block->LoadFromXmlStream(*stream, path))
    {
        return nullptr;
    }
    return block;
}

bool MgxBlock::LoadFromXmlStream(IStreamBase& stream, const std::string& path)
{
    TiXmlDocument document;
    if (!ReadXmlFile(stream, path, document))
    {
        return false;
    }
    const TiXmlNode* module = document.FirstChild("Module");
    return LoadFromXml(module != nullptr ? module->ToElement() : nullptr, path);
}

bool MgxBlock::LoadFromXml(const TiXmlElement* module, const std::string& path)
{
    if (module == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: %s has no Module element", path.c_str());
        return false;
    }
    double unit = 0.0;
    if (module->QueryDoubleAttribute("unit_width", &unit) == TIXML_SUCCESS)
    {
        m_unitWidth = static_cast<float>(unit);
    }
    if (module->QueryDoubleAttribute("unit_height", &unit) == TIXML_SUCCESS)
    {
        m_unitHeight = static_cast<float>(unit);
    }
    (void)module->QueryIntAttribute("block_width", &m_blockWidth);
    (void)module->QueryIntAttribute("block_height", &m_blockHeight);
    // A cell must have a size and a block a bounded number of cells: the tile map grows to
    // every cell a block covers.
    if (!(m_unitWidth > 0.0f && m_unitWidth < 1e9f && m_unitHeight > 0.0f && m_unitHeight < 1e9f) ||
        m_blockWidth < 1 || m_blockWidth > MAX_CELLS || m_blockHeight < 1 ||
        m_blockHeight > MAX_CELLS)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: %s is refused: block size %d x %d "
                                  "cells of %g x %g",
                                  path.c_str(), m_blockWidth, m_blockHeight,
                                  static_cast<double>(m_unitWidth),
                                  static_cast<double>(m_unitHeight));
        return false;
    }
    m_exits.clear();
    for (const TiXmlElement* object = module->FirstChildElement("GameObject"); object != nullptr;
         object = object->NextSiblingElement())
    {
        const char* gameType = object->Attribute("gametype");
        if (gameType == nullptr || strcasecmp(gameType, "link") != 0)
        {
            continue;
        }
        Exit exit;
        if (!exit.LoadFromXml(*object, *this, static_cast<std::int32_t>(m_exits.size())))
        {
            continue;
        }
        if (m_exits.size() == MAX_EXITS)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: %s is refused: more than %zu exits",
                                      path.c_str(), MAX_EXITS);
            return false;
        }
        m_exits.push_back(std::move(exit));
    }
    return true;
}

}  // namespace rnd
