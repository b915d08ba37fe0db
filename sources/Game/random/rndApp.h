#pragma once

#include "Game/random/rndArray2d.h"
#include "Game/random/rndBlock.h"
#include "Game/random/rndRule.h"
#include "Utils/lstr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LevelConfig;
class StreamBuffer;
class TiXmlDocument;
class TiXmlElement;

namespace rnd
{

class ListRule;
class RandomGenerator;
class Tile;

/// One block variant of a list: the block to place and the files its module gets.
struct ListElem
{
    /// The list it came from; null for an element made up for a plain block name. Not owned.
    ListRule* mOwner = nullptr;
    std::string mBlockName;
    /// File names written into the placed module's "mgp" and "mvp"; empty for none.
    std::string gameplay;
    std::string visual;
    /// Kept with the element; no choice depends on it.
    std::int32_t chances = 100;
};

/// A named set of block variants ("list" element of a rule file).
class ListRule
{
public:
    explicit ListRule(RandomGenerator& app) : mApp(app) {}

    /// A tile that used elem is removed: without replacement a copy of it goes back to the end
    /// of the list.
    void Replace(const ListElem& elem);
    /// A tile takes elem: without replacement the first element of the same block and gameplay
    /// leaves the list.
    void Take(const ListElem& elem);

    /// Lower-cased.
    std::string name;
    /// True: elements stay in the list when used.
    bool replacement = true;
    std::vector<ListElem> elements;
    RandomGenerator& mApp;
};

class RoomPool;

/// One path's share of a room pool.
struct RPElem
{
    RoomPool* pool = nullptr;
    /// Hash of the "id" attribute; 0 for none.
    std::int32_t id = 0;
    /// Kept; no choice depends on it.
    bool recursive = false;
    /// Bounds and drawn share; -1 until a path rule with this id is read.
    std::int32_t min = -1;
    std::int32_t max = -1;
    std::int32_t count = -1;
};

/// A fixed number of path steps shared among several paths ("pool" element).
class RoomPool
{
public:
    /// The largest number of steps a pool may share.
    static constexpr std::int32_t MAX_SIZE = 4096;

    explicit RoomPool(RandomGenerator& app) : mApp(app) {}

    /// True when the size can be shared within the elements' bounds.
    bool IsFeasible() const;
    /// Starts every share at its minimum and hands out the rest one step at a time to a share
    /// drawn from the generator's seeded sequence; false when the pool is infeasible.
    [[nodiscard]] bool ComputeSizeOfRules();

    std::int32_t size = 0;
    std::vector<RPElem> elements;
    RandomGenerator& mApp;
};

/// Builds a level out of building blocks from a rule file and a seed and writes it as level
/// XML. The level loader makes one per generation. While the memory monitor is on, what its
/// construction, reading, generation and writing allocate is booked under "RandomMap". Main
/// thread only.
class RandomGenerator
{
public:
    /// How much searching one generation may do before it gives up: placement attempts, and
    /// real milliseconds measured by the engine's (injectable) clock.
    struct Budget
    {
        std::uint32_t attempts;
        std::uint32_t milliseconds;
    };
    /// The sample crypt's slowest of 1,000 seeds takes 69 attempts and 10 ms in the sanitized
    /// debug build; the budget leaves room for rule files far larger than that.
    static constexpr Budget DEFAULT_BUDGET{20000, 500};

    /// Reads files through opener (the level loader's).
    explicit RandomGenerator(FileOpener opener);
    /// Removes the tiles, then rules, blocks, pools and the settings.
    ~RandomGenerator();
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    /// Reads the rule file path ("data/scene/" + path when it holds no "/") and the blocks,
    /// lists and pools it names; false (logged) when the file, its "rules" element or its root
    /// rule cannot be read.
    [[nodiscard]] bool LoadRuleFile(const char* path);
    /// Grows the level from seed; false when no first block could be placed or the budget ran
    /// out.
    [[nodiscard]] bool Generate(std::uint32_t seed);
    /// Writes the generated level (only the settings without a level) as level XML into stream.
    void SaveModularLevelToStream(StreamBuffer& stream);

    /// One step of the sequence; state mod n (n at least 1).
    std::uint32_t operator()(std::uint32_t n);
    /// a when a >= b, else a + (one step mod (b - a)): never b.
    std::int32_t GetInt(std::int32_t a, std::int32_t b);
    /// The generator's shuffle: for i from 1, swap v[i] with v[draw mod (i + 1)].
    template <class T>
    void Shuffle(std::vector<T>& v)
    {
        for (std::size_t i = 1; i < v.size(); ++i)
        {
            std::swap(v[i], v[(*this)(static_cast<std::uint32_t>(i + 1))]);
        }
    }
    /// djb2 of the bytes of text.
    static std::int32_t Hash(const char* text);

    /// Appends the lines of the text file path (CR LF or LF ended; a last line without end
    /// counts); false (logged) when it cannot be read.
    [[nodiscard]] bool GetFiles(const std::string& path, std::vector<std::string>& lines) const;
    /// The list of that name, whatever its case; null when none. Not owned.
    ListRule* GetList(const std::string& name) const;
    bool ValidList(const std::string& name) const { return GetList(name) != nullptr; }
    bool ValidBlock(const std::string& name) const { return GetBlock(name) != nullptr; }
    /// The block of that name, whatever its case; null when none. Not owned.
    Block* GetBlock(const std::string& name) const;

    /// Counts one placement attempt; false once the attempts or the time of the budget are
    /// spent (logged once).
    [[nodiscard]] bool SpendAttempt();
    bool BudgetSpent() const { return m_budgetSpent; }
    void SetBudget(Budget budget) { m_budget = budget; }
    std::uint32_t AttemptsMade() const { return m_attempts; }

    std::uint32_t State() const { return m_state; }
    void SetState(std::uint32_t state) { m_state = state; }
    Array2d<Tile*>& Map() { return m_map; }
    const Tile* RootTile() const { return m_rootTile.get(); }
    const BlockMap& Blocks() const { return m_blocks; }
    const std::vector<std::unique_ptr<RoomPool>>& RoomPools() const { return m_roomPools; }
    const RootRule& GetRootRule() const { return m_rootRule; }
    FileOpener Opener() const { return m_opener; }

private:
    /// Drops the grown level, the rules, blocks, lists and room pools.
    void Reset();
    void LoadBlocks();
    void LoadListRules(const TiXmlElement& rules);
    void LoadRoomPools(const TiXmlElement& rules);
    void UnloadRules();
    /// Level XML of the tile tree under the settings.
    void WriteLevel(TiXmlDocument& document);

    std::uint32_t m_state = 0;
    std::uint32_t m_seed = 0;
    Array2d<Tile*> m_map;
    BlockMap m_blocks;
    std::map<const char*, std::unique_ptr<ListRule>, lstr> m_lists;
    RootRule m_rootRule;
    std::unique_ptr<Tile> m_rootTile;
    std::vector<std::unique_ptr<RoomPool>> m_roomPools;
    std::string m_target;
    std::string m_folder;
    std::string m_ruleFileName;
    std::unique_ptr<LevelConfig> m_levelConfig;
    FileOpener m_opener;
    Budget m_budget = DEFAULT_BUDGET;
    std::uint32_t m_attempts = 0;
    std::uint32_t m_startMs = 0;
    bool m_budgetSpent = false;
};

}  // namespace rnd
