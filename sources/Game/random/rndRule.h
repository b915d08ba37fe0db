#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace rnd
{

class Block;
class ListRule;
class RandomGenerator;
class RootRule;
class Tile;
struct Direction;
struct Exit;
struct ListElem;

/// A generation rule of a rule file: the blocks it may place (by name or through a list rule)
/// and the child rules that continue from the exits of what it placed.
class Rule
{
public:
    class Impl;

    /// The largest number of child rules of one rule.
    static constexpr std::size_t MAX_CHILDREN = 16;
    /// The longest path, in blocks; the search recurses once per block of a path.
    static constexpr std::int32_t MAX_PATH_LENGTH = 256;

    Rule(RootRule& root, Rule* parent) : mRoot(root), parent(parent) {}
    virtual ~Rule() = default;
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    /// A new runtime object of this rule owned by parent (null only for the root's); not owned.
    virtual Impl* NewImpl(Impl* parent) const = 0;
    /// Reads the rule and its child rules; false (logged with the line) when the rule has no
    /// name, too many children, or a child that is no rule or fails.
    [[nodiscard]] virtual bool LoadFromXml(const TiXmlElement& element);
    /// Forgets the child rules.
    virtual void Unload() { children.clear(); }
    RootRule& GetRootRule() const { return mRoot; }
    RandomGenerator& App() const;
    /// The generator's block of that name, whatever its case; null when none. Not owned.
    Block* GetBlock(const std::string& name) const;

    RootRule& mRoot;
    Rule* parent;
    std::vector<std::unique_ptr<Rule>> children;
    /// The direction (lower case) of the exit this rule must start from; empty for any.
    std::string exit;
    /// The list named by the rule, or null; not owned.
    ListRule* list = nullptr;
    /// The list element named by the rule; -1 for any.
    std::int32_t listIndex = -1;
    std::vector<std::string> blockNames;
    /// Hash of "id"; 0 for none.
    std::int32_t id = 0;
    std::int32_t minLength = 1;
    std::int32_t maxLength = 1;

protected:
    /// The rule of the element's kind ("path", "forceblock", "endpath", any case) under this
    /// one; null for any other element.
    std::unique_ptr<Rule> NewRule(const TiXmlElement& child);
};

/// The runtime object of one rule during one generation: what it placed and made.
class Rule::Impl
{
public:
    /// An exit of a block that could be attached, with the list element it would come with.
    using Candidate = std::pair<const Exit*, ListElem>;
    using Candidates = std::vector<Candidate>;

    Impl(const Rule& rule, Impl* parent);
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    /// Selects and orders candidates; list is set by the kinds that use one.
    virtual void FilterExits(Candidates& candidates, const ListRule*& list);
    /// Places what the rule must at exit of tile (entry: the tile's entry exit) and everything
    /// that follows; false, with all of it undone, when nothing fits.
    virtual bool OneStep(Tile& tile, const Exit* exit, const Exit* entry);
    /// Shares the child rules among the free exits of tile (all but entry); false, with all of
    /// it undone, when no assignment works.
    virtual bool Step(Tile& tile, const Exit* entry);
    RootRule& GetRootRule() const { return rule.GetRootRule(); }
    RandomGenerator& App() const { return rule.App(); }
    /// Takes ownership of child and returns it.
    Impl* Adopt(std::unique_ptr<Impl> child);

    const Rule& rule;
    Impl* parent;
    /// The runtime objects this one made, in order of making.
    std::vector<std::unique_ptr<Impl>> children;
    std::int32_t steps = 0;
    std::int32_t length = 1;
    std::vector<std::string> blockNames;
    /// From the rule's exit text; null for any.
    const Direction* requiredDirection = nullptr;

protected:
    /// The candidates of every link of exit, each with an element made up for its block.
    static Candidates LinksOf(const Exit* exit);
    /// The rule's filter: the first "_start" candidate leaves, then the candidates are shuffled.
    void RuleFilterExits(Candidates& candidates);
};

/// The rule of the first block; lives inside the generator.
class RootRule : public Rule
{
public:
    class Impl;

    explicit RootRule(RandomGenerator& app) : Rule(*this, nullptr), mApp(app) {}
    Rule::Impl* NewImpl(Rule::Impl* parent) const override;
    void Unload() override {}

    RandomGenerator& mApp;
};

/// The root's runtime object: places the first block.
class RootRule::Impl : public Rule::Impl
{
public:
    explicit Impl(const RootRule& root);
    /// Candidates stay as they are.
    void FilterExits(Candidates& candidates, const ListRule*& list) override;
    /// The root tile with everything grown from it; null when no first block works.
    std::unique_ptr<Tile> Generate();
    /// Places block at (0, 0) and grows from it; null (all undone) when that fails.
    std::unique_ptr<Tile> PlaceRootTile(Block& block, const ListElem& element);
};

/// A chain of blocks of a drawn length ("path").
class Path : public Rule
{
public:
    class Impl;
    using Rule::Rule;
    Rule::Impl* NewImpl(Rule::Impl* parent) const override;
    [[nodiscard]] bool LoadFromXml(const TiXmlElement& element) override;

    /// The path may not turn back toward where it started.
    bool dontGoBack = true;
};

class Path::Impl : public Rule::Impl
{
public:
    Impl(const Path& path, Rule::Impl* parent);
    void FilterExits(Candidates& candidates, const ListRule*& list) override;
    bool OneStep(Tile& tile, const Exit* exit, const Exit* entry) override;
    /// Appends {exit, element index of the rule's list} when exit's block may continue the path.
    void AddExit(Candidates& candidates, const Exit* exit, std::size_t index) const;

    const Path& path;
    /// A direction id; DIRECTION_NONE for none.
    std::int32_t forbiddenDirection;
};

/// Exactly one block of a given set ("forceblock").
class ForceBlock : public Rule
{
public:
    class Impl;
    using Rule::Rule;
    Rule::Impl* NewImpl(Rule::Impl* parent) const override;
};

class ForceBlock::Impl : public Rule::Impl
{
public:
    Impl(const ForceBlock& rule, Rule::Impl* parent);
    void FilterExits(Candidates& candidates, const ListRule*& list) override;
};

/// An exit left open ("endpath").
class EndPath : public Rule
{
public:
    class Impl;
    using Rule::Rule;
    Rule::Impl* NewImpl(Rule::Impl* parent) const override;
};

class EndPath::Impl : public Rule::Impl
{
public:
    using Rule::Impl::Impl;
    /// Places nothing: the exit stays open.
    bool OneStep(Tile& tile, const Exit* exit, const Exit* entry) override;
};

/// Every ordered choice of n distinct child indices out of 0 to c - 1 (n and c from 1 to 5),
/// in lexicographic order; position i is the child of the i-th free exit, later positions 0.
/// Empty when c < n or either is outside 1 to 5.
std::vector<std::vector<std::int8_t>> Distribution(std::size_t n, std::size_t c);

}  // namespace rnd
