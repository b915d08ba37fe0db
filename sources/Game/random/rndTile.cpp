// Placed tiles and the level file written from them: one module object per tile, numbered
// depth first under the level's settings, printed one attribute per line with tabs and CR LF,
// exactly as an authored level is read.
#include "Game/random/rndTile.h"

#include "Data/tinyxml/TinyXmlAdditions.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Module.h"
#include "Utils/IStreamBase.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/MemoryContext.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace rnd
{

namespace
{

/// The module properties a ".mvx" file gives, in the order they are set.
constexpr const char* MVX_PROPERTIES[] = {"scale", "xrefmax",   "xrefobject",
                                          "dae",   "fog_color", "is_solid"};

/// The folder the module files of block are written under: "data/" + target + "/" + the
/// folder past its first "data/" (past its first five characters when it has none).
std::string ModuleFileBase(const Block& block)
{
    const std::size_t data = block.m_folder.find("data/");
    const std::size_t from = data != std::string::npos ? data + 5 : 5;
    return "data/" + block.m_target + "/" +
           (from < block.m_folder.size() ? block.m_folder.substr(from) : std::string());
}

}  // namespace

Tile::Tile(RandomGenerator& app, Block& placed, Tile* parentTile, const ListElem& with)
    : name(placed.m_name.c_str()),
      mApp(app),
      parent(parentTile),
      block(&placed),
      element(with),
      depth(parentTile != nullptr ? parentTile->depth + 1 : 0)
{
}

Tile::~Tile() = default;

std::unique_ptr<Tile> Tile::NewRoot(RandomGenerator& app, Block& placed, const ListElem& with)
{
    auto root = std::make_unique<Tile>(app, placed, nullptr, with);
    // The root takes its element like every other tile, so that removing it gives back no
    // second copy.
    if (with.mOwner != nullptr)
    {
        with.mOwner->Take(with);
    }
    return root;
}

void Tile::PlaceTile(std::int32_t cellX, std::int32_t cellY, float cellHeight)
{
    x = cellX;
    y = cellY;
    height = cellHeight;
    (void)block->PlaceInMap(mApp.Map(), this, x, y);
}

Tile* Tile::Spawn(Block& placed, std::int32_t cellX, std::int32_t cellY, float cellHeight,
                  const ListElem& with)
{
    children.push_back(std::make_unique<Tile>(mApp, placed, this, with));
    Tile* tile = children.back().get();
    if (with.mOwner != nullptr)
    {
        with.mOwner->Take(with);
    }
    tile->PlaceTile(cellX, cellY, cellHeight);
    return tile;
}

Tile* Tile::TrySpawn(const Exit* entry, const Exit& exit, const Exit& link, const ListElem& with)
{
    (void)entry;
    if (depth + 1 >= MAX_DEPTH)
    {
        return nullptr;
    }
    const Direction& d = Direction::sDirections[DIRECTION_OPPOSITES[link.direction->id]];
    // Cells stay far inside 32 bits: every placed block is at most Block::MAX_CELLS from its
    // parent and the tree at most MAX_DEPTH deep.
    const std::int32_t cellX = x + exit.column + d.dx - link.column;
    const std::int32_t cellY = y + exit.row + d.dy - link.row;
    if (!link.block->FitsInMap(mApp.Map(), cellX, cellY))
    {
        return nullptr;
    }
    return Spawn(*link.block, cellX, cellY, height + exit.height - link.height, with);
}

void Tile::Unspawn()
{
    if (parent == nullptr)
    {
        return;
    }
    std::vector<std::unique_ptr<Tile>>& siblings = parent->children;
    const auto at =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<Tile>& t) { return t.get() == this; });
    if (at == siblings.end())
    {
        return;
    }
    // The last child takes the place of the one that leaves.
    std::unique_ptr<Tile> self = std::move(*at);
    *at = std::move(siblings.back());
    siblings.pop_back();
    self->Dismantle();
}

void Tile::Dismantle()
{
    (void)block->RemoveFromMap(mApp.Map(), this, x, y);
    RemoveNeighbors();
    if (element.mOwner != nullptr)
    {
        element.mOwner->Replace(element);
    }
}

void Tile::RemoveNeighbors()
{
    while (!children.empty())
    {
        children.back()->Unspawn();
    }
}

// ---- The level file ----

void Tile::SetModuleMVXProperties(Module& module) const
{
    const std::string path = block->m_folder + "/mvx/" + block->m_name + ".mvx";
    const FileOpener opener = mApp.Opener();
    std::unique_ptr<IStreamBase> file = opener != nullptr ? opener(path.c_str()) : nullptr;
    TiXmlDocument document;
    if (file == nullptr || !ReadXmlFile(*file, path, document))
    {
        return;
    }
    const TiXmlNode* root = document.FirstChild("Module");
    const TiXmlNode* object = root != nullptr ? root->FirstChild("GameObject") : nullptr;
    const TiXmlElement* properties = object != nullptr ? object->ToElement() : nullptr;
    if (properties == nullptr)
    {
        return;
    }
    for (const char* property : MVX_PROPERTIES)
    {
        module.SetProperty(property, properties->Attribute(property));
    }
}

std::int32_t Tile::SaveAsModuleXML(TiXmlElement& level, std::int32_t index) const
{
    {
        // The module only carries the properties; it never enters the object manager, and the
        // module ids of the level's own modules stay as they were.
        const int nextModuleId = Module::s_moduleId;
        Module module;
        Module::s_moduleId = nextModuleId;
        module.SetThisClassName("Module");
        module.InitProperties();
        module.LoadDefaultProperties();
        module.SetProperty("name", (std::string(name) + "_" + std::to_string(index)).c_str());
        module.SetProperty("gametype", "Module");
        char position[96];
        std::snprintf(position, sizeof(position), "%g,%g,%g",
                      static_cast<double>((static_cast<float>(x) +
                                           static_cast<float>(block->m_blockWidth - 1) * 0.5f) *
                                          block->m_unitWidth),
                      static_cast<double>(-(block->m_unitHeight *
                                            (static_cast<float>(y) +
                                             static_cast<float>(block->m_blockHeight - 1) * 0.5f))),
                      static_cast<double>(height));
        module.SetProperty("position", position);
        SetModuleMVXProperties(module);
        const std::string base = ModuleFileBase(*block);
        if (!element.gameplay.empty())
        {
            module.SetProperty("mgp", (base + "/mgp/" + element.gameplay).c_str());
        }
        if (!element.visual.empty())
        {
            module.SetProperty("mvp", (base + "/mvp/" + element.visual).c_str());
        }
        module.SavePropertiesToXML(&level, nullptr);
    }
    std::int32_t last = index;
    for (const std::unique_ptr<Tile>& child : children)
    {
        last = child->SaveAsModuleXML(level, last + 1);
    }
    return last;
}

void RandomGenerator::SaveModularLevelToStream(StreamBuffer& stream)
{
    const MemoryContext booked(MemoryContext::RANDOM_MAP);
    TiXmlDocument document;
    WriteLevel(document);
    TiXmlPrinterTR printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\r\n");
    document.Accept(&printer);
    const std::string& text = printer.Str();
    stream.expand(static_cast<std::uint32_t>(text.size()));
    (void)stream.write(text.data(), static_cast<std::uint32_t>(text.size()));
}

void RandomGenerator::WriteLevel(TiXmlDocument& document)
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    document.LinkEndChild(
        new TiXmlComment(" This file was generated by the Thornreach random generator "));
    document.LinkEndChild(new TiXmlComment(" Software version 0.01 "));
    // "--" may not stand inside a comment: a rule file name holding it keeps it blanked.
    std::string source = m_ruleFileName;
    for (std::size_t at = source.find("--"); at != std::string::npos; at = source.find("--", at))
    {
        source[at + 1] = ' ';
    }
    document.LinkEndChild(new TiXmlComment((" Source file: " + source + " ").c_str()));
    auto* level = new TiXmlElement("Level");
    document.LinkEndChild(level);
    m_levelConfig->SavePropertiesToXML(level, nullptr);
    if (m_rootTile != nullptr)
    {
        (void)m_rootTile->SaveAsModuleXML(*level, 0);
    }
}

}  // namespace rnd
