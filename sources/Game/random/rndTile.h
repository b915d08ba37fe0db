#pragma once

#include "Game/random/rndApp.h"

#include <cstdint>
#include <memory>
#include <vector>

class Module;
class TiXmlElement;

namespace rnd
{

/// One block placed in the tile map. Tiles form a tree under the root tile; a tile owns the
/// tiles attached to it.
class Tile
{
public:
    /// The deepest tile tree: the search and the writer recurse once per level.
    static constexpr std::int32_t MAX_DEPTH = 1024;

    /// A tile of block under parent (null for the root) with a copy of element.
    Tile(RandomGenerator& app, Block& block, Tile* parent, const ListElem& element);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    /// A tile without parent; its element leaves a list without replacement.
    static std::unique_ptr<Tile> NewRoot(RandomGenerator& app, Block& block,
                                         const ListElem& element);
    /// Stores the cell of the north-west corner and the height and marks the covered cells.
    void PlaceTile(std::int32_t cellX, std::int32_t cellY, float cellHeight);
    /// A child tile of block at (cellX, cellY) with element, taken out of its list when the list
    /// has no replacement. Not owned.
    Tile* Spawn(Block& placed, std::int32_t cellX, std::int32_t cellY, float cellHeight,
                const ListElem& with);
    /// Places link's block so that link meets exit (an exit of this tile) when its cells are
    /// free and the tree is not too deep; the new tile or null. entry is not used.
    Tile* TrySpawn(const Exit* entry, const Exit& exit, const Exit& link, const ListElem& with);
    /// Removes this child tile and everything under it; it no longer exists afterwards.
    void Unspawn();
    /// Empties the cells of this tile and of everything under it and gives their elements back
    /// to their lists; the tile stays (the root is then dropped by its owner).
    void Dismantle();
    /// Removes every tile under this one, from the last child.
    void RemoveNeighbors();
    /// Writes this tile as module object index under level, then the tiles under it depth
    /// first; the last index used.
    std::int32_t SaveAsModuleXML(TiXmlElement& level, std::int32_t index) const;
    /// Copies the six properties of the block's ".mvx" file into module (defaults when it is
    /// missing).
    void SetModuleMVXProperties(Module& module) const;

    /// The block's name.
    const char* name;
    RandomGenerator& mApp;
    Tile* parent;
    std::vector<std::unique_ptr<Tile>> children;
    Block* block;
    ListElem element;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float height = 0.0f;
    /// Tiles between this one and the root.
    std::int32_t depth = 0;
};

}  // namespace rnd
