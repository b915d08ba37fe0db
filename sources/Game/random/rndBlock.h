#pragma once

#include "Game/random/rndArray2d.h"
#include "Utils/lstr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IStreamBase;
class TiXmlDocument;
class TiXmlElement;

namespace rnd
{

class Block;
class Tile;

/// One side a block exit can face; one map cell per step, y growing toward south.
struct Direction
{
    std::int32_t id;
    const char* name;
    std::int32_t dx;
    std::int32_t dy;

    /// north, east, south, west and none, by id.
    static const Direction sDirections[5];
};

/// Id of the direction that faces no side.
inline constexpr std::int32_t DIRECTION_NONE = 4;
/// The opposite direction id of each id.
inline constexpr std::int32_t DIRECTION_OPPOSITES[5] = {2, 3, 0, 1, 4};

/// Opens a file of the game's data by path; null when it cannot be read. The caller owns it.
using FileOpener = std::unique_ptr<IStreamBase> (*)(const char* path);

/// Where another block can be attached to a block: the side of one of its cells.
struct Exit
{
    /// The largest number of link types one exit may carry.
    static constexpr std::size_t MAX_LINK_TYPES = 16;
    /// The largest number of partner exits one exit may list.
    static constexpr std::size_t MAX_LINKS = 64;

    /// Fills the exit from a "link" object of its block; false (logged with file) when the
    /// object carries no usable link type or direction.
    [[nodiscard]] bool LoadFromXml(const TiXmlElement& element, Block& owner, std::int32_t index);

    /// The owning block; not owned.
    Block* block = nullptr;
    /// The block cell, from its west and north edges, on whose side the exit lies.
    std::int32_t column = 0;
    std::int32_t row = 0;
    /// World height of the exit.
    float height = 0.0f;
    const Direction* direction = &Direction::sDirections[DIRECTION_NONE];
    std::int32_t index = 0;
    std::vector<std::string> linkTypes;
    /// Every exit of every block that can be attached here, in linking order; not owned.
    std::vector<const Exit*> links;
};

/// Every loaded block by its lower-cased name.
using BlockMap = std::map<const char*, std::unique_ptr<Block>, lstr>;

/// A prefabricated rectangle of map cells with its exits.
class Block
{
public:
    /// The largest number of exits of one block.
    static constexpr std::size_t MAX_EXITS = 8;
    /// The largest block side, in cells.
    static constexpr std::int32_t MAX_CELLS = 64;

    virtual ~Block() = default;

    /// Writes tile into every empty cell the block covers with its north-west cell at (x, y);
    /// an occupied cell is an internal check failure and keeps its tile.
    virtual bool PlaceInMap(Array2d<Tile*>& map, Tile* tile, std::int32_t x, std::int32_t y) const;
    /// Empties every covered cell that holds tile; others are an internal check failure.
    virtual bool RemoveFromMap(Array2d<Tile*>& map, const Tile* tile, std::int32_t x,
                               std::int32_t y) const;
    /// True when every cell covered from (x, y) is empty.
    virtual bool FitsInMap(Array2d<Tile*>& map, std::int32_t x, std::int32_t y) const;
    /// Appends to each exit the exits of blocks (this one included) it can take: opposite
    /// direction and a shared link type, once per shared pair, at most Exit::MAX_LINKS (the rest
    /// are logged and left out).
    void LinkToOtherBlocks(const BlockMap& blocks);

    /// The block file's name without its last ".mgx", lower-cased.
    std::string m_name;
    std::string m_folder;
    std::string m_target;
    /// World size of one cell along x and y.
    float m_unitWidth = 3000.0f;
    float m_unitHeight = 3000.0f;
    /// Cells along x and y, 1 to MAX_CELLS.
    std::int32_t m_blockWidth = 1;
    std::int32_t m_blockHeight = 1;
    /// At most MAX_EXITS, in file order.
    std::vector<Exit> m_exits;
};

/// A block read from a ".mgx" block file (root element "Module").
class MgxBlock : public Block
{
public:
    /// Reads folder + "/mgx/" + fileName through opener; null (logged) when the file is
    /// missing, does not parse, has no "Module" element or holds bad sizes or too many exits.
    [[nodiscard]] static std::unique_ptr<MgxBlock> FromFilename(FileOpener opener,
                                                                const std::string& folder,
                                                                const std::string& target,
                                                                const std::string& fileName);
    /// Reads the whole stream and the block from its first "Module" element; false (logged
    /// under path) otherwise.
    [[nodiscard]] bool LoadFromXmlStream(IStreamBase& stream, const std::string& path);
    /// Reads sizes and exits from module; false (logged under path) for a null element, a size
    /// outside its range or more than MAX_EXITS exits.
    [[nodiscard]] bool LoadFromXml(const TiXmlElement* module, const std::string& path);
};

/// Reads the whole stream and parses it into document; false (logged under path) when the
/// stream cannot be read, is nested too deep or does not parse.
[[nodiscard]] bool ReadXmlFile(IStreamBase& stream, const std::string& path,
                               TiXmlDocument& document);
/// A lower-cased copy of text.
std::string Lowered(std::string text);

}  // namespace rnd
